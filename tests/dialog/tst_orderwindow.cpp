// The order window behind the extension's "Подобрать порядок…": its table for a mask around
// the dialog's pass band against the closed-form orders, what "Применить" types into the
// dialog, the masks it refuses, and the keyboard.
#include "../common/wiredwindows.h"
#include "controls.h"
#include "dialogfixture.h"

#include "dialog/frmdialog.h"
#include "dialog/orderwindow.h"
#include "filter/attencurve.h"
#include "filter/ladder.h"
#include "filter/numbers.h"
#include "model/designmodel.h"
#include "platform/appfont.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>

#include <cmath>

using namespace dialogtest;

namespace
{

// A mask as typed: the dialog's type and pass band (MHz; centre and width for a band), the
// window's losses and stop edge(s) in the same unit.
struct MaskEntry {
    const char *type; // optNiz, optVerh, optPolos, optRezh
    double cutoffOrCentre, width;
    double passLoss, stopLoss;
    double stop, stopUpper; // stopUpper only for a band
};

bool IsBand(const MaskEntry &e)
{
    return QByteArray(e.type) == "optPolos" || QByteArray(e.type) == "optRezh";
}

// The prototype's stop edge by the reactance transformation, written out here apart from the
// core: a band's pass edges f1·f2 = f0², f2 − f1 = B, and its nearer stop edge.
double PrototypeEdge(const MaskEntry &e)
{
    const QByteArray t(e.type);
    if (t == "optNiz")
        return e.stop / e.cutoffOrCentre;
    if (t == "optVerh")
        return e.cutoffOrCentre / e.stop;
    const double f0 = e.cutoffOrCentre, b = e.width;
    double edge = INFINITY;
    for (double f : {e.stop, e.stopUpper}) {
        const double w = std::fabs(f * f - f0 * f0) / (f * b);
        edge = std::min(edge, t == "optPolos" ? w : 1 / w);
    }
    return edge;
}

double Ratio(const MaskEntry &e)
{
    return (std::pow(10, e.stopLoss / 10) - 1) / (std::pow(10, e.passLoss / 10) - 1);
}

int ButterworthOrder(const MaskEntry &e)
{
    return int(std::ceil(std::log10(Ratio(e)) / (2 * std::log10(PrototypeEdge(e)))));
}

int ChebyshevOrder(const MaskEntry &e)
{
    return int(std::ceil(std::acosh(std::sqrt(Ratio(e))) / std::acosh(PrototypeEdge(e))));
}

frmDialog *EnterBand(const MaskEntry &e)
{
    frmDialog *d = OpenDialog();
    Ctl<QPushButton>(d, "ExtButton")->click();
    Ctl<QRadioButton>(d, e.type)->click();
    Ctl<QRadioButton>(d, "optBat")->click();
    Ctl<QLineEdit>(d, "txtPuls")->setText(QStringLiteral("0,5"));
    Ctl<QLineEdit>(d, "txtN")->setText(QStringLiteral("3"));
    const QString f = filter::NumberText(e.cutoffOrCentre);
    if (IsBand(e)) {
        Ctl<QLineEdit>(d, "txtFcentr")->setText(f);
        Ctl<QLineEdit>(d, "txtShirina")->setText(filter::NumberText(e.width));
        Ctl<QComboBox>(d, "comboxPolosa")->setCurrentIndex(0);
    } else {
        Ctl<QLineEdit>(d, "txtFgran")->setText(f);
        Ctl<QComboBox>(d, "comboxK")->setCurrentIndex(0);
    }
    return d;
}

dialog::OrderWindow *OpenWindow(frmDialog *d, const MaskEntry &e)
{
    Ctl<QPushButton>(d, "OrderButton")->click();
    auto *w = d->findChild<dialog::OrderWindow *>(QStringLiteral("OrderWindow"));
    if (!w)
        return nullptr;
    Ctl<QLineEdit>(w, "txtPassLoss")->setText(filter::NumberText(e.passLoss));
    Ctl<QLineEdit>(w, "txtStopLoss")->setText(filter::NumberText(e.stopLoss));
    if (IsBand(e)) {
        Ctl<QLineEdit>(w, "txtStopLower")->setText(filter::NumberText(e.stop));
        Ctl<QLineEdit>(w, "txtStopUpper")->setText(filter::NumberText(e.stopUpper));
    } else {
        Ctl<QLineEdit>(w, "txtStopF")->setText(filter::NumberText(e.stop));
    }
    return w;
}

int RowOf(QTableWidget *t, const QString &responseStart)
{
    for (int row = 0; row < t->rowCount(); ++row)
        if (t->item(row, 0)->text().startsWith(responseStart))
            return row;
    return -1;
}

double Cell(QTableWidget *t, int row, int col)
{
    return filter::LocaleNumber(t->item(row, col)->text()).value_or(NAN);
}

void Settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

const MaskEntry LowPass{"optNiz", 10, 0, 0.5, 40, 14, 0};

} // namespace

