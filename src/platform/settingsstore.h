#pragma once
// The per-user settings store: texts addressed by section and key, kept in the INI file
// "Solvarin/Solvarin.ini" of the user's configuration folder. A missing key reads as the
// default the caller passes, an empty one as the empty text.
//
// The file is outside input, so every value is read as plain text: QSettings' own INI
// reader would turn "@Variant(...)" into a deserialised object (a damaged or hostile file
// can then ask for gigabytes) and "a,b" into a list. The file stays readable by QSettings'
// INI format, and by people.
#include <QSettings>
#include <QString>

class SettingsStore
{
  public:
    SettingsStore();

    QString Read(const QString &section, const QString &key, const QString &defaultText) const;
    void Write(const QString &section, const QString &key, const QString &text);
    // Writes the changes to disk; false, with a reason, when they could not be kept.
    bool Flush(QString *reason = nullptr);

    QString FileName() const { return m_settings.fileName(); }

  private:
    mutable QSettings m_settings;
};

// The text format behind the store, open to tests.
namespace settingsformat
{
bool ReadIni(QIODevice &device, QSettings::SettingsMap &map);
bool WriteIni(QIODevice &device, const QSettings::SettingsMap &map);
QString EscapedValue(const QString &text);
} // namespace settingsformat
