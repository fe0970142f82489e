// The graph window with the real main dialog and range window: the handshake, the
// arrangement, the delayed redraw, the cursor and the close sequence.
#include "../common/wiredwindows.h"
#include "app/windowplacement.h"
#include "controls.h"
#include "filter/eseries.h"
#include "filter/ladder.h"
#include "filter/numbers.h"
#include "graph/plot.h"
#include "graphfixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <cmath>

namespace
{
// Drives the graph window through the real main dialog and range window, and checks it by reading
// pixels of its back image, its cursor readouts and the shared test model. Each test case starts
// from init, which enters the default design and shows the dialog. cleanup resets the series, the
// mask and the locale and closes every window, so no case depends on another. view presses the
// dialog's view button and waits for exactly one more redraw. viewAt then fixes a size and draws
// again, so pixel checks have known geometry. The helpers below map columns to frequencies and
// attenuations the way the plot does, so expected values come from the model and not from stored
// pixels.
const QRgb Red = 0xFF0000;
// Compared, like Red, with the alpha byte stripped; the standard-series curve and its readout use
// this colour.
const QRgb Green = 0x008000;

// Masks off the alpha byte so a pixel compares equal to the 24-bit constants above. It reads the
// back image and not a screen grab, so the dotted cursor line drawn over the plot never counts.
QRgb at(const frmGraf *g, int x, int y)
{
    return g->Image().image().pixel(x, y) & 0xFFFFFF;
}

// Scans one column from graph::TopY down to TopY plus plotHeight inclusive, the bottom line, and
// returns at the first red pixel. Rows outside that band, such as the scale labels, are never
// looked at.
bool columnHasRed(const frmGraf *g, int x)
{
    for (int y = graph::TopY; y <= TestModel().plotState().plotHeight + graph::TopY; ++y)
        if (at(g, x, y) == Red)
            return true;
    return false;
}

// Attenuation in dB at a frequency in hertz, passed on as angular frequency 2πf. Order and filter
// type come from the dialog's fields, while the coefficients come from the model's design. After
// the dialog changes, the two can describe different designs.
double attenAt(double hz)
{
    const frmDialog *d = DialogRef::get();
    return filter::AttenDb(2 * filter::Pi * hz, d->Order(), d->LowPass(), TestModel().design()->koef(),
                           TestModel().design()->isInd());
}

// The frequency of a column under the range window's current range.
double columnHz(double x)
{
    // Linear map from column 30 (the from frequency) to rightX (the to frequency); PlotRange must
    // hold a value. Example: 0.5 to 100 kHz with rightX 599 puts column 200 at 500 + 170·99500/569
    // ≈ 30228 Hz.
    const auto r = ParGrafRef::get()->PlotRange().value();
    const double from = filter::FreqHz(r.from, r.fromUnit);
    return from + (x - 30) * (filter::FreqHz(r.to, r.toUnit) - from) / (TestModel().plotState().rightX - 30);
}

void press(frmGraf *g, QPoint p, Qt::MouseButtons held = Qt::LeftButton)
{
    // The event is sent synchronously, so the cursor can be checked on the next line without
    // running the event loop. The changed button is always the left one; held can report more
    // buttons down at the same time.
    QMouseEvent down(QEvent::MouseButtonPress, p, g->mapToGlobal(p), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(g, &down);
}

void move(frmGraf *g, QPoint p, Qt::MouseButtons held)
{
    // A move reports no changed button, so held alone decides whether this drags the cursor or
    // only hovers.
    QMouseEvent m(QEvent::MouseMove, p, g->mapToGlobal(p), Qt::NoButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(g, &m);
}
} // namespace

// Each private slot is one QtTest case; dialog is replaced by init before every case.
class tst_FrmGraf : public QObject
{
    Q_OBJECT

    frmDialog *dialog = nullptr;

    // "Посмотреть АЧХ" as the user presses it, and the plot it brings.
    frmGraf *view()
    {
        // With the graph closed the baseline is zero, so the press that opens the window must
        // bring its count to one.
        const int before = TestModel().graphOpen() ? GrafRef::get()->RedrawCount() : 0;
        Ctl<QPushButton>(dialog, "WievACHButton")->click();
        frmGraf *g = GrafRef::get();
        // qWaitFor runs the event loop until the count is one more or its timeout expires.
        // Returning nullptr lets callers fail on QVERIFY instead of working on a window that never
        // drew.
        if (!QTest::qWaitFor([&] { return g->RedrawCount() == before + 1; }))
            return nullptr;
        return g;
    }

    frmGraf *viewAt(QSize size)
    {
        // A resize alone only arms the delayed redraw, as redrawWaitsForTheLastResize shows, so
        // DrawCurve is called directly to plot at this size at once.
        frmGraf *g = view();
        g->resize(size);
        g->DrawCurve();
        return g;
    }

  private slots:
    void init()
    {
        // Every case starts from a freshly entered default Design. The view button must be
        // enabled, or the click in view would do nothing.
        dialog = EnterDesign(Design());
        dialog->Show();
        QVERIFY(Ctl<QPushButton>(dialog, "WievACHButton")->isEnabled());
    }
    void cleanup()
    {
        // Undoes what the cases change in the shared model (series, mask) and the default locale
        // that pointLocaleCursor switches, then closes every window. The other cases expect
        // Russian number text with a decimal comma.
        TestModel().setSeries(filter::Series::Calculated);
        TestModel().setMask(std::nullopt);
        CloseAll();
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    }

    // Each press of the view button draws exactly once, whether it opens the window or finds it
    // already active. A plain activation draws only while a plot request is pending.
    void viewButtonPlotsOncePerPress()
    {
        frmGraf *g = view();
        QVERIFY(g);
        QVERIFY(TestModel().graphOpen());
        QVERIFY(TestModel().plotState().plotted);
        QVERIFY(!TestModel().plotPending());
        // After the first plot the button shows its refresh caption, and a second press keeps it.
        QCOMPARE(Ctl<QPushButton>(dialog, "WievACHButton")->text(), QStringLiteral("Обновить График"));
        QTRY_VERIFY(g->isActiveWindow());
        // The window is active already: no new activation comes, the press still redraws.
        Ctl<QPushButton>(dialog, "WievACHButton")->click();
        QTRY_COMPARE(g->RedrawCount(), 2);
        QCOMPARE(Ctl<QPushButton>(dialog, "WievACHButton")->text(), QStringLiteral("Обновить График"));
        // The user turning to the window draws nothing.
        dialog->activateWindow();
        QTRY_VERIFY(dialog->isActiveWindow());
        g->activateWindow();
        QTRY_VERIFY(g->isActiveWindow());
        QCOMPARE(g->RedrawCount(), 2);
        // An activation that finds the tag consumes it and draws.
        dialog->activateWindow();
        QTRY_VERIFY(dialog->isActiveWindow());
        // requestPlot sets the pending tag; the next activation of the graph consumes it and draws
        // once.
        TestModel().requestPlot();
        g->activateWindow();
        QTRY_COMPARE(g->RedrawCount(), 3);
        QVERIFY(!TestModel().plotPending());
    }

    // Automatic means the design on the screen: a cut-off changed while the graph was closed
    // is the next plot's range, and so is one changed while it is open and then refreshed.
    void automaticRangeFollowsTheDesign()
    {
        // Reads from, to and the to unit as text, so the comparisons also check the locale's
        // decimal comma.
        const auto shown = [] {
            frmParGraf *range = ParGrafRef::get();
            return QStringList{Ctl<QLineEdit>(range, "txtOt")->text(), Ctl<QLineEdit>(range, "txtDo")->text(),
                               Ctl<QComboBox>(range, "ComboDo")->currentText()};
        };
        frmGraf *g = view();
        QVERIFY(g);
        // For this low-pass design the automatic range runs from one hundredth to twice the
        // cut-off: 50 kHz gives 0,5 to 100 kHz, 30 MHz gives 0,3 to 60 and 7 MHz gives 0,07 to 14.
        QCOMPARE(shown(), (QStringList{"0,5", "100", "кГц"}));
        QVERIFY(g->close());
        Ctl<QLineEdit>(dialog, "txtFgran")->setText(QStringLiteral("30"));
        Ctl<QComboBox>(dialog, "comboxK")->setCurrentIndex(0);
        g = view();
        QVERIFY(g);
        QCOMPARE(shown(), (QStringList{"0,3", "60", "МГц"}));
        QCOMPARE(ParGrafRef::get()->PlotRange()->to, 60.0);
        QCOMPARE(TestModel().graphRange()->to, 60.0);
        // Changed while the graph is open: only the refresh press takes it in, and view waits for
        // that redraw.
        Ctl<QLineEdit>(dialog, "txtFgran")->setText(QStringLiteral("7"));
        QVERIFY(view());
        QCOMPARE(shown(), (QStringList{"0,07", "14", "МГц"}));
    }

    void arrange_data()
    {
        // Screen sizes are in twips and go straight to app::ArrangeGraph.
        QTest::addColumn<QSize>("screen"); // twips
        QTest::addColumn<bool>("rangeShown");
        QTest::newRow("wide screen, range hidden") << QSize(12000, 9000) << false;
        QTest::newRow("wide screen, range shown") << QSize(12000, 9000) << true;
        QTest::newRow("narrower than dialog and range") << QSize(6000, 9000) << true;
    }
    // The dialog goes to the top-left corner and a visible range window to its right at the top; a
    // hidden one stays where it was put. The graph goes below the dialog. Its width is the dialog
    // plus the range window, capped at the screen width (the 6000-twip row), and its height is the
    // screen height less the dialog and 400 twips.
    void arrange()
    {
        QFETCH(QSize, screen);
        QFETCH(bool, rangeShown);
        frmGraf *g = view();
        QVERIFY(g);
        frmParGraf *range = ParGrafRef::get();
        range->setVisible(rangeShown);
        // Both windows are moved off their targets first, so the comparisons prove that
        // ArrangeGraph moved them.
        twips::Move(dialog, 1500, 750);
        twips::Move(range, 300, 300);
        app::ArrangeGraph(screen);
        const int wD = twips::Width(dialog), hD = twips::Height(dialog);
        QCOMPARE(QPoint(twips::Left(dialog), twips::Top(dialog)), QPoint(0, 0));
        QCOMPARE(QPoint(twips::Left(range), twips::Top(range)),
                 rangeShown ? QPoint(wD, 0) : QPoint(300, 300));
        QCOMPARE(QPoint(twips::Left(g), twips::Top(g)), QPoint(0, hD));
        // Its width counts the range window, shown or not.
        const int wSum = wD + twips::Width(range);
        QCOMPARE(g->frameGeometry().width(), twips::ToPixels(std::min(wSum, screen.width())));
        QCOMPARE(g->frameGeometry().height(), twips::ToPixels(screen.height() - hD - 400));
    }

    // At 600×400 rightX is the width minus one, and bottomY 393 is the top row 25 plus the plot
    // height 368.
    void fourHundredPixelsHigh()
    {
        frmGraf *g = viewAt(QSize(600, 400));
        QCOMPARE(TestModel().plotState().rightX, 599);
        QCOMPARE(TestModel().plotState().plotHeight, 368);
        QCOMPARE(TestModel().plotState().bottomY, 393);
        // Chebyshev 1 dB, N 5 over 0.5 to 100 kHz: ripple at the top, ends on the bottom line.
        int last = -1;
        // Finds the last column that holds red; the curve must end on the bottom line somewhere in
        // the right half.
        for (int x = 30; x <= 599; ++x)
            if (columnHasRed(g, x))
                last = x;
        QVERIFY(last > 300 && last < 599);
        QCOMPARE(at(g, last, 393), Red);
        QVERIFY(columnHasRed(g, 30));
        // ColumnRow turns the attenuation at 500 Hz into a row for plot height 368 and depth 40
        // dB, and column 30 must be red there.
        QCOMPARE(at(g, 30, graph::ColumnRow(attenAt(500), 368, 40)), Red);
    }

    // Each resize restarts the Timer1 count instead of drawing. Ten quick resizes give one redraw
    // at the last size, 509×359, so rightX is 508 and LineY2 358, each one less than the size.
    void redrawWaitsForTheLastResize()
    {
        frmGraf *g = view();
        QVERIFY(g);
        const int before = g->RedrawCount();
        for (int i = 0; i < 10; ++i)
            g->resize(500 + i, 350 + i);
        QTRY_COMPARE(g->RedrawCount(), before + 1);
        QVERIFY(!g->Timer1.isActive());
        QCOMPARE(TestModel().plotState().ticks, 0);
        QCOMPARE(TestModel().plotState().rightX, 508);
        QCOMPARE(g->LineY2(), 358);
        // One tick counted, then a resize: the count starts again and nothing is drawn yet.
        QSignalSpy ticks(&g->Timer1, &QTimer::timeout);
        g->resize(520, 370);
        QVERIFY(ticks.wait());
        QCOMPARE(TestModel().plotState().ticks, 1);
        g->resize(530, 380);
        QCOMPARE(TestModel().plotState().ticks, 0);
        QCOMPARE(g->RedrawCount(), before + 1);
        QTRY_COMPARE(g->RedrawCount(), before + 2);
        QVERIFY(!g->Timer1.isActive());
    }

    void noRedrawBeforeThePlotOrWithInvalidInputs()
    {
        // A window loaded but never plotted does not arm the timer when resized.
        frmGraf *g = GrafRef::get(); // loaded, not shown, not plotted
        g->resize(300, 300);
        QVERIFY(!g->Timer1.isActive());
        GrafRef::unload();
        // Runs the deferred deletion now, so the next view gets a new window and not the unloaded
        // one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        g = view();
        QVERIFY(g);
        // An order that is not a number disables the refresh action and keeps a resize from arming
        // the timer. The unchanged LineY2 shows nothing was redrawn.
        Ctl<QLineEdit>(dialog, "txtN")->setText(QStringLiteral("abc"));
        QVERIFY(!Ctl<QAction>(g, "mnuRef")->isEnabled());
        const int y2 = g->LineY2();
        g->resize(g->width() + 20, g->height() + 20);
        QVERIFY(!g->Timer1.isActive());
        QCOMPARE(g->LineY2(), y2);
        Ctl<QLineEdit>(dialog, "txtN")->setText(QStringLiteral("5"));
        QVERIFY(Ctl<QAction>(g, "mnuRef")->isEnabled());
        // Turned invalid while a redraw is pending: the plot stays.
        const int drawn = g->RedrawCount();
        QSignalSpy ticks(&g->Timer1, &QTimer::timeout);
        g->resize(g->width() + 20, g->height());
        Ctl<QLineEdit>(dialog, "txtN")->setText(QStringLiteral("0"));
        QTRY_COMPARE(ticks.count(), 2);
        QVERIFY(!g->Timer1.isActive());
        QCOMPARE(g->RedrawCount(), drawn);
    }

    void popupRefreshes()
    {
        frmGraf *g = view();
        QVERIFY(g);
        // A right-button release opens the mnuForm popup; it is hidden again before the action is
        // triggered directly.
        QTest::mouseRelease(g, Qt::RightButton, Qt::NoModifier, QPoint(200, 100));
        QTRY_VERIFY(Ctl<QMenu>(g, "mnuForm")->isVisible());
        QCOMPARE(Ctl<QAction>(g, "mnuRef")->text(), QStringLiteral("Обновить"));
        Ctl<QMenu>(g, "mnuForm")->hide();
        Ctl<QLineEdit>(dialog, "txtN")->setText(QStringLiteral("3")); // takes effect by the recalculation
        // Triggering refresh recalculates and redraws synchronously, so the count is 2 with no
        // wait.
        Ctl<QAction>(g, "mnuRef")->trigger();
        QCOMPARE(g->RedrawCount(), 2);
        QCOMPARE(TestModel().design()->koef().size(), size_t(5));
    }

    void cursorAfterThePlot()
    {
        // After a plot the cursor stands at the cut-off, 50 kHz shown in kHz, column 30 +
        // 569·49500/99500 ≈ 313.07. The line runs from row 25 to 399, the window's last row.
        frmGraf *g = viewAt(QSize(600, 400));
        QCOMPARE(Ctl<QLineEdit>(g, "Text_F")->text(), QStringLiteral("50"));
        QCOMPARE(Ctl<QComboBox>(g, "ComboK")->currentText(), QStringLiteral("кГц"));
        // 50 kHz over 0.5 to 100 kHz.
        QCOMPARE(g->LineX(), 30 + 569 * (50000.0 - 500) / (100000 - 500));
        QCOMPARE(Ctl<QLabel>(g, "Label3")->text(),
                 QStringLiteral("-1 дБ")); // 1.0001 dB of ripple at the cut-off
        QCOMPARE(g->LineY1(), 25);
        QCOMPARE(g->LineY2(), 399);
    }

    // The mask an order was chosen for, in its own colour under the curve: the pass band's
    // ceiling to its edge and that edge down to the bottom, the stop band's floor from its
    // edge on and that edge up to 0 dB; nothing without a mask or with one of another type.
    void maskIsDrawnInItsColour()
    {
        frmGraf *g = viewAt(QSize(600, 400));
        const QRgb mask = graph::MaskColour.rgb() & 0xFFFFFF;
        const int bottom = TestModel().plotState().plotHeight + graph::TopY;
        // Counts mask-coloured pixels in an inclusive rectangle of the back image.
        const auto count = [&](int x0, int x1, int y0, int y1) {
            int n = 0;
            for (int x = x0; x <= x1; ++x)
                for (int y = y0; y <= y1; ++y)
                    n += at(g, x, y) == mask;
            return n;
        };
        const auto everywhere = [&] { return count(0, 599, 0, 399); };
        QCOMPARE(everywhere(), 0);
        // 1 dB to 50 kHz, 30 dB from 80 kHz, over 0.5 to 100 kHz and 40 dB
        filter::Mask m;
        m.passLossDb = 1;
        m.stopLossDb = 30;
        m.passHz = 50e3;
        m.stopHz = 80e3;
        TestModel().setMask(m);
        // The same linear maps as the plot: 50 kHz gives column round(313.07) = 313 and 80 kHz
        // round(484.63) = 485. Rows scale the plot height by dB over the 40 dB depth, so 1 dB is
        // TopY + round(9.2) = TopY + 9.
        const auto column = [](double hz) {
            return int(std::lround(30 + 569 * (hz - 500) / (100000 - 500)));
        };
        const auto row = [&](double db) {
            return int(std::lround(graph::TopY + (bottom - graph::TopY) * db / 40));
        };
        const int passEdge = column(50e3), stopEdge = column(80e3);
        // Each threshold is a third of its run because the mask is dashed and the curve covers
        // part of it.
        QVERIFY(count(31, passEdge, row(1), row(1)) > (passEdge - 31) / 3); // dashes, the curve over some
        // Between the two edges, two columns clear of each, no mask pixel at all.
        QCOMPARE(count(passEdge + 2, stopEdge - 2, graph::TopY, bottom), 0);
        QVERIFY(count(passEdge, passEdge, row(1) + 1, bottom) > (bottom - row(1)) / 3);
        QVERIFY(count(stopEdge, stopEdge, graph::TopY, row(30)) > (row(30) - graph::TopY) / 3);
        QVERIFY(count(stopEdge, 599, row(30), row(30)) > (599 - stopEdge) / 3);
        // Nothing left of column 30 and nothing below the bottom row.
        QCOMPARE(count(0, 29, 0, 399) + count(0, 599, bottom + 1, 399), 0); // within the plot
        // A high-pass mask on this low-pass design draws nothing.
        m.type = filter::FilterType::HighPass;
        TestModel().setMask(m);
        QCOMPARE(everywhere(), 0);
        TestModel().setMask(std::nullopt);
        QCOMPARE(everywhere(), 0);
    }

    void dragShowsThreeDecimalsOfTheUnit()
    {
        frmGraf *g = viewAt(QSize(600, 400));
        Ctl<QComboBox>(g, "ComboK")->setCurrentIndex(0); // MHz
        press(g, QPoint(200, 100));
        QCOMPARE(g->LineX(), 200.0);
        // Column 200 is about 30228 Hz, which rounds to 0,030 MHz at three decimals and shows as
        // "0,03".
        const double mhz = filter::RoundDecimals(columnHz(200) / 1e6, 3);
        QCOMPARE(Ctl<QLineEdit>(g, "Text_F")->text(), filter::NumberText(mhz));
        QCOMPARE(Ctl<QLineEdit>(g, "Text_F")->text(), QStringLiteral("0,03"));
        // K belongs to the frequency as shown.
        QCOMPARE(Ctl<QLabel>(g, "Label3")->text(),
                 filter::NumberText(-filter::RoundDecimals(attenAt(mhz * 1e6), 3) + 0.0) +
                     QStringLiteral(" дБ"));
        move(g, QPoint(450, 150), Qt::LeftButton);
        QCOMPARE(g->LineX(), 450.0);
        // A pointer past the window clamps the line to rightX 599, the top of the range, 100 kHz =
        // 0,1 MHz.
        move(g, QPoint(5000, 150), Qt::LeftButton); // held at the right end
        QCOMPARE(g->LineX(), 599.0);
        QCOMPARE(Ctl<QLineEdit>(g, "Text_F")->text(), QStringLiteral("0,1"));
        QVERIFY(Ctl<QLabel>(g, "Label3")->text().startsWith(u'-')); // attenuating: K below 0
    }

    void pointLocaleCursor()
    {
        // With an English locale the same values use a point: the cut-off shows as 0.05 MHz, the
        // drag as 0.03, and 0.075 MHz typed is 75 kHz. The results are read first and compared
        // only after the locale is back.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        frmGraf *g = viewAt(QSize(600, 400));
        Ctl<QComboBox>(g, "ComboK")->setCurrentIndex(0);
        const QString shown = Ctl<QLineEdit>(g, "Text_F")->text();
        press(g, QPoint(200, 100));
        const QString dragged = Ctl<QLineEdit>(g, "Text_F")->text();
        Ctl<QLineEdit>(g, "Text_F")->setText(QStringLiteral("0.075"));
        QTest::keyClick(Ctl<QLineEdit>(g, "Text_F"), Qt::Key_Return);
        const double x = g->LineX();
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        QCOMPARE(shown, QStringLiteral("0.05"));
        QCOMPARE(dragged, QStringLiteral("0.03"));
        QCOMPARE(x, 30 + 569 * (75000.0 - 500) / 99500);
    }

    void pressesThatDoNotMoveTheCursor_data()
    {
        // Positions are window pixels; held is stored as an int and cast back to button flags.
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("held");
        QTest::newRow("above row 25") << QPoint(300, 20) << int(Qt::LeftButton);
        QTest::newRow("left of column 30") << QPoint(20, 200) << int(Qt::LeftButton);
        QTest::newRow("left and right held") << QPoint(300, 200) << int(Qt::LeftButton | Qt::RightButton);
    }
    void pressesThatDoNotMoveTheCursor()
    {
        QFETCH(QPoint, at);
        QFETCH(int, held);
        frmGraf *g = viewAt(QSize(600, 400));
        const double x = g->LineX();
        const QString text = Ctl<QLineEdit>(g, "Text_F")->text();
        // The left-only rows use a press. The two-button row is sent as a move with both held,
        // since press always reports the left button as the one that changed.
        if (held == Qt::LeftButton)
            press(g, at);
        else
            move(g, at, Qt::MouseButtons(held));
        QCOMPARE(g->LineX(), x);
        QCOMPARE(Ctl<QLineEdit>(g, "Text_F")->text(), text);
    }

    void pointerNearTheLine()
    {
        frmGraf *g = viewAt(QSize(600, 400));
        const int x = int(g->LineX());
        // Two pixels off the line gives the horizontal-resize cursor and four pixels off gives the
        // arrow.
        move(g, QPoint(x + 2, 200), Qt::NoButton);
        QCOMPARE(g->cursor().shape(), Qt::SizeHorCursor);
        move(g, QPoint(x + 4, 200), Qt::NoButton);
        QCOMPARE(g->cursor().shape(), Qt::ArrowCursor);
    }

    void typedFrequency_data()
    {
        // Frequencies are typed in kHz, the unit shown after a plot.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("column");
        QTest::newRow("150 kHz beyond the range: right end") << "150" << 599.0;
        // 75 kHz lands at 30 + 569·74500/99500 ≈ 456.03; values outside the range clamp the line
        // to either end.
        QTest::newRow("75 kHz inside") << "75" << 30 + 569 * (75000.0 - 500) / 99500;
        QTest::newRow("0,1 kHz below: left end") << "0,1" << 30.0;
    }
    void typedFrequency()
    {
        QFETCH(QString, typed);
        QFETCH(double, column);
        frmGraf *g = viewAt(QSize(600, 400));
        Ctl<QLineEdit>(g, "Text_F")->setText(typed);
        QTest::keyClick(Ctl<QLineEdit>(g, "Text_F"), Qt::Key_Return);
        QCOMPARE(g->LineX(), column);
        QCOMPARE(Ctl<QLineEdit>(g, "Text_F")->text(), typed);
        // K follows the typed frequency even when the line is clamped, so 150 kHz is read at 150
        // kHz, not at 100.
        const double hz = filter::LocaleNumber(typed).value() * 1000;
        QCOMPARE(Ctl<QLabel>(g, "Label3")->text(),
                 filter::NumberText(-filter::RoundDecimals(attenAt(hz), 3) + 0.0) + QStringLiteral(" дБ"));
    }

    // Unit changes convert the stored unrounded value, not the text shown. 150,0004 kHz becomes
    // 150000,4 Hz and 0,1500004 MHz, more than the three decimals a drag shows, and comes back
    // exactly; the line and K stay put.
    void unitChangeConvertsUnrounded()
    {
        frmGraf *g = viewAt(QSize(600, 400));
        Ctl<QLineEdit>(g, "Text_F")->setText(QStringLiteral("150,0004"));
        QTest::keyClick(Ctl<QLineEdit>(g, "Text_F"), Qt::Key_Return);
        const double x = g->LineX();
        const QString k = Ctl<QLabel>(g, "Label3")->text();
        Ctl<QComboBox>(g, "ComboK")->setCurrentIndex(2); // Hz
        QCOMPARE(Ctl<QLineEdit>(g, "Text_F")->text(), QStringLiteral("150000,4"));
        Ctl<QComboBox>(g, "ComboK")->setCurrentIndex(0); // MHz
        QCOMPARE(Ctl<QLineEdit>(g, "Text_F")->text(), QStringLiteral("0,1500004"));
        Ctl<QComboBox>(g, "ComboK")->setCurrentIndex(1);
        QCOMPARE(Ctl<QLineEdit>(g, "Text_F")->text(), QStringLiteral("150,0004"));
        QCOMPARE(g->LineX(), x);
        QCOMPARE(Ctl<QLabel>(g, "Label3")->text(), k);
    }

    void unitPickedByTheUserMovesTheFocus()
    {
        frmGraf *g = view();
        QVERIFY(g);
        // Focus is only reported once the graph window is active, so the case waits for that
        // first.
        QTRY_VERIFY(g->isActiveWindow());
        Ctl<QComboBox>(g, "ComboK")->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), Ctl<QComboBox>(g, "ComboK"));
        // Choosing a unit moves the focus on to the frequency field.
        Ctl<QComboBox>(g, "ComboK")->setCurrentIndex(2);
        QCOMPARE(QApplication::focusWidget(), Ctl<QLineEdit>(g, "Text_F"));
    }

