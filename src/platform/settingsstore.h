#pragma once
// The per-user settings store: texts addressed by section and key, kept in an INI file of
// the application "Solvarin". A missing key reads as the default the caller passes, an
// empty one as the empty text. The file is outside input: whatever it holds reads as text.
#include <QSettings>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class SettingsStore
{
  public:
    SettingsStore();
    ~SettingsStore();

    QString Read(const QString &section, const QString &key, const QString &defaultText) const;
    void Write(const QString &section, const QString &key, const QString &text);
    // Writes the changes to disk; false, with a reason, when they could not be kept. A file
    // that cannot be parsed is set aside as "<name>.damaged" and written anew.
    bool Flush(QString *reason = nullptr);

    QString FileName() const { return m_settings->fileName(); }

  private:
    std::unique_ptr<QSettings> m_settings;
    std::vector<std::pair<QString, QString>> m_written;
};
