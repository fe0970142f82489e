#pragma once
// The per-user settings store: texts addressed by section and key, kept in the INI file
// "Solvarin/Solvarin.ini" of the user's configuration folder. A missing key reads as the
// default the caller passes, an empty one as the empty text.
//
// The file is outside input, so every value is read as plain text: QSettings' own INI
// reader would turn "@Variant(...)" into a deserialised object (a damaged or hostile file
// can then ask for gigabytes) and "a,b" into a list. The file stays readable by QSettings'
// INI format, and by people. Entries the program does not own are written back as they
// were read; a file that cannot be read whole is never overwritten.
#include "settingsformat.h"

#include <QString>

class SettingsStore
{
  public:
    // A settings file is a few hundred bytes; anything near this is not the program's.
    static constexpr qint64 MaxFileBytes = 1024 * 1024;

    SettingsStore();                                 // the user's file
    explicit SettingsStore(const QString &fileName); // another file, for tests

    QString Read(const QString &section, const QString &key, const QString &defaultText) const;
    void Write(const QString &section, const QString &key, const QString &text);
    // Writes the changes to disk; false, with a reason in Russian, when they could not be
    // kept. A file refused when read is left alone.
    bool Flush(QString *reason = nullptr);

    QString FileName() const { return m_fileName; }

    // A run told to end by a signal has nobody to show a failed save to: it leaves the reason
    // beside the file (or, on a full disk, in the runtime folder), and the next start takes it
    // (reads and removes it) to tell the user. False when even that cannot be written.
    bool LeaveNotSavedNote(const QString &reason) const;
    QString TakeNotSavedNote() const;
    // Why the file could not be read whole (the store then starts empty); empty when it was
    // read, or when there was none.
    QString ReadProblem() const { return m_readProblem; }

  private:
    void Load();

    QString m_fileName;
    QString m_readProblem;
    settingsformat::Document m_document;
    bool m_changed = false;
};