    void mirroredRange()
    {
        // A manual range from 100 down to 0,5 kHz, plotted through sub_Raschet without the view
        // button.
        frmParGraf *range = ParGrafRef::get();
        Ctl<QCheckBox>(range, "CheckAuto")->setChecked(false);
        Ctl<QLineEdit>(range, "txtOt")->setText(QStringLiteral("100"));
        Ctl<QLineEdit>(range, "txtDo")->setText(QStringLiteral("0,5"));
        frmGraf *g = GrafRef::get();
        dialog->sub_Raschet();
        g->resize(600, 400);
        g->DrawCurve();
        // The frequency falls to the right: a low-pass curve that starts beyond the depth is
        // one point at the left end of the bottom line; the cursor maps the same way.
        QCOMPARE(at(g, 30, 393), Red);
        for (int x = 31; x <= 599; ++x)
            QVERIFY(!columnHasRed(g, x));
        // Mirrored, 50 kHz sits at 30 + 569·(−50000)/(−99500) ≈ 315.93. Typing 90 kHz gives about
        // 87.2, left of column 100.
        QCOMPARE(g->LineX(), 30 + 569 * (50000.0 - 100000) / (500 - 100000));
        Ctl<QLineEdit>(g, "Text_F")->setText(QStringLiteral("90"));
        QTest::keyClick(Ctl<QLineEdit>(g, "Text_F"), Qt::Key_Return);
        QVERIFY(g->LineX() < 100);
    }

