#include "settingsstore.h"

#include <QStringList>

namespace
{
const QString Organisation = QStringLiteral("Solvarin");
const QString Application = QStringLiteral("Solvarin");

QString keyPath(const QString &section, const QString &key)
{
    return section + u'/' + key;
}

// QSettings reads "a,b" as a list and "@Rect(...)" as a typed value; a hand-edited or
// damaged file may hold either. Keep what can be text, give the empty text for the rest.
QString asText(const QVariant &value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(u',');
    if (value.canConvert<QString>())
        return value.toString();
    return QString();
}
} // namespace

SettingsStore::SettingsStore()
    : m_settings(QSettings::IniFormat, QSettings::UserScope, Organisation, Application)
{
}

QString SettingsStore::Read(const QString &section, const QString &key, const QString &defaultText) const
{
    const QString path = keyPath(section, key);
    if (m_settings.status() != QSettings::NoError || !m_settings.contains(path))
        return defaultText;
    return asText(m_settings.value(path));
}

void SettingsStore::Write(const QString &section, const QString &key, const QString &text)
{
    m_settings.setValue(keyPath(section, key), text);
}

bool SettingsStore::Flush(QString *reason)
{
    m_settings.sync();
    switch (m_settings.status()) {
    case QSettings::NoError:
        return true;
    case QSettings::AccessError:
        if (reason)
            *reason = QStringLiteral("the file cannot be written");
        return false;
    case QSettings::FormatError:
        if (reason)
            *reason = QStringLiteral("the file is damaged");
        return false;
    }
    return false;
}
