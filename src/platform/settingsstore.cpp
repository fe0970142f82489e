#include "settingsstore.h"

#include <QFile>
#include <QStringList>

namespace
{
const QString Organisation = QStringLiteral("Solvarin");
const QString Application = QStringLiteral("Solvarin");

std::unique_ptr<QSettings> OpenStore()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, Organisation, Application);
}

QString KeyPath(const QString &section, const QString &key)
{
    return section + u'/' + key;
}

// QSettings reads "a,b" as a list and "@Rect(...)" as a typed value; a hand-edited or
// damaged file may hold either. Keep what can be text, give the empty text for the rest.
QString AsText(const QVariant &value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(u',');
    if (value.canConvert<QString>())
        return value.toString();
    return QString();
}

QString ReasonText(QSettings::Status status)
{
    return status == QSettings::AccessError ? QStringLiteral("the file cannot be written")
                                            : QStringLiteral("the file is damaged");
}
} // namespace

SettingsStore::SettingsStore() : m_settings(OpenStore()) {}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::Read(const QString &section, const QString &key, const QString &defaultText) const
{
    const QString path = KeyPath(section, key);
    if (m_settings->status() != QSettings::NoError || !m_settings->contains(path))
        return defaultText;
    return AsText(m_settings->value(path));
}

void SettingsStore::Write(const QString &section, const QString &key, const QString &text)
{
    m_settings->setValue(KeyPath(section, key), text);
    m_written.emplace_back(KeyPath(section, key), text);
}

bool SettingsStore::Flush(QString *reason)
{
    m_settings->sync();
    if (m_settings->status() == QSettings::FormatError) {
        // QSettings will not write over a file it could not parse: keep the old one for
        // whoever wants to look at it and start a new one with what was written.
        const QString file = m_settings->fileName();
        m_settings.reset();
        const QString aside = file + QStringLiteral(".damaged");
        QFile::remove(aside);
        QFile::rename(file, aside);
        m_settings = OpenStore();
        for (const auto &[path, text] : m_written)
            m_settings->setValue(path, text);
        m_settings->sync();
    }
    if (m_settings->status() == QSettings::NoError)
        return true;
    if (reason)
        *reason = ReasonText(m_settings->status());
    return false;
}
