#include "settingsstore.h"

#include "privatefiles.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const QString TopLevelSection = QStringLiteral("General");
const QByteArray Bom = QByteArrayLiteral("\xEF\xBB\xBF");

bool IsTopLevel(QStringView rawSection)
{
    return rawSection.compare(TopLevelSection, Qt::CaseInsensitive) == 0;
}

bool NeedsQuotes(const QString &text)
{
    if (text.isEmpty())
        return false;
    if (text.front().isSpace() || text.back().isSpace() || text.front() == u'@')
        return true;
    for (QChar c : text)
        if (c < u' ' || c == u',' || c == u';' || c == u'"' || c == u'=' || c == u'\\' || c == u'#' ||
            c == u'[')
            return true;
    return false;
}

bool IsHex(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The whole file, or the reason it cannot be had whole; a missing file is an empty one.
std::optional<QByteArray> ReadWholeFile(const QString &fileName, QString *problem)
{
    // Not blocking: a pipe in the file's place must not hold up the start.
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return QByteArray();
        *problem = platform::FailureReason(errno, QString());
        return std::nullopt;
    }
    struct stat st = {};
    QByteArray bytes;
    if (::fstat(fd, &st) != 0)
        *problem = platform::FailureReason(errno, QString());
    else if (S_ISDIR(st.st_mode))
        *problem = QStringLiteral("Это папка, а не файл.");
    else if (!S_ISREG(st.st_mode))
        *problem = QStringLiteral("Это не обычный файл.");
    else if (st.st_size > SettingsStore::MaxFileBytes)
        *problem = QStringLiteral("Файл больше %1 байт.").arg(SettingsStore::MaxFileBytes);
    else {
        // One byte more than allowed tells a file that grew since fstat().
        bytes.resize(SettingsStore::MaxFileBytes + 1);
        qint64 got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                *problem = platform::FailureReason(errno, QString());
                break;
            }
            if (n == 0)
                break;
            got += n;
        }
        if (problem->isEmpty() && got > SettingsStore::MaxFileBytes)
            *problem = QStringLiteral("Файл больше %1 байт.").arg(SettingsStore::MaxFileBytes);
        bytes.truncate(got);
    }
    ::close(fd);
    if (!problem->isEmpty())
        return std::nullopt;
    return bytes;
}

} // namespace

namespace settingsformat
{

QString EscapedName(const QString &name)
{
    if (IsTopLevel(name))
        return u'%' + name; // a real section of that name, not the top level
    QString out;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        if (u == u'/')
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
    if (raw.size() > 1 && raw.front() == u'%' && IsTopLevel(raw.mid(1)))
        return raw.mid(1).toString();
    QString out;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c == u'\\') {
            out += u'/';
            continue;
        }
        if (c == u'%') {
            const bool wide = i + 1 < raw.size() && raw[i + 1] == u'U';
            const qsizetype start = i + (wide ? 2 : 1);
            const qsizetype digits = wide ? 4 : 2;
            qsizetype end = start;
            while (end < raw.size() && end - start < digits && IsHex(raw[end]))
                ++end;
            if (end - start == digits) {
                out += QChar(char16_t(raw.mid(start, digits).toUInt(nullptr, 16)));
                i = end - 1;
                continue;
            }
        }
        out += c;
    }
    return out;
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
    for (QChar c : value) {
        if (afterHexEscape && IsHex(c)) {
            out += QStringLiteral("\\x%1").arg(c.unicode(), 0, 16);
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
        else if (c < u' ') {
            out += QStringLiteral("\\x%1").arg(c.unicode(), 0, 16);
            afterHexEscape = true;
        } else
            out += c;
    }
    return out + u'"';
}

