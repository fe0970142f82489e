#pragma once
// Shared by the dialog tests: a private settings folder, the stored settings written before
// the dialog loads, and a dialog that is closed (and so saved) after each test.
#include "../common/wiredwindows.h"
#include "dialog/frmdialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

namespace dialogtest
{

using Stored = QMap<QString, QString>;

// Points the user's configuration and runtime folders at a temporary folder. Must run
// before the application object exists: QSettings keeps the folder it first saw.
inline QTemporaryDir &PrivateFolders()
{
    static QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", QDir(dir.path()).filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", dir.path().toLocal8Bit());
    qputenv("TMPDIR", dir.path().toLocal8Bit());
    return dir;
}

inline QString SettingsFile()
{
    return QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath(QStringLiteral("Solvarin/Solvarin.ini"));
}

inline void RemoveSettings()
{
    QFile::remove(SettingsFile());
    QDir(SettingsFile()).removeRecursively();
}

inline void WriteStored(const Stored &stored)
{
    RemoveSettings();
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Solvarin"),
                       QStringLiteral("Solvarin"));
    for (auto it = stored.begin(); it != stored.end(); ++it)
        settings.setValue(QStringLiteral("Parametrs/") + it.key(), it.value());
}

inline void WriteRawSettings(const QByteArray &bytes)
{
    RemoveSettings();
    QDir().mkpath(QFileInfo(SettingsFile()).path());
    QFile file(SettingsFile());
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

inline Stored ReadStored()
{
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    Stored stored;
    settings.beginGroup(QStringLiteral("Parametrs"));
    for (const QString &key : settings.childKeys())
        stored.insert(key, settings.value(key).toString());
    return stored;
}

inline frmDialog *OpenDialog(const Stored &stored = {})
{
    WriteStored(stored);
    return DialogRef::get();
}

inline void CloseDialog()
{
    DialogRef::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace dialogtest
