#include "settingsformat.h"

#include <QStringDecoder>

#include <algorithm>

namespace
{
const QString TopLevelSection = QStringLiteral("General");
const QByteArray Bom = QByteArrayLiteral("\xEF\xBB\xBF");

bool IsTopLevel(QStringView rawSection)
{
    return rawSection.compare(TopLevelSection, Qt::CaseInsensitive) == 0;
}

bool IsHex(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// What QSettings would not read back as itself when written plainly: control characters,
// U+FEFF (its decoder drops one at the start of a value) and a half of a surrogate pair
// standing alone (UTF-8 cannot carry it). These are written as "\x" escapes.
bool NeedsHexEscape(QStringView text, qsizetype i)
{
    const QChar c = text[i];
    if (c < u' ' || c == QChar(0xFEFF))
        return true;
    if (c.isHighSurrogate())
        return i + 1 == text.size() || !text[i + 1].isLowSurrogate();
    if (c.isLowSurrogate())
        return i == 0 || !text[i - 1].isHighSurrogate();
    return false;
}

bool NeedsQuotes(const QString &text)
{
    if (text.isEmpty())
        return false;
    if (text.front().isSpace() || text.back().isSpace() || text.front() == u'@')
        return true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u',' || c == u';' || c == u'"' || c == u'=' || c == u'\\' || c == u'#' || c == u'[' ||
            NeedsHexEscape(text, i))
            return true;
    }
    return false;
}

bool IsIniBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// One line as QSettings' INI reader takes it: from its first non-blank byte to a line end or
// a ';' outside quotes. A line end in quotes or after a backslash carries it on, so a value
// may span several lines of the file; a ';' at its start makes a comment of the rest of the
// line.
struct IniLine {
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype equals = -1;   // the first '=' outside quotes
    bool openQuote = false;  // the data ended inside quotes
    bool openEscape = false; // or just after a backslash
};

// The next one from pos on, pos moved past it; none when only blanks and comments remain.
std::optional<IniLine> NextIniLine(QByteArrayView data, qsizetype &pos)
{
    const qsizetype size = data.size();
    IniLine line;
    line.begin = pos;
    while (line.begin < size && IsIniBlank(data[line.begin]))
        ++line.begin;
    bool quoted = false;
    qsizetype i = line.begin;
    while (i < size) {
        const char c = data[i++];
        if (c == '=') {
            if (!quoted && line.equals < 0)
                line.equals = i - 1;
        } else if (c == '\n' || c == '\r') {
            if (i == line.begin + 1) {
                ++line.begin;
            } else if (!quoted) {
                --i;
                break;
            }
        } else if (c == '\\') {
            if (i == size) {
                line.openEscape = true;
                break;
            }
            const char escaped = data[i++];
            if (i < size && ((escaped == '\n' && data[i] == '\r') || (escaped == '\r' && data[i] == '\n')))
                ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ';') {
            if (i == line.begin + 1) {
                while (i < size && data[i] != '\n' && data[i] != '\r')
                    ++i;
                while (i < size && IsIniBlank(data[i]))
                    ++i;
                line.begin = i;
            } else if (!quoted) {
                --i;
                break;
            }
        }
    }
    pos = i;
    line.end = i;
    line.openQuote = quoted;
    if (line.end <= line.begin)
        return std::nullopt;
    return line;
}

// What closes a quote or a backslash left open at the end of text without changing what the
// value reads: lines added after it would otherwise become part of it.
QByteArray ClosingTail(QByteArrayView text)
{
    qsizetype pos = 0;
    std::optional<IniLine> last;
    while (const auto line = NextIniLine(text, pos))
        last = line;
    if (!last)
        return {};
    // The backslash takes the blank and drops it.
    return QByteArray(last->openEscape ? " " : "") + QByteArray(last->openQuote ? "\"" : "");
}

int DigitValue(char c, int base)
{
    const int value = c >= '0' && c <= '9' ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    return value < base ? value : -1;
}

char SimpleEscape(char c)
{
    switch (c) {
    case 'a':
        return '\a';
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    case 'v':
        return '\v';
    case '"':
    case '?':
    case '\'':
    case '\\':
        return c;
    default:
        return 0;
    }
}

} // namespace

