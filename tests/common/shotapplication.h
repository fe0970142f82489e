#pragma once
// The application of the screenshot helpers: its settings in a folder of its own, so a
// picture never reads or writes the user's, and the program's font and Russian numbers.
#include "platform/appfont.h"

#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>

struct ShotApplication {
    QTemporaryDir home;
    QApplication app;

    // The settings folder is set before the application reads the environment.
    ShotApplication(int &argc, char **argv) : app((UseOwnSettings(home), argc), argv)
    {
        ApplyApplicationFont(app);
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    }

  private:
    static void UseOwnSettings(const QTemporaryDir &home)
    {
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    }
};