Q_DECLARE_METATYPE(MaskEntry)

class tst_OrderWindow : public QObject
{
    Q_OBJECT
  private slots:
    void init() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    void cleanup()
    {
        TestModel().setMask(std::nullopt);
        CloseDialog();
        Settle();
        RemoveSettings();
    }

    // Butterworth and Chebyshev against their closed forms, the elliptic against
    // K(k)·K'(k1) / (K'(k)·K(k1)) (k the pass over the stop edge, k1 = 1/√Ratio; mpmath's
    // complete integrals) where that gives an odd order: an even one of the closed form keeps
    // a loss at infinity that no equally terminated ladder has. Every band's parts twice its
    // order.
    void tableIsTheClosedForm_data()
    {
        QTest::addColumn<MaskEntry>("mask");
        QTest::addColumn<int>("elliptic");
        QTest::newRow("low-pass 0,5 dB to 10 MHz, 40 dB from 14") << LowPass << 5;
        QTest::newRow("high-pass 1 dB from 10 MHz, 50 dB to 6,5")
            << MaskEntry{"optVerh", 10, 0, 1, 50, 6.5, 0} << 5;
        QTest::newRow("band-pass 10 ± 1 MHz, 40 dB at 7 and 14")
            << MaskEntry{"optPolos", 10, 2, 0.5, 40, 7, 14} << 3;
        QTest::newRow("band-stop 5..20 MHz, 30 dB from 7 to 14,3")
            << MaskEntry{"optRezh", 10, 15, 1, 30, 7, 14.3} << 3;
    }
    void tableIsTheClosedForm()
    {
        QFETCH(MaskEntry, mask);
        QFETCH(int, elliptic);
        frmDialog *d = EnterBand(mask);
        dialog::OrderWindow *w = OpenWindow(d, mask);
        QVERIFY(w);
        auto *t = Ctl<QTableWidget>(w, "tblOrders");
        QCOMPARE(t->rowCount(), 4);
        const int partsPerOrder = IsBand(mask) ? 2 : 1;
        const std::pair<const char *, int> allPole[] = {{"Батерворта", ButterworthOrder(mask)},
                                                        {"Чебышева", ChebyshevOrder(mask)}};
        for (const auto &[name, order] : allPole) {
            const int row = RowOf(t, QString::fromUtf8(name));
            QVERIFY(row >= 0);
            QCOMPARE(int(Cell(t, row, 1)), order);
            QCOMPARE(int(Cell(t, row, 2)), partsPerOrder * order);
            QCOMPARE(Cell(t, row, 3), mask.passLoss);
            QVERIFY(Cell(t, row, 4) >= mask.stopLoss);
        }
        // Butterworth's loss at the stop edge, 10·log10(1 + (10^(Ap/10) − 1)·ws^2n), to the
        // window's two decimals.
        const int bw = RowOf(t, QStringLiteral("Батерворта"));
        const double ws = PrototypeEdge(mask);
        const double stopLoss = 10 * std::log10(1 + (std::pow(10, mask.passLoss / 10) - 1) *
                                                        std::pow(ws, 2 * ButterworthOrder(mask)));
        QCOMPARE(Cell(t, bw, 4), std::round(stopLoss * 100) / 100);
        QCOMPARE(int(Cell(t, RowOf(t, QStringLiteral("Эллиптический")), 1)), elliptic);
        // Bessel's slope, near the Gaussian's, reaches none of these masks: no order, and why.
        const int bessel = RowOf(t, QStringLiteral("Бесселя"));
        QCOMPARE(t->item(bessel, 1)->text(), QStringLiteral("—"));
        QVERIFY(!t->item(bessel, 1)->toolTip().isEmpty());
        // One row recommended, in bold, with the fewest parts.
        int marked = -1, fewest = INT_MAX;
        for (int row = 0; row < 4; ++row) {
            if (std::isfinite(Cell(t, row, 2)))
                fewest = std::min(fewest, int(Cell(t, row, 2)));
            if (t->item(row, 0)->text().contains(QStringLiteral("рекомендуется"))) {
                QCOMPARE(marked, -1);
                marked = row;
                QVERIFY(t->item(row, 0)->font().bold());
            }
        }
        QVERIFY(marked >= 0);
        QCOMPARE(int(Cell(t, marked, 2)), fewest);
        w->close();
    }