    // The graph plots the range the model holds: one set there alone is the next plot's, and a
    // unit changed alone in the range window reaches the model (and so the SPICE sweep) too.
    void plotsTheModelsRange()
    {
        // A range set in the model alone is what the next DrawCurve plots: the same pixels and
        // cursor column as mirroredRange.
        frmGraf *g = viewAt(QSize(600, 400));
        QVERIFY(g);
        TestModel().setGraphRange(model::FrequencyRange{100, 1, 0.5, 1}, false);
        g->DrawCurve();
        QCOMPARE(at(g, 30, 393), Red);
        for (int x = 31; x <= 599; ++x)
            QVERIFY(!columnHasRed(g, x));
        QCOMPARE(g->LineX(), 30 + 569 * (50000.0 - 100000) / (500 - 100000));

        frmParGraf *range = ParGrafRef::get();
        Ctl<QCheckBox>(range, "CheckAuto")->setChecked(false);
        // With automatic unticked, a unit change alone reaches the model. The cursor at 50 kHz
        // over 0,5 kHz to 100 MHz moves to about column 30.28.
        Ctl<QComboBox>(range, "ComboDo")->setCurrentIndex(0); // 0,5 kHz to 100 MHz
        QCOMPARE(TestModel().graphRange()->toUnit, int16_t(0));
        g->DrawCurve();
        QCOMPARE(g->LineX(), 30 + 569 * (50000.0 - 500) / (100e6 - 500));
    }