namespace settingsformat
{

QString EscapedName(const QString &name)
{
    QString out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        const char16_t u = c.unicode();
        // A backslash just before the '=' would take it from the line: the last '/' is %2F.
        if (u == u'/' && i + 1 < name.size())
            out += u'\\';
        else if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                 u == u'-' || u == u'_' || u == u'.')
            out += c;
        else if (u <= 0xFF)
            out += QStringLiteral("%%1").arg(uint(u), 2, 16, QLatin1Char('0')).toUpper();
        else
            out += QStringLiteral("%U%1").arg(uint(u), 4, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

QString UnescapedName(QStringView raw)
{
    QString out;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c == u'\\') {
            out += u'/';
            continue;
        }
        if (c == u'%' && i + 1 < raw.size()) {
            const bool wide = raw[i + 1] == u'U';
            const qsizetype start = i + (wide ? 2 : 1);
            const qsizetype digits = wide ? 4 : 2;
            // The digits are taken as QSettings takes them, by the same conversion.
            bool ok = false;
            const ushort code = start + digits <= raw.size() ? raw.mid(start, digits).toUShort(&ok, 16) : 0;
            if (ok) {
                out += QChar(code);
                i = start + digits - 1;
                continue;
            }
        }
        out += c;
    }
    return out;
}

QString EscapedSection(const QString &name)
{
    return IsTopLevel(name) ? u'%' + name // a real section of that name, not the top level
                            : EscapedName(name);
}

QString UnescapedSection(QStringView raw)
{
    if (IsTopLevel(raw))
        return QString();
    if (raw.size() > 1 && raw.front() == u'%' && IsTopLevel(raw.mid(1)))
        return raw.mid(1).toString();
    return UnescapedName(raw);
}

QString EscapedValue(const QString &text)
{
    const QString value = text.startsWith(u'@') ? u'@' + text : text;
    if (!NeedsQuotes(text))
        return value;
    QString out = QStringLiteral("\"");
    // QSettings reads every hex digit after "\x": a digit that follows one is escaped too,
    // as QSettings itself writes it.
    bool afterHexEscape = false;
    const auto hexEscape = [&out](QChar c) { out += QStringLiteral("\\x%1").arg(c.unicode(), 0, 16); };
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (afterHexEscape && IsHex(c)) {
            hexEscape(c);
            continue;
        }
        afterHexEscape = false;
        if (c == u'"' || c == u'\\')
            out += u'\\' + QString(c);
        else if (c == u'\n')
            out += QLatin1String("\\n");
        else if (c == u'\r')
            out += QLatin1String("\\r");
        else if (c == u'\t')
            out += QLatin1String("\\t");
        else if (NeedsHexEscape(value, i)) {
            hexEscape(c);
            afterHexEscape = true;
        } else
            out += c;
    }
    return out + u'"';
}

// A value as QSettings reads it: quotes anywhere, its backslash escapes, blanks at the ends
// dropped unless quoted. Where QSettings sees a list, the items are kept joined by commas.
QString UnescapedValue(QByteArrayView raw)
{
    QString text;
    // Unlike QSettings, a U+FEFF that starts the value is kept: it is part of the text.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const qsizetype size = raw.size();
    qsizetype i = 0;
    bool inQuotes = false;
    bool quoted = false; // blanks at the end stay once quotes were used
    qsizetype keep = 0;  // blanks before this index stay
    const auto skipBlanks = [&] {
        while (i < size && (raw[i] == ' ' || raw[i] == '\t'))
            ++i;
        keep = text.size();
    };
    const auto dropBlanks = [&] {
        while (!quoted && text.size() > keep && (text.back() == u' ' || text.back() == u'\t'))
            text.chop(1);
    };
    // QSettings writes a text with a NUL in it as "@String(...)"; the other "@" forms are
    // left as text, never deserialised.
    const auto finish = [&text] {
        if (text.startsWith(QLatin1String("@String(")) && text.endsWith(u')'))
            return text.mid(8).chopped(1);
        return text.startsWith(QLatin1String("@@")) ? text.mid(1) : text;
    };
    skipBlanks();
    while (i < size) {
        const char c = raw[i];
        if (c == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes)
                skipBlanks();
        } else if (c == ',' && !inQuotes) {
            dropBlanks();
            text += u',';
            quoted = false;
            ++i;
            skipBlanks();
        } else if (c != '\\') {
            qsizetype j = i + 1;
            while (j < size && raw[j] != '\\' && raw[j] != '"' && raw[j] != ',')
                ++j;
            text += utf8(raw.sliced(i, j - i));
            i = j;
        } else {
            // An escape that the value ends in is taken as it stands, blanks and all.
            if (++i == size)
                return finish();
            const char e = raw[i++];
            const int base = e == 'x' ? 16 : DigitValue(e, 8) >= 0 ? 8 : 0;
            if (const char simple = SimpleEscape(e)) {
                text += QLatin1Char(simple);
            } else if (base == 16 && i == size) {
                return finish();
            } else if (base != 0 && (base == 8 || DigitValue(raw[i], 16) >= 0)) {
                char16_t code = base == 8 ? char16_t(DigitValue(e, 8)) : 0;
                for (int d; i < size && (d = DigitValue(raw[i], base)) >= 0; ++i)
                    code = char16_t(code * base + d);
                text += QChar(code);
                if (i == size)
                    return finish();
            } else if (e == '\n' || e == '\r') {
                if (i < size && (raw[i] == '\n' || raw[i] == '\r') && raw[i] != e)
                    ++i;
            } // any other escaped character, and "\x" without digits, is dropped
            keep = text.size();
        }
    }
    dropBlanks();
    return finish();
}