    // "Применить" types the chosen row into the dialog: the response, the order, the ripple
    // as the allowed loss; Butterworth's cut-off or band moved so that the pass edge loses
    // exactly the allowed loss, as 1 + x^2n = 10^(Ap/10) says. The design made then meets the
    // mask at its edges (to the classic tables' digits, 1e-3 dB).
    void applySetsTheDialog_data()
    {
        QTest::addColumn<MaskEntry>("mask");
        QTest::addColumn<QString>("response");
        QTest::addColumn<QString>("option");
        QTest::newRow("low-pass Chebyshev")
            << LowPass << QStringLiteral("Чебышева") << QStringLiteral("optCheb");
        QTest::newRow("low-pass Butterworth, cut-off moved")
            << LowPass << QStringLiteral("Батерворта") << QStringLiteral("optBat");
        QTest::newRow("band-pass Butterworth, width moved")
            << MaskEntry{"optPolos", 10, 2, 0.5, 40, 7, 14} << QStringLiteral("Батерворта")
            << QStringLiteral("optBat");
        QTest::newRow("low-pass elliptic, its stop-band loss")
            << LowPass << QStringLiteral("Эллиптический") << QStringLiteral("optEll");
        QTest::newRow("high-pass Bessel") << MaskEntry{"optVerh", 10, 0, 3, 20, 2, 0}
                                          << QStringLiteral("Бесселя") << QStringLiteral("optBes");
    }
    void applySetsTheDialog()
    {
        QFETCH(MaskEntry, mask);
        QFETCH(QString, response);
        QFETCH(QString, option);
        frmDialog *d = EnterBand(mask);
        dialog::OrderWindow *w = OpenWindow(d, mask);
        QVERIFY(w);
        auto *t = Ctl<QTableWidget>(w, "tblOrders");
        const int row = RowOf(t, response);
        t->setCurrentCell(row, 0);
        const int order = int(Cell(t, row, 1));
        Ctl<QPushButton>(w, "ApplyButton")->click();
        Settle();
        QVERIFY(!d->findChild<dialog::OrderWindow *>());
        QVERIFY(Ctl<QRadioButton>(d, option.toLatin1())->isChecked());
        QCOMPARE(Ctl<QLineEdit>(d, "txtN")->text(), QString::number(order));
        if (option == u"optCheb" || option == u"optEll")
            QCOMPARE(filter::LocaleNumber(Ctl<QLineEdit>(d, "txtPuls")->text()), mask.passLoss);
        if (option == u"optEll")
            QCOMPARE(filter::LocaleNumber(Ctl<QLineEdit>(d, "txtZat")->text()), mask.stopLoss);
        if (option == u"optBat") {
            const double x = std::pow(std::pow(10, mask.passLoss / 10) - 1, 1.0 / (2 * order));
            if (IsBand(mask))
                QCOMPARE(*filter::LocaleNumber(Ctl<QLineEdit>(d, "txtShirina")->text()), mask.width / x);
            else
                QCOMPARE(*filter::LocaleNumber(Ctl<QLineEdit>(d, "txtFgran")->text()),
                         mask.cutoffOrCentre / x);
        }
        QVERIFY(TestModel().mask().has_value());
        QCOMPARE(TestModel().mask()->stopLossDb, mask.stopLoss);
        QVERIFY(d->sub_Raschet());
        const filter::Design &design = *TestModel().design();
        const filter::Mask &m = *TestModel().mask();
        const auto loss = [&](double mhz) { return filter::AttenDb(design, 2 * filter::Pi * mhz * 1e6); };
        if (IsBand(mask)) {
            QVERIFY(std::fabs(loss(m.passLowerHz / 1e6) - mask.passLoss) < 1e-3);
            QVERIFY(loss(mask.stop) >= mask.stopLoss && loss(mask.stopUpper) >= mask.stopLoss);
        } else {
            QVERIFY(std::fabs(loss(mask.cutoffOrCentre) - mask.passLoss) <
                    (option == u"optEll" ? 0.01 : 1e-3));
            QVERIFY(loss(mask.stop) >= mask.stopLoss - 1e-3);
        }
    }