    void cursorLineIsDottedAndInverted()
    {
        frmGraf *g = viewAt(QSize(600, 400));
        const int x = int(g->LineX());
        // grab renders the widget with the cursor overlay, while Image holds the plot alone, so
        // the two differ only where the line is drawn.
        const QImage shot = g->grab().toImage();
        const QImage &image = g->Image().image();
        int inverted = 0;
        // Rows 25 to 398 are 374 rows. Every other row from 25 is the back image XORed with white,
        // 187 in all, and the rest show the image unchanged.
        for (int y = 25; y < 399; ++y) {
            const QRgb under = image.pixel(x, y) & 0xFFFFFF;
            const QRgb shown = shot.pixel(x, y) & 0xFFFFFF;
            if ((y - 25) % 2 == 0) {
                QCOMPARE(shown, under ^ 0xFFFFFF);
                ++inverted;
            } else {
                QCOMPARE(shown, under);
            }
        }
        QVERIFY(inverted > 150);
        // The column beside the line is untouched.
        QCOMPARE(shot.pixel(x + 1, 200) & 0xFFFFFF, image.pixel(x + 1, 200) & 0xFFFFFF);
    }

    void closingRestoresCaptionAndRange()
    {
        frmGraf *g = view();
        QVERIFY(g);
        frmParGraf *range = ParGrafRef::get();
        QVERIFY(!range->isVisible());
        // While the graph is open, a new cut-off does not reach the range window.
        Ctl<QLineEdit>(dialog, "txtFgran")->setText(QStringLiteral("20"));
        QCOMPARE(Ctl<QLineEdit>(range, "txtDo")->text(),
                 QStringLiteral("100")); // not before the graph closes
        // Closing resets the model's open and plotted flags and the button caption, and rebuilds
        // the range from the cut-off: 20 gives 0,2 to 40. The range window stays hidden.
        QVERIFY(g->close());
        QVERIFY(!TestModel().graphOpen());
        QVERIFY(!TestModel().plotState().plotted);
        QCOMPARE(Ctl<QPushButton>(dialog, "WievACHButton")->text(), QStringLiteral("Посмотреть АЧХ"));
        QCOMPARE(Ctl<QLineEdit>(range, "txtOt")->text(), QStringLiteral("0,2"));
        QCOMPARE(Ctl<QLineEdit>(range, "txtDo")->text(), QStringLiteral("40"));
        QVERIFY(!range->isVisible());
        // A cut-off that is not a number when it closes keeps the last range.
        g = view();
        QVERIFY(g);
        // A cut-off that is not a number leaves the range of the previous close, 40.
        Ctl<QLineEdit>(dialog, "txtFgran")->setText(QStringLiteral("abc"));
        QVERIFY(g->close());
        QCOMPARE(Ctl<QLineEdit>(range, "txtDo")->text(), QStringLiteral("40"));
    }