namespace
{

// Where each line of a text ends, at LF, CR LF or a lone CR: the length of the line and of
// its line end from start on.
std::pair<qsizetype, qsizetype> NextLine(QByteArrayView text, qsizetype start)
{
    const qsizetype size = text.size();
    for (qsizetype i = start; i < size; ++i) {
        if (text[i] != '\n' && text[i] != '\r')
            continue;
        return {i - start, text[i] == '\r' && i + 1 < size && text[i + 1] == '\n' ? 2 : 1};
    }
    return {size - start, 0};
}

// What one of QSettings' lines means: a section header changes the section, a "key=value"
// line is an entry, anything else means nothing. A header without a name ("[]", "[") opens a
// section apart from the top level whose keys no path reaches (QSettings files them under
// "/key"), so its lines are kept but give no entries.
std::optional<Entry> Interpret(QByteArrayView data, const IniLine &line, std::optional<QString> &section,
                               bool &headed)
{
    const QByteArrayView text = data.sliced(line.begin, line.end - line.begin);
    if (text.startsWith('[')) {
        const qsizetype close = text.indexOf(']');
        const QByteArrayView name = text.first(close < 0 ? text.size() : close).sliced(1).trimmed();
        if (name.isEmpty())
            section.reset();
        else
            section = UnescapedSection(QString::fromUtf8(name));
        headed = true;
        return std::nullopt;
    }
    if (line.equals < 0 || !section)
        return std::nullopt;
    Entry e;
    e.headed = headed;
    e.section = *section;
    e.key = UnescapedName(QString::fromUtf8(data.sliced(line.begin, line.equals - line.begin).trimmed()));
    if (e.key.isEmpty())
        return std::nullopt; // nothing the program could ask for
    e.value = UnescapedValue(data.sliced(line.equals + 1, line.end - line.equals - 1));
    return e;
}

} // namespace

Document Document::Parse(const QByteArray &bytes)
{
    Document doc;
    doc.m_bytes = bytes;
    // The lines are views into the bytes, which the document keeps: no line is copied.
    const auto view = [&doc](qsizetype from, qsizetype length) {
        return QByteArray::fromRawData(doc.m_bytes.constData() + from, length);
    };
    // A byte-order mark stays first: nothing the program adds goes in front of it.
    const qsizetype bom = bytes.startsWith(Bom) ? Bom.size() : 0;
    doc.m_bom = bom > 0;
    if (doc.m_bom)
        doc.m_lines.push_back({view(0, bom), {}});
    const QByteArrayView data = QByteArrayView(doc.m_bytes).sliced(bom);
    doc.m_lines.reserve(std::size_t(data.count('\n') + data.count('\r') + 2));
    qsizetype scanned = 0;
    std::optional<IniLine> next = NextIniLine(data, scanned);
    std::optional<QString> section{QString()};
    bool headed = false;
    for (qsizetype start = 0; start < data.size();) {
        auto [length, endLength] = NextLine(data, start);
        qsizetype stop = start + length;
        // What QSettings reads as one line is one line here too, over as many of the file's as
        // it takes, so that a value is replaced and lines are added only around it.
        std::optional<IniLine> here;
        if (next && next->begin < stop) {
            here = next;
            while (here->end > stop) {
                const qsizetype from = stop + endLength;
                if (here->end < from) {
                    // A backslash took "\n\r" and the '\r' began a "\r\n": the line ends
                    // between the two, and the '\n' alone ends it.
                    endLength = from - here->end;
                    stop = here->end;
                    break;
                }
                std::tie(length, endLength) = NextLine(data, from);
                stop = from + length;
            }
            next = NextIniLine(data, scanned);
        }
        const qsizetype lineStart = start;
        doc.m_lines.push_back({view(bom + lineStart, stop - lineStart), view(bom + stop, endLength)});
        if (doc.m_lineEnd.isEmpty())
            doc.m_lineEnd = QByteArray(data.constData() + stop, endLength);
        start = stop + endLength;
        if (!here)
            continue;
        if (auto entry = Interpret(data, *here, section, headed)) {
            entry->line = doc.m_lines.size() - 1;
            entry->valueFrom = here->equals + 1 - lineStart;
            entry->valueTo = here->end - lineStart;
            doc.m_entries.push_back(std::move(*entry));
        }
    }
    if (doc.m_lineEnd.isEmpty())
        doc.m_lineEnd = "\n";
    return doc;
}

