// The main dialog with its extension open, and the graph of one design entered there, for a
// screenshot under Xvfb. Not a test: run it by hand with the design's name (bandpass5,
// bandstop4, elliptic7 or none) and the seconds to stay open.
#include "../common/wiredwindows.h"
#include "dialog/frmdialog.h"
#include "graph/frmgraf.h"
#include "graph/frmpargraf.h"
#include "platform/appfont.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    QApplication app(argc, argv);
    ApplyApplicationFont(app);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const QString kind = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("none");
    const int seconds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 4;
    frmDialog *d = DialogRef::get();
    d->Show();
    d->ExtButton->click();
    if (kind == u"bandpass5" || kind == u"bandstop4") {
        (kind == u"bandpass5" ? d->optPolos : d->optRezh)->click();
        d->optCheb->click();
        d->txtPuls->setText(QStringLiteral("0,5"));
        d->txtN->setText(kind == u"bandpass5" ? QStringLiteral("5") : QStringLiteral("4"));
        d->txtFcentr->setText(QStringLiteral("10"));
        d->txtShirina->setText(QStringLiteral("2"));
        d->comboxPolosa->setCurrentIndex(0);
    } else if (kind == u"elliptic7") {
        d->optNiz->click();
        d->optEll->click();
        d->txtPuls->setText(QStringLiteral("0,5"));
        d->txtN->setText(QStringLiteral("7"));
        d->txtZat->setText(QStringLiteral("60"));
        d->txtFgran->setText(QStringLiteral("10"));
        d->comboxK->setCurrentIndex(0);
    }
    if (kind != u"none") {
        QTimer::singleShot(300, d, [d] { d->SetACHButton->click(); });
        QTimer::singleShot(600, d, [d] { d->WievACHButton->click(); });
    }
    QTimer::singleShot(seconds * 1000, &app, [] {
        DialogRef::unload();
        QCoreApplication::quit();
    });
    return app.exec();
}
