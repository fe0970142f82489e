// The graph of the designs beyond the classic ones: the automatic range around a band, the
// band's curve, and the cursor on the design's own attenuation.
#include "../common/wiredwindows.h"
#include "controls.h"
#include "filter/attencurve.h"
#include "filter/numbers.h"
#include "graph/plot.h"
#include "graphfixture.h"
#include "model/designmodel.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <cmath>

namespace
{
const QRgb Red = 0xFF0000;

QRgb at(const QImage &image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

QVector<int> redRows(const QImage &image, int x, int bottom)
{
    QVector<int> rows;
    for (int y = graph::TopY; y <= bottom; ++y)
        if (at(image, x, y) == Red)
            rows << y;
    return rows;
}

// A band design entered in the extension: Chebyshev 0.5 dB, the band in the given unit.
frmDialog *EnterBand(bool pass, const QString &order, const QString &centre, const QString &width, int unit)
{
    frmDialog *d = DialogRef::get();
    if (!d->ExtensionOpen())
        Ctl<QPushButton>(d, "ExtButton")->click();
    (pass ? Ctl<QRadioButton>(d, "optPolos") : Ctl<QRadioButton>(d, "optRezh"))->click();
    Ctl<QRadioButton>(d, "optCheb")->click();
    Ctl<QLineEdit>(d, "txtPuls")->setText(QStringLiteral("0,5"));
    Ctl<QLineEdit>(d, "txtN")->setText(order);
    Ctl<QLineEdit>(d, "txtR")->setText(QStringLiteral("50"));
    Ctl<QLineEdit>(d, "txtFcentr")->setText(centre);
    Ctl<QLineEdit>(d, "txtShirina")->setText(width);
    Ctl<QComboBox>(d, "comboxPolosa")->setCurrentIndex(unit);
    return d;
}

// "Посмотреть АЧХ" pressed, the graph plotted at 600 × 400.
frmGraf *View(frmDialog *d)
{
    d->Show();
    Ctl<QPushButton>(d, "WievACHButton")->click();
    frmGraf *g = GrafRef::get();
    if (!QTest::qWaitFor([g] { return g->RedrawCount() >= 1; }))
        return nullptr;
    g->resize(600, 400);
    g->DrawCurve();
    return g;
}

double ColumnHz(double x)
{
    const auto r = ParGrafRef::get()->PlotRange().value();
    const double from = filter::FreqHz(r.from, r.fromUnit);
    return from + (x - 30) * (filter::FreqHz(r.to, r.toUnit) - from) / (TestModel().plotState().rightX - 30);
}
} // namespace

class tst_BandGraph : public QObject
{
    Q_OBJECT
  private slots:
    void cleanup() { CloseAll(); }

    void automaticRange_data()
    {
        QTest::addColumn<bool>("pass");
        QTest::addColumn<QString>("centre");
        QTest::addColumn<QString>("width");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("band-pass 10 MHz, 2 wide") << true << "10"
                                                  << "2" << 0 << "6"
                                                  << "14";
        QTest::newRow("band-stop 1 kHz, 0,4 wide") << false << "1"
                                                   << "0,4" << 1 << "0,2"
                                                   << "1,8";
        QTest::newRow("wide band: from 0") << true << "1"
                                           << "1" << 2 << "0"
                                           << "3";
    }

    // Two bandwidths either side of the centre, in the band's unit, from at least 0.
    void automaticRange()
    {
        QFETCH(bool, pass);
        QFETCH(QString, centre);
        QFETCH(QString, width);
        QFETCH(int, unit);
        QFETCH(QString, from);
        QFETCH(QString, to);
        EnterBand(pass, QStringLiteral("4"), centre, width, unit);
        frmParGraf *range = ParGrafRef::get();
        QCOMPARE(Ctl<QLineEdit>(range, "txtOt")->text(), from);
        QCOMPARE(Ctl<QLineEdit>(range, "txtDo")->text(), to);
        QCOMPARE(Ctl<QComboBox>(range, "ComboOt")->currentIndex(), unit);
        QCOMPARE(Ctl<QComboBox>(range, "ComboDo")->currentIndex(), unit);
        // Checked again, the range follows the band as it is now.
        Ctl<QCheckBox>(range, "CheckAuto")->setChecked(false);
        Ctl<QLineEdit>(DialogRef::get(), "txtShirina")->setText(QStringLiteral("0,1"));
        Ctl<QCheckBox>(range, "CheckAuto")->setChecked(true);
        QCOMPARE(filter::LocaleNumber(Ctl<QLineEdit>(range, "txtDo")->text()).value(),
                 filter::LocaleNumber(centre).value() + 0.2);
    }