    // A mask no filter meets says why in the window; "Применить" and Enter change nothing.
    void impossibleMaskChangesNothing_data()
    {
        QTest::addColumn<MaskEntry>("mask");
        QTest::addColumn<QString>("message");
        QTest::newRow("stop edge inside the pass band")
            << MaskEntry{"optNiz", 10, 0, 0.5, 40, 8, 0}
            << QStringLiteral("Граница полосы задерживания должна быть выше границы пропускания");
        QTest::newRow("stop loss below the pass loss")
            << MaskEntry{"optNiz", 10, 0, 3, 2, 14, 0}
            << QStringLiteral("Затухание в полосе задерживания должно быть больше допустимого в полосе "
                              "пропускания (больше 0 дБ)");
        QTest::newRow("band-pass stop edge within the band")
            << MaskEntry{"optPolos", 10, 2, 0.5, 40, 9.5, 14}
            << QStringLiteral("Границы полосы задерживания должны лежать по обе стороны полосы "
                              "пропускания: ниже нижней и выше верхней");
        QTest::newRow("a text that is no number") << MaskEntry{"optNiz", 10, 0, 0.5, 40, 14, 0} << QString();
    }
    void impossibleMaskChangesNothing()
    {
        QFETCH(MaskEntry, mask);
        QFETCH(QString, message);
        frmDialog *d = EnterBand(mask);
        const QString before[] = {Ctl<QLineEdit>(d, "txtN")->text(), Ctl<QLineEdit>(d, "txtFgran")->text(),
                                  Ctl<QLineEdit>(d, "txtShirina")->text()};
        dialog::OrderWindow *w = OpenWindow(d, mask);
        QVERIFY(w);
        if (message.isEmpty()) {
            Ctl<QLineEdit>(w, "txtStopLoss")->setText(QStringLiteral("40 дБ"));
            QVERIFY(Ctl<QLabel>(w, "labMessage")
                        ->text()
                        .startsWith(QStringLiteral("Наименьшее затухание в полосе задерживания, дБ: ")));
        } else {
            QCOMPARE(Ctl<QLabel>(w, "labMessage")->text(), message);
        }
        QCOMPARE(Ctl<QTableWidget>(w, "tblOrders")->rowCount(), 0);
        QVERIFY(!Ctl<QPushButton>(w, "ApplyButton")->isEnabled());
        QTest::keyClick(Ctl<QLineEdit>(w, "txtStopLoss"), Qt::Key_Return);
        QVERIFY(Ctl<QRadioButton>(d, "optBat")->isChecked());
        const QString after[] = {Ctl<QLineEdit>(d, "txtN")->text(), Ctl<QLineEdit>(d, "txtFgran")->text(),
                                 Ctl<QLineEdit>(d, "txtShirina")->text()};
        QVERIFY(std::equal(std::begin(before), std::end(before), std::begin(after)));
        QVERIFY(!TestModel().mask());
        w->close();
    }

    // Tab runs through the boxes, the table and the buttons; Enter applies the chosen row,
    // Escape closes the window and changes nothing.
    void keyboard()
    {
        frmDialog *d = EnterBand(LowPass);
        dialog::OrderWindow *w = OpenWindow(d, LowPass);
        QVERIFY(w);
        QList<QWidget *> chain;
        for (QWidget *x = Ctl<QLineEdit>(w, "txtPassLoss"); chain.size() < 6; x = x->nextInFocusChain())
            if (x->focusPolicy() & Qt::TabFocus)
                chain.append(x);
        const QList<QWidget *> expected = {
            Ctl<QLineEdit>(w, "txtPassLoss"),   Ctl<QLineEdit>(w, "txtStopF"),
            Ctl<QLineEdit>(w, "txtStopLoss"),   Ctl<QTableWidget>(w, "tblOrders"),
            Ctl<QPushButton>(w, "ApplyButton"), Ctl<QPushButton>(w, "CloseButton")};
        QCOMPARE(chain, expected);
        QTest::keyClick(w, Qt::Key_Escape);
        Settle();
        QVERIFY(!d->findChild<dialog::OrderWindow *>());
        QCOMPARE(Ctl<QLineEdit>(d, "txtN")->text(), QStringLiteral("3"));
        QVERIFY(!TestModel().mask());

        w = OpenWindow(d, LowPass);
        const int recommended = Ctl<QTableWidget>(w, "tblOrders")->currentRow();
        const QString order = Ctl<QTableWidget>(w, "tblOrders")->item(recommended, 1)->text();
        QTest::keyClick(Ctl<QLineEdit>(w, "txtStopLoss"), Qt::Key_Return);
        Settle();
        QVERIFY(!d->findChild<dialog::OrderWindow *>());
        QCOMPARE(Ctl<QLineEdit>(d, "txtN")->text(), order);
        QVERIFY(TestModel().mask());
    }
};

int main(int argc, char **argv)
{
    PrivateFolders();
    QApplication app(argc, argv);
    ApplyApplicationFont(app);
    tst_OrderWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_orderwindow.moc"
