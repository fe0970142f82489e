// The main dialog with its extension open, and the graph of one design entered there, for a
// screenshot under Xvfb. Not a test: run it by hand with the design's name (bandpass5,
// bandstop4, coupled3, elliptic7, ellipticbandpass5 with the values window too, order: the
// order window of a 10 MHz low-pass mask, mask: its recommendation applied and drawn, or
// none) and the seconds to stay open.
#include "../common/wiredwindows.h"
#include "controls.h"
#include "dialog/frmdialog.h"
#include "dialog/orderwindow.h"
#include "graph/frmgraf.h"
#include "graph/frmpargraf.h"
#include "shotapplication.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

int main(int argc, char **argv)
{
    ShotApplication shot(argc, argv);
    const QString kind = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("none");
    const int seconds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 4;
    frmDialog *d = DialogRef::get();
    d->Show();
    Ctl<QPushButton>(d, "ExtButton")->click();
    const bool ellipticBand = kind == u"ellipticbandpass5";
    if (kind == u"bandpass5" || kind == u"bandstop4" || ellipticBand) {
        (kind == u"bandstop4" ? Ctl<QRadioButton>(d, "optRezh") : Ctl<QRadioButton>(d, "optPolos"))->click();
        Ctl<QRadioButton>(d, ellipticBand ? "optEll" : "optCheb")->click();
        Ctl<QLineEdit>(d, "txtZat")->setText(QStringLiteral("60"));
        Ctl<QLineEdit>(d, "txtPuls")->setText(QStringLiteral("0,5"));
        Ctl<QLineEdit>(d, "txtN")->setText(kind == u"bandstop4" ? QStringLiteral("4") : QStringLiteral("5"));
        Ctl<QLineEdit>(d, "txtFcentr")->setText(QStringLiteral("10"));
        Ctl<QLineEdit>(d, "txtShirina")->setText(QStringLiteral("2"));
        Ctl<QComboBox>(d, "comboxPolosa")->setCurrentIndex(0);
    } else if (kind == u"coupled3") {
        Ctl<QRadioButton>(d, "optPolos")->click();
        Ctl<QRadioButton>(d, "optCheb")->click();
        Ctl<QLineEdit>(d, "txtPuls")->setText(QStringLiteral("0,5"));
        Ctl<QLineEdit>(d, "txtN")->setText(QStringLiteral("3"));
        Ctl<QLineEdit>(d, "txtFcentr")->setText(QStringLiteral("10"));
        Ctl<QLineEdit>(d, "txtShirina")->setText(QStringLiteral("0,2"));
        Ctl<QComboBox>(d, "comboxPolosa")->setCurrentIndex(0);
        Ctl<QComboBox>(d, "comboShema")->setCurrentIndex(1);
        Ctl<QLineEdit>(d, "txtLrez")->setText(QStringLiteral("1,5"));
    } else if (kind == u"elliptic7") {
        Ctl<QRadioButton>(d, "optNiz")->click();
        Ctl<QRadioButton>(d, "optEll")->click();
        Ctl<QLineEdit>(d, "txtPuls")->setText(QStringLiteral("0,5"));
        Ctl<QLineEdit>(d, "txtN")->setText(QStringLiteral("7"));
        Ctl<QLineEdit>(d, "txtZat")->setText(QStringLiteral("60"));
        Ctl<QLineEdit>(d, "txtFgran")->setText(QStringLiteral("10"));
        Ctl<QComboBox>(d, "comboxK")->setCurrentIndex(0);
    } else if (kind == u"order" || kind == u"mask") {
        Ctl<QRadioButton>(d, "optNiz")->click();
        Ctl<QLineEdit>(d, "txtPuls")->setText(QStringLiteral("0,5"));
        Ctl<QLineEdit>(d, "txtFgran")->setText(QStringLiteral("10"));
        Ctl<QComboBox>(d, "comboxK")->setCurrentIndex(0);
        QTimer::singleShot(100, d, [d, kind] {
            Ctl<QPushButton>(d, "OrderButton")->click();
            auto *w = d->findChild<dialog::OrderWindow *>();
            Ctl<QLineEdit>(w, "txtStopF")->setText(QStringLiteral("14"));
            Ctl<QLineEdit>(w, "txtStopLoss")->setText(QStringLiteral("40"));
            if (kind == u"mask")
                Ctl<QPushButton>(w, "ApplyButton")->click();
        });
    }
    if (kind != u"none" && kind != u"order") {
        QTimer::singleShot(300, d, [d] { Ctl<QPushButton>(d, "SetACHButton")->click(); });
        QTimer::singleShot(600, d, [d] { Ctl<QPushButton>(d, "WievACHButton")->click(); });
        // the values window too, for the elliptic band's ladder
        if (ellipticBand)
            QTimer::singleShot(900, d, [d] { Ctl<QPushButton>(d, "NominalButton")->click(); });
    }
    QTimer::singleShot(seconds * 1000, &shot.app, [] {
        DialogRef::unload();
        QCoreApplication::quit();
    });
    return shot.app.exec();
}