    // The range window beside the dialog keeps its height as the extension opens and closes.
    void rangeWindowFollowsTheDialog()
    {
        frmDialog *d = EnterDesign(Design());
        if (d->ExtensionOpen())
            Ctl<QPushButton>(d, "ExtButton")->click();
        d->Show();
        Ctl<QPushButton>(d, "SetACHButton")->click();
        frmParGraf *range = ParGrafRef::get();
        QTRY_VERIFY(range->isVisible());
        QCOMPARE(range->height(), 200);
        Ctl<QPushButton>(d, "ExtButton")->click();
        QTRY_COMPARE(range->height(), d->height());
        QCOMPARE(range->height(), 379); // the extended dialog with its topology and order rows
        Ctl<QPushButton>(d, "ExtButton")->click();
        QTRY_COMPARE(range->height(), 200);
    }

    // The extension open on a classic design: the classic range.
    void classicRangeWithTheExtensionOpen()
    {
        frmDialog *d = EnterDesign(Design());
        Ctl<QPushButton>(d, "ExtButton")->click();
        frmParGraf *range = ParGrafRef::get();
        QCOMPARE(Ctl<QLineEdit>(range, "txtOt")->text(), QStringLiteral("0,5"));
        QCOMPARE(Ctl<QLineEdit>(range, "txtDo")->text(), QStringLiteral("100"));
        QCOMPARE(Ctl<QComboBox>(range, "ComboOt")->currentIndex(), 1);
    }

    // Band-pass N = 5: no curve where the loss is beyond the depth; it rises from the bottom
    // line into the band and ends on it, each column at its row.
    void bandPassCurve()
    {
        frmGraf *g = View(EnterBand(true, QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("2"), 0));
        QVERIFY(g);
        const filter::DesignPtr design = TestModel().design();
        QVERIFY(design && design->info().type == filter::FilterType::BandPass);
        const QImage &image = g->Image().image();
        const int bottom = TestModel().plotState().plotHeight + graph::TopY;
        QVERIFY(redRows(image, 30, bottom).isEmpty()); // 2 MHz: far beyond the depth
        QVERIFY(redRows(image, 599, bottom).isEmpty());
        int first = -1, last = -1;
        for (int x = 30; x <= 599; ++x) {
            const QVector<int> rows = redRows(image, x, bottom);
            if (rows.isEmpty())
                continue;
            if (first < 0)
                first = x;
            last = x;
            const double db = filter::AttenDb(*design, 2 * filter::Pi * ColumnHz(x));
            const double row = graph::ColumnRow(db, TestModel().plotState().plotHeight, 40);
            if (row <= bottom)
                QVERIFY2(rows.contains(int(row)), qPrintable(QString::number(x)));
        }
        QVERIFY(first > 100 && last < 500);
        QCOMPARE(at(image, first, bottom), Red);
        QCOMPARE(at(image, last, bottom), Red);
        // Centred on the band, flat within the ripple there.
        QVERIFY(std::abs((first + last) / 2 - 314) < 20);
    }

    // Band-stop N = 4: from the first column near 0 dB down into the notch, where it rests on
    // the bottom line, and up again to the last column.
    void bandStopCurve()
    {
        frmGraf *g =
            View(EnterBand(false, QStringLiteral("4"), QStringLiteral("10"), QStringLiteral("2"), 0));
        QVERIFY(g);
        const QImage &image = g->Image().image();
        const int bottom = TestModel().plotState().plotHeight + graph::TopY;
        QVERIFY(!redRows(image, 30, bottom).isEmpty());
        QVERIFY(!redRows(image, 599, bottom).isEmpty());
        QVERIFY(redRows(image, 314, bottom).isEmpty()); // the centre: beyond the depth
        int down = -1, up = -1;
        for (int x = 30; x <= 599; ++x)
            if (at(image, x, bottom) == Red)
                (down < 0 ? down : up) = x;
        QVERIFY(down > 30 && down < 314);
        QVERIFY(up > 314 && up < 599);
    }

    // The cursor starts at the centre and reads the design's own attenuation.
    void cursorReadsTheBand()
    {
        frmGraf *g = View(EnterBand(true, QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("2"), 0));
        QVERIFY(g);
        QCOMPARE(Ctl<QLineEdit>(g, "Text_F")->text(), QStringLiteral("10"));
        QCOMPARE(Ctl<QComboBox>(g, "ComboK")->currentIndex(), 0);
        const double db = filter::AttenDb(*TestModel().design(), 2 * filter::Pi * 10e6);
        QCOMPARE(Ctl<QLabel>(g, "Label3")->text(),
                 filter::NumberText(-filter::RoundDecimals(db, 3) + 0.0) + QStringLiteral(" дБ"));
        QVERIFY(std::abs(g->LineX() - 314.5) < 1);
        // Another type in the dialog: no reading from the design of the last calculation.
        Ctl<QRadioButton>(DialogRef::get(), "optRezh")->click();
        g->SetCursor(0);
        QCOMPARE(Ctl<QLabel>(g, "Label3")->text(), QStringLiteral("дБ"));
    }