// A value as QSettings' INI format writes it: plain, or in quotes with backslash escapes.
QString UnescapedValue(QStringView raw)
{
    QString text;
    const bool quoted = raw.size() >= 1 && raw.front() == u'"';
    qsizetype i = quoted ? 1 : 0;
    for (; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (quoted && c == u'"')
            break;
        if (c != u'\\' || i + 1 == raw.size()) {
            text.append(c);
            continue;
        }
        const QChar e = raw[++i];
        if (e == u'n')
            text.append(u'\n');
        else if (e == u'r')
            text.append(u'\r');
        else if (e == u't')
            text.append(u'\t');
        else if (e == u'x') {
            qsizetype end = i + 1;
            while (end < raw.size() && end - i <= 4 && IsHex(raw[end]))
                ++end;
            bool ok = false;
            const uint code = raw.mid(i + 1, end - i - 1).toUInt(&ok, 16);
            if (ok)
                text.append(QChar(char16_t(code)));
            i = end - 1;
        } else
            text.append(e);
    }
    if (text.startsWith(QLatin1String("@@")))
        text.remove(0, 1);
    return text;
}

namespace
{

// Where each line of a text ends, at LF, CR LF or a lone CR as QSettings splits them: the
// length of the line and of its line end from start on.
template <class Text> std::pair<qsizetype, qsizetype> NextLine(const Text &text, qsizetype start)
{
    const qsizetype size = text.size();
    for (qsizetype i = start; i < size; ++i) {
        if (text[i] != '\n' && text[i] != '\r')
            continue;
        return {i - start, text[i] == '\r' && i + 1 < size && text[i + 1] == '\n' ? 2 : 1};
    }
    return {size - start, 0};
}

// The lines as views into bytes, which the document keeps: no line is copied.
std::vector<Line> SplitLines(const QByteArray &bytes)
{
    std::vector<Line> lines;
    lines.reserve(std::size_t(bytes.count('\n') + bytes.count('\r') + 2));
    const auto view = [&bytes](qsizetype from, qsizetype length) {
        return QByteArray::fromRawData(bytes.constData() + from, length);
    };
    qsizetype start = 0;
    // A byte-order mark stays first: nothing the program adds goes in front of it.
    if (bytes.startsWith(Bom)) {
        lines.push_back({view(0, Bom.size()), {}});
        start = Bom.size();
    }
    while (start < bytes.size()) {
        const auto [length, endLength] = NextLine(bytes, start);
        lines.push_back({view(start, length), view(start + length, endLength)});
        start += length + endLength;
    }
    return lines;
}

} // namespace