QByteArray Document::Serialise() const
{
    QByteArray out;
    out.reserve(m_bytes.size() + 256);
    for (const Line &l : m_lines)
        out.append(l.text).append(l.end);
    return out;
}

std::optional<QString> Document::Value(const QString &section, const QString &key) const
{
    // As QSettings reads a file: the last of equal keys counts.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
        if (it->section == section && it->key == key)
            return it->value;
    return std::nullopt;
}

void Document::InsertLines(std::size_t at, std::vector<Line> lines, Entry entry)
{
    // The line before ends where the file ended without a line end.
    if (at > 0 && m_lines[at - 1].end.isEmpty() && !IsBomLine(at - 1)) {
        Line &before = m_lines[at - 1];
        before.text += ClosingTail(before.text);
        before.end = m_lineEnd;
    }
    const std::size_t count = lines.size();
    m_lines.insert(m_lines.begin() + std::ptrdiff_t(at), std::make_move_iterator(lines.begin()),
                   std::make_move_iterator(lines.end()));
    for (Entry &e : m_entries)
        if (e.line >= at)
            e.line += count;
    entry.line = at + count - 1;
    const auto after =
        std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry &e) { return e.line > entry.line; });
    m_entries.insert(after, std::move(entry));
}

void Document::SetValue(const QString &section, const QString &key, const QString &text)
{
    auto sameKey = [&](const Entry &e) { return e.section == section && e.key == key; };
    auto sameSection = [&](const Entry &e) { return e.section == section; };
    const QByteArray value = EscapedValue(text).toUtf8();
    auto last = std::find_if(m_entries.rbegin(), m_entries.rend(), sameKey);
    if (last != m_entries.rend()) {
        if (last->value != text) {
            // Only the value changes: the key and what follows the value keep their bytes.
            QByteArray &line = m_lines[last->line].text;
            line = line.left(last->valueFrom) + value + line.mid(last->valueTo);
            last->valueTo = last->valueFrom + value.size();
            last->value = text;
        }
        return;
    }
    Entry e;
    e.section = section;
    e.key = key;
    e.value = text;
    const QByteArray name = EscapedName(key).toUtf8();
    e.valueFrom = name.size() + 1;
    e.valueTo = e.valueFrom + value.size();
    const Line entryLine{name + '=' + value, m_lineEnd};
    if (section.isEmpty()) {
        // The top level goes before the first section, where no header is needed.
        InsertLines(m_bom ? 1 : 0, {entryLine}, std::move(e));
        return;
    }
    e.headed = true;
    const auto lastInSection = std::find_if(m_entries.rbegin(), m_entries.rend(), sameSection);
    if (lastInSection != m_entries.rend()) {
        InsertLines(lastInSection->line + 1, {entryLine}, std::move(e));
        return;
    }
    std::vector<Line> lines;
    if (!m_lines.empty() && !m_lines.back().text.trimmed().isEmpty() && !IsBomLine(m_lines.size() - 1))
        lines.push_back({{}, m_lineEnd});
    lines.push_back({'[' + EscapedSection(section).toUtf8() + ']', m_lineEnd});
    lines.push_back(entryLine);
    InsertLines(m_lines.size(), std::move(lines), std::move(e));
}

} // namespace settingsformat