    // A refusal by the core on a refresh: no curve is left standing, and the model has the
    // core's reason, which the plot area shows.
    void refusalOnRefresh()
    {
        frmDialog *d = DialogRef::get();
        if (!d->ExtensionOpen())
            Ctl<QPushButton>(d, "ExtButton")->click();
        Ctl<QRadioButton>(d, "optNiz")->click();
        Ctl<QRadioButton>(d, "optEll")->click();
        Ctl<QLineEdit>(d, "txtN")->setText(QStringLiteral("7"));
        Ctl<QLineEdit>(d, "txtZat")->setText(QStringLiteral("60"));
        frmGraf *g = View(d);
        QVERIFY(g);
        const int bottom = TestModel().plotState().plotHeight + graph::TopY;
        QVERIFY(!redRows(g->Image().image(), 30, bottom).isEmpty());
        Ctl<QLineEdit>(d, "txtN")->setText(QStringLiteral("20")); // beyond the elliptic prototypes
        const QString reason = filter::MakeDesign(d->Request()).error;
        QVERIFY(!reason.isEmpty());
        Ctl<QAction>(g, "mnuRef")->trigger();
        QCOMPARE(TestModel().refusal(), reason);
        for (int x = 30; x < 600; ++x)
            QVERIFY(redRows(g->Image().image(), x, bottom).isEmpty());
    }

    // An elliptic low-pass with 30 dB in its stop band over a depth of 40: the curve passes
    // the depth at each zero and comes back for the lobes between them.
    void ellipticLobes()
    {
        frmDialog *d = DialogRef::get();
        if (!d->ExtensionOpen())
            Ctl<QPushButton>(d, "ExtButton")->click();
        Ctl<QRadioButton>(d, "optNiz")->click();
        Ctl<QRadioButton>(d, "optEll")->click();
        Ctl<QLineEdit>(d, "txtPuls")->setText(QStringLiteral("0,5"));
        Ctl<QLineEdit>(d, "txtN")->setText(QStringLiteral("7"));
        Ctl<QLineEdit>(d, "txtZat")->setText(QStringLiteral("30"));
        frmGraf *g = View(d);
        QVERIFY(g);
        const filter::DesignPtr design = TestModel().design();
        QVERIFY(design && design->info().response == filter::ResponseType::Elliptic);
        const QImage &image = g->Image().image();
        const int bottom = TestModel().plotState().plotHeight + graph::TopY;
        int touches = 0, lobeColumns = 0;
        bool wasOnBottom = false;
        for (int x = 30; x <= 599; ++x) {
            const QVector<int> rows = redRows(image, x, bottom);
            const bool onBottom = rows.contains(bottom);
            touches += onBottom && !wasOnBottom;
            wasOnBottom = onBottom;
            if (touches > 0 && !rows.isEmpty() && !onBottom) {
                ++lobeColumns;
                const double db = filter::AttenDb(*design, 2 * filter::Pi * ColumnHz(x));
                const double row = graph::ColumnRow(db, TestModel().plotState().plotHeight, 40);
                QVERIFY2(db >= 29.9 && db < 40 && rows.contains(int(row)), qPrintable(QString::number(x)));
            }
        }
        QVERIFY(touches >= 2);
        QVERIFY(lobeColumns > 20);
    }

    // The band rule on its own: the curve ends on the bottom line where it passes the depth,
    // rests while it is beyond, and begins on the bottom line where it comes back.
    void bandRule()
    {
        Canvas c;
        c.resize(QSize(200, 200));
        graph::CurveSpan span;
        span.band = true;
        span.lowPass = true; // not read for a band
        span.rightX = 150;
        span.plotHeight = 160;
        span.depth = 40;
        span.wFrom = 0;
        span.dw = 1; // w is the column − 30
        const int bottom = 185;
        const auto atten = [](double w) { return w < 40 ? 0.0 : w < 60 ? 100.0 : 20.0; };
        graph::DrawCurveColumns(c, span, graph::Attenuation(atten));
        const QImage &image = c.image();
        QCOMPARE(at(image, 30, 25), Red);              // the first column at its value
        QCOMPARE(at(image, 69, 25), Red);              // flat at 0 dB
        QCOMPARE(at(image, 70, bottom), Red);          // ends on the bottom line
        QVERIFY(redRows(image, 80, bottom).isEmpty()); // rests beyond the depth
        QCOMPARE(at(image, 90, bottom), Red);          // begins on it again
        QCOMPARE(at(image, 91, 105), Red);             // 20 dB: half way down
        QCOMPARE(at(image, 150, 105), Red);            // to the last column
        QVERIFY(redRows(image, 151, bottom).isEmpty());
    }
};

GRAPH_TEST_MAIN(tst_BandGraph)

#include "tst_bandgraph.moc"
