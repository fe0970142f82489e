#include "settingsstore.h"

#include <QIODevice>

namespace
{
const QString Organisation = QStringLiteral("Solvarin");
const QString Application = QStringLiteral("Solvarin");
const QString TopLevelSection = QStringLiteral("General");
constexpr qint64 MaxFileBytes = 16 * 1024 * 1024; // a settings file is a few hundred bytes

QSettings::Format TextIniFormat()
{
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("ini"), settingsformat::ReadIni, settingsformat::WriteIni);
    return format;
}

QString KeyPath(const QString &section, const QString &key)
{
    return section + u'/' + key;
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
            while (end < raw.size() && end - i <= 4 &&
                   QStringView(u"0123456789abcdefABCDEF").contains(raw[end]))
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
} // namespace

namespace settingsformat
{

QString EscapedValue(const QString &text)
{
    const QString value = text.startsWith(u'@') ? u'@' + text : text;
    if (!NeedsQuotes(text))
        return value;
    QString out = QStringLiteral("\"");
    for (QChar c : value) {
        if (c == u'"' || c == u'\\')
            out += u'\\' + QString(c);
        else if (c == u'\n')
            out += QLatin1String("\\n");
        else if (c == u'\r')
            out += QLatin1String("\\r");
        else if (c == u'\t')
            out += QLatin1String("\\t");
        else if (c < u' ')
            out += QStringLiteral("\\x%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out + u'"';
}

bool ReadIni(QIODevice &device, QSettings::SettingsMap &map)
{
    const QString content = QString::fromUtf8(device.read(MaxFileBytes));
    QString section;
    for (QStringView line : QStringView(content).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.front() == u';' || line.front() == u'#')
            continue;
        if (line.front() == u'[') {
            const qsizetype close = line.indexOf(u']');
            section = line.mid(1, close < 0 ? -1 : close - 1).trimmed().toString();
            if (section.compare(TopLevelSection, Qt::CaseInsensitive) == 0)
                section.clear();
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            continue; // no key: nothing to keep
        const QString key = line.left(equals).trimmed().toString();
        const QString value = UnescapedValue(line.mid(equals + 1).trimmed());
        map.insert(section.isEmpty() ? key : KeyPath(section, key), value);
    }
    return true;
}

bool WriteIni(QIODevice &device, const QSettings::SettingsMap &map)
{
    QString out;
    QString section = QStringLiteral("\x01"); // none written yet
    for (auto it = map.begin(); it != map.end(); ++it) {
        const qsizetype slash = it.key().indexOf(u'/');
        const QString keySection = slash < 0 ? TopLevelSection : it.key().left(slash);
        const QString key = slash < 0 ? it.key() : it.key().mid(slash + 1);
        if (keySection != section) {
            if (!out.isEmpty())
                out += u'\n';
            out += u'[' + keySection + QLatin1String("]\n");
            section = keySection;
        }
        out += key + u'=' + EscapedValue(it.value().toString()) + u'\n';
    }
    const QByteArray bytes = out.toUtf8();
    return device.write(bytes) == bytes.size();
}

} // namespace settingsformat

SettingsStore::SettingsStore() : m_settings(TextIniFormat(), QSettings::UserScope, Organisation, Application)
{
}

QString SettingsStore::Read(const QString &section, const QString &key, const QString &defaultText) const
{
    const QString path = KeyPath(section, key);
    if (m_settings.status() != QSettings::NoError || !m_settings.contains(path))
        return defaultText;
    return m_settings.value(path).toString();
}

void SettingsStore::Write(const QString &section, const QString &key, const QString &text)
{
    m_settings.setValue(KeyPath(section, key), text);
}

bool SettingsStore::Flush(QString *reason)
{
    m_settings.sync();
    if (m_settings.status() == QSettings::NoError)
        return true;
    if (reason)
        *reason = m_settings.status() == QSettings::AccessError ? QStringLiteral("файл не удаётся записать")
                                                                : QStringLiteral("файл не удаётся прочитать");
    return false;
}
