#pragma once
// What the graph tests share: a process with its own settings and temporary folders and the
// program's font, a design entered into the main dialog, and the close sequence.
#include "controls.h"
#include "dialog/frmdialog.h"
#include "graph/frmgraf.h"
#include "graph/frmpargraf.h"
#include "platform/appfont.h"
#include "platform/twips.h"
#include "wiredwindows.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

struct Design {
    bool lowPass = true;
    bool chebyshev = true;
    QString ripple = QStringLiteral("1");
    QString order = QStringLiteral("5");
    QString cutoff = QStringLiteral("50");
    int unit = 1; // kHz
    QString resistance = QStringLiteral("75");
};

inline frmDialog *EnterDesign(const Design &d)
{
    frmDialog *dialog = DialogRef::get();
    (d.lowPass ? Ctl<QRadioButton>(dialog, "optNiz") : Ctl<QRadioButton>(dialog, "optVerh"))
        ->setChecked(true);
    (d.chebyshev ? Ctl<QRadioButton>(dialog, "optCheb") : Ctl<QRadioButton>(dialog, "optBat"))
        ->setChecked(true);
    // A Chebyshev ladder starts with its series element.
    (d.lowPass ? Ctl<QRadioButton>(dialog, "optInd") : Ctl<QRadioButton>(dialog, "optCap"))->setChecked(true);
    Ctl<QLineEdit>(dialog, "txtPuls")->setText(d.ripple);
    Ctl<QLineEdit>(dialog, "txtN")->setText(d.order);
    Ctl<QLineEdit>(dialog, "txtFgran")->setText(d.cutoff);
    Ctl<QComboBox>(dialog, "comboxK")->setCurrentIndex(d.unit);
    Ctl<QLineEdit>(dialog, "txtR")->setText(d.resistance);
    return dialog;
}

// The main dialog's close sequence, which takes the other windows with it.
inline void CloseAll()
{
    if (DialogRef::loaded())
        DialogRef::unload();
    if (ParGrafRef::loaded()) {
        ParGrafRef::get()->Tag = QStringLiteral("Unload");
        ParGrafRef::unload();
    }
    GrafRef::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Own settings and temporary folders, set before the application starts; Russian numbers.
#define GRAPH_TEST_MAIN(TestClass)                                                                           \
    int main(int argc, char **argv)                                                                          \
    {                                                                                                        \
        QTemporaryDir home;                                                                                  \
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());                        \
        qputenv("TMPDIR", home.path().toUtf8());                                                             \
        QApplication app(argc, argv);                                                                        \
        ApplyApplicationFont(app);                                                                           \
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));                                     \
        TestClass test;                                                                                      \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