    // Inputs the plot cannot be drawn from: no crash, a message or a sane picture.
    void openPoints_data()
    {
        // Each row sets depth, from and to in the range window, the window width, and whether
        // column 30 should hold red.
        QTest::addColumn<QString>("depth");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("curve");
        QTest::newRow("depth not a number") << "abc"
                                            << "0,5"
                                            << "100" << 600 << false;
        QTest::newRow("depth 0") << "0"
                                 << "0,5"
                                 << "100" << 600 << false;
        QTest::newRow("depth below 0") << "-5"
                                       << "0,5"
                                       << "100" << 600 << false;
        QTest::newRow("from not a number") << "40"
                                           << "x"
                                           << "100" << 600 << false;
        QTest::newRow("from equals to") << "40"
                                        << "50"
                                        << "50" << 600 << true;
        QTest::newRow("RightX 30") << "40"
                                   << "0,5"
                                   << "100" << 31 << true;
        QTest::newRow("too short for a division") << "40"
                                                  << "0,5"
                                                  << "100" << 600 << false;
        QTest::newRow("scale labels from 1000") << "5000"
                                                << "0,5"
                                                << "100" << 600 << true;
        QTest::newRow("small depth, rows beyond 16 bits") << "0,001"
                                                          << "0,5"
                                                          << "100" << 600 << true;
    }
    void openPoints()
    {
        QFETCH(QString, depth);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, width);
        QFETCH(bool, curve);
        frmGraf *g = view();
        QVERIFY(g);
        frmParGraf *range = ParGrafRef::get();
        Ctl<QCheckBox>(range, "CheckAuto")->setChecked(false);
        Ctl<QLineEdit>(range, "txtGlub")->setText(depth);
        Ctl<QLineEdit>(range, "txtOt")->setText(from);
        Ctl<QLineEdit>(range, "txtDo")->setText(to);
        // Only the row tagged "too short for a division" starts with a lower-case t; it gets a
        // 40-pixel height, every other row 400.
        g->resize(width, QString::fromUtf8(QTest::currentDataTag()).startsWith(u't') ? 40 : 400);
        g->DrawCurve();
        QCOMPARE(columnHasRed(g, 30), curve);
        // The line stays between column 30 and rightX, or at 30 when rightX is below it.
        QVERIFY(g->LineX() >= 30 && g->LineX() <= std::max<int>(30, TestModel().plotState().rightX));
        QVERIFY(Ctl<QLabel>(g, "Label3")->text().endsWith(QStringLiteral("дБ")));
        // Any black pixel in rows 25 to 39, columns 30 to 199, counts as the message; a window
        // under 46 pixels high is let off.
        if (!curve) { // the plot area says why, in black
            bool text = false;
            for (int y = 25; y < 40 && !text; ++y)
                for (int x = 30; x < 200 && !text; ++x)
                    text = at(g, x, y) == 0;
            QVERIFY(text || g->height() < 46);
        }
    }

    void highPassFromZeroHertz()
    {
        Design d;
        d.lowPass = false;
        d.cutoff = QStringLiteral("0,04"); // automatic range from 0
        dialog = EnterDesign(d);
        CloseAll(); // the range window loads again with the new cut-off
        dialog = EnterDesign(d);
        dialog->Show();
        frmGraf *g = view();
        QVERIFY(g);
        QCOMPARE(Ctl<QLineEdit>(ParGrafRef::get(), "txtOt")->text(), QStringLiteral("0"));
        g->resize(600, 400);
        g->DrawCurve();
        // Column 30 is 0 Hz, where a high-pass passes nothing, so no red there; the curve is red
        // at the right end.
        QVERIFY(!columnHasRed(g, 30)); // no power at 0 Hz: the curve starts further right
        QVERIFY(columnHasRed(g, 599));
        Ctl<QLineEdit>(g, "Text_F")->setText(QStringLiteral("0"));
        QTest::keyClick(Ctl<QLineEdit>(g, "Text_F"), Qt::Key_Return);
        // Typed 0 puts the line at column 30, and K shows minus infinity.
        QCOMPARE(g->LineX(), 30.0);
        QCOMPARE(Ctl<QLabel>(g, "Label3")->text(), QStringLiteral("-∞ дБ"));
    }

    void cursorTextThatIsNotANumber()
    {
        frmGraf *g = viewAt(QSize(600, 400));
        // Text that is not a number leaves the line, blanks K to its bare unit, and survives a
        // unit change and a redraw unchanged.
        const double x = g->LineX();
        Ctl<QLineEdit>(g, "Text_F")->setText(QStringLiteral("abc"));
        QTest::keyClick(Ctl<QLineEdit>(g, "Text_F"), Qt::Key_Return);
        QCOMPARE(g->LineX(), x);
        QCOMPARE(Ctl<QLabel>(g, "Label3")->text(), QStringLiteral("дБ"));
        Ctl<QComboBox>(g, "ComboK")->setCurrentIndex(2);
        QCOMPARE(Ctl<QLineEdit>(g, "Text_F")->text(), QStringLiteral("abc"));
        g->DrawCurve();
        QCOMPARE(g->LineX(), x);
    }

    // The dialog no longer shows the design the arrays hold: K is not computed from a mix.
    void designChangedAfterThePlot_data()
    {
        QTest::addColumn<bool>("highPass");
        QTest::newRow("order") << false;
        QTest::newRow("filter type") << true;
    }
    void designChangedAfterThePlot()
    {
        // After the plot, the dialog's order or filter type changes while the coefficients keep
        // the old design; K then shows only its unit.
        QFETCH(bool, highPass);
        frmGraf *g = viewAt(QSize(600, 400));
        if (highPass)
            Ctl<QRadioButton>(dialog, "optVerh")->setChecked(true); // arrays still hold the low-pass design
        else
            Ctl<QLineEdit>(dialog, "txtN")->setText(QStringLiteral("40")); // arrays still hold N = 5
        Ctl<QLineEdit>(g, "Text_F")->setText(QStringLiteral("60"));
        QTest::keyClick(Ctl<QLineEdit>(g, "Text_F"), Qt::Key_Return);
        QCOMPARE(Ctl<QLabel>(g, "Label3")->text(), QStringLiteral("дБ"));
    }

    // A standard series chosen while the plot is shown: the standard-value ladder in dark
    // green under the red curve, which keeps every pixel, and its K beside the other.
    void standardSeriesCurve()
    {
        // The label for the standard series is hidden while the calculated values are shown.
        frmGraf *g = viewAt(QSize(600, 400));
        QVERIFY(!Ctl<QLabel>(g, "LabelStd")->isVisible());
        // A separate copy of the plot, kept as the reference for both comparisons below.
        const QImage calculated = g->Image().image().copy();
        const QString k = Ctl<QLabel>(g, "Label3")->text();
        // Setting the series redraws at once: the image read right after already holds the green
        // curve.
        TestModel().setSeries(filter::Series::E12);
        const QImage both = g->Image().image();
        int green = 0;
        for (int y = 0; y < both.height(); ++y)
            for (int x = 0; x < both.width(); ++x) {
                const QRgb before = calculated.pixel(x, y) & 0xFFFFFF, now = both.pixel(x, y) & 0xFFFFFF;
                // Every red pixel stays red, any other pixel is either new green or as before, and
                // more than 50 turn green.
                if (before == Red)
                    QCOMPARE(now, Red);
                else if (now == Green)
                    ++green;
                else
                    QCOMPARE(now, before);
            }
        QVERIFY2(green > 50, qPrintable(QString::number(green)));

        // The green curve is the rounded ladder's attenuation.
        const auto standard = filter::StandardDesign(*TestModel().design(), filter::Series::E12);
        QVERIFY(standard);
        const auto attenE12 = [&](double hz) {
            return filter::AttenDb(2 * filter::Pi * hz, standard->order(), standard->lowPass(),
                                   standard->koef(), standard->isInd());
        };
        int checked = 0;
        // Samples columns 40, 77, 114 and on until the curve leaves the plot. A row one off either
        // way is accepted, and red counts because the red curve is drawn over the green.
        for (int x = 40; x < TestModel().plotState().rightX; x += 37) {
            const double row =
                graph::ColumnRow(attenE12(columnHz(x)), TestModel().plotState().plotHeight, 40);
            if (row > TestModel().plotState().plotHeight + graph::TopY)
                break;
            bool onCurve = false;
            for (int dy = -1; dy <= 1; ++dy)
                onCurve = onCurve || at(g, x, int(row) + dy) == Green || at(g, x, int(row) + dy) == Red;
            QVERIFY2(onCurve, qPrintable(QStringLiteral("column %1").arg(x)));
            ++checked;
        }
        QVERIFY(checked >= 5);

        // The second readout: the rounded ladder's K at the cursor, 50 kHz; the first stays.
        QVERIFY(Ctl<QLabel>(g, "LabelStd")->isVisible());
        QCOMPARE(Ctl<QLabel>(g, "Label3")->text(), k);
        const double a = attenE12(50000);
        QCOMPARE(Ctl<QLabel>(g, "LabelStd")->text(),
                 QStringLiteral("E12: ") + filter::NumberText(-filter::RoundDecimals(a, 3) + 0.0) +
                     QStringLiteral(" дБ"));
        QVERIFY(Ctl<QLabel>(g, "LabelStd")->text() != QStringLiteral("E12: ") + k);
        QCOMPARE(Ctl<QLabel>(g, "LabelStd")->palette().color(QPalette::WindowText), QColor(Green));
        // it follows the cursor
        Ctl<QLineEdit>(g, "Text_F")->setText(QStringLiteral("60"));
        QTest::keyClick(Ctl<QLineEdit>(g, "Text_F"), Qt::Key_Return);
        QCOMPARE(Ctl<QLabel>(g, "LabelStd")->text(),
                 QStringLiteral("E12: ") +
                     filter::NumberText(-filter::RoundDecimals(attenE12(60000), 3) + 0.0) +
                     QStringLiteral(" дБ"));

        // Back to the calculated values: the plot of before, pixel for pixel.
        TestModel().setSeries(filter::Series::Calculated);
        Ctl<QLineEdit>(g, "Text_F")->setText(QStringLiteral("50"));
        QTest::keyClick(Ctl<QLineEdit>(g, "Text_F"), Qt::Key_Return);
        QVERIFY(!Ctl<QLabel>(g, "LabelStd")->isVisible());
        QCOMPARE(g->Image().image(), calculated);
    }

    // The standard readout follows the same rule as K: nothing from a mix of two designs.
    void standardReadoutAfterTheDesignChanged()
    {
        // The same rule for the standard readout: after the order changes, Return blanks both
        // labels, and the standard one keeps its series prefix.
        frmGraf *g = viewAt(QSize(600, 400));
        TestModel().setSeries(filter::Series::E6);
        Ctl<QLineEdit>(dialog, "txtN")->setText(QStringLiteral("40"));
        QTest::keyClick(Ctl<QLineEdit>(g, "Text_F"), Qt::Key_Return);
        QCOMPARE(Ctl<QLabel>(g, "Label3")->text(), QStringLiteral("дБ"));
        QCOMPARE(Ctl<QLabel>(g, "LabelStd")->text(), QStringLiteral("E6: дБ"));
    }
};

GRAPH_TEST_MAIN(tst_FrmGraf)
#include "tst_frmgraf.moc"