Document Document::Parse(const QByteArray &bytes)
{
    Document doc;
    doc.m_bytes = bytes;
    doc.m_lines = SplitLines(doc.m_bytes);
    doc.m_entries.reserve(doc.m_lines.size());
    // Decoded once as a whole; a line end is one byte and one character, so the decoded lines
    // follow the byte lines one for one.
    const bool bom = bytes.startsWith(Bom);
    const QString content = QString::fromUtf8(bom ? bytes.mid(Bom.size()) : bytes);
    qsizetype start = 0;
    bool headed = false;
    QString rawSection;
    QString section;
    for (std::size_t index = bom ? 1 : 0; index < doc.m_lines.size(); ++index) {
        const Line &l = doc.m_lines[index];
        if (doc.m_lineEnd.isEmpty())
            doc.m_lineEnd = QByteArray(l.end.constData(), l.end.size());
        const auto [length, endLength] = NextLine(content, start);
        QStringView line = QStringView(content).mid(start, length).trimmed();
        start += length + endLength;
        // A byte-order mark is dropped by the decoder at the start of the file only; dropped
        // at the start of every line, a key reads the same wherever it stands.
        while (!line.isEmpty() && line.front() == QChar(0xFEFF))
            line = line.mid(1).trimmed();
        if (line.isEmpty() || line.front() == u';' || line.front() == u'#')
            continue;
        if (line.front() == u'[') {
            const qsizetype close = line.indexOf(u']');
            rawSection = line.mid(1, close < 0 ? -1 : close - 1).trimmed().toString();
            section = IsTopLevel(rawSection) ? QString() : UnescapedName(rawSection);
            headed = true;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            continue; // no key: nothing to read
        Entry e;
        e.headed = headed;
        e.section = section;
        e.key = UnescapedName(line.left(equals).trimmed());
        e.value = UnescapedValue(line.mid(equals + 1).trimmed());
        e.line = index;
        doc.m_entries.push_back(std::move(e));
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
    if (at > 0 && m_lines[at - 1].end.isEmpty() && m_lines[at - 1].text != Bom)
        m_lines[at - 1].end = m_lineEnd;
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
    auto last = std::find_if(m_entries.rbegin(), m_entries.rend(), sameKey);
    if (last != m_entries.rend()) {
        if (last->value != text) {
            // Only the value changes: the key keeps its bytes as they were.
            QByteArray &line = m_lines[last->line].text;
            line = line.left(line.indexOf('=') + 1) + EscapedValue(text).toUtf8();
            last->value = text;
        }
        return;
    }
    Entry e;
    e.section = section;
    e.key = key;
    e.value = text;
    const Line entryLine{(EscapedName(key) + u'=' + EscapedValue(text)).toUtf8(), m_lineEnd};
    if (section.isEmpty()) {
        // The top level goes before the first section, where no header is needed.
        const bool bom = !m_lines.empty() && m_lines.front().text == Bom && m_lines.front().end.isEmpty();
        InsertLines(bom ? 1 : 0, {entryLine}, std::move(e));
        return;
    }
    e.headed = true;
    const auto lastInSection = std::find_if(m_entries.rbegin(), m_entries.rend(), sameSection);
    if (lastInSection != m_entries.rend()) {
        InsertLines(lastInSection->line + 1, {entryLine}, std::move(e));
        return;
    }
    std::vector<Line> lines;
    if (!m_lines.empty() && !m_lines.back().text.trimmed().isEmpty() && m_lines.back().text != Bom)
        lines.push_back({{}, m_lineEnd});
    lines.push_back({'[' + EscapedName(section).toUtf8() + ']', m_lineEnd});
    lines.push_back(entryLine);
    InsertLines(m_lines.size(), std::move(lines), std::move(e));
}

} // namespace settingsformat

SettingsStore::SettingsStore()
    : SettingsStore(QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                        .filePath(QStringLiteral("Solvarin/Solvarin.ini")))
{
}

SettingsStore::SettingsStore(const QString &fileName) : m_fileName(fileName)
{
    Load();
}

void SettingsStore::Load()
{
    if (const auto bytes = ReadWholeFile(m_fileName, &m_readProblem))
        m_document = settingsformat::Document::Parse(*bytes);
}

QString SettingsStore::Read(const QString &section, const QString &key, const QString &defaultText) const
{
    return m_document.Value(section, key).value_or(defaultText);
}

void SettingsStore::Write(const QString &section, const QString &key, const QString &text)
{
    m_document.SetValue(section, key, text);
    m_changed = true;
}

bool SettingsStore::Flush(QString *reason)
{
    auto fail = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (!m_readProblem.isEmpty())
        return fail(QStringLiteral("Файл не удалось прочитать целиком при запуске (%1), поэтому он не "
                                   "перезаписан.")
                        .arg(m_readProblem));
    if (!m_changed)
        return true;
    const QByteArray bytes = m_document.Serialise();
    if (bytes.size() > MaxFileBytes)
        return fail(QStringLiteral("Параметры заняли бы больше %1 байт.").arg(MaxFileBytes));
    const QString folder = QFileInfo(m_fileName).absolutePath();
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("Не удаётся создать папку %1.").arg(QDir::toNativeSeparators(folder)));
    if (const auto failure = platform::WriteWholeFile(m_fileName, bytes))
        return fail(*failure);
    m_changed = false;
    return true;
}
