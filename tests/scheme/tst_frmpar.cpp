// The component values window on the offscreen platform: sizing, scrolling, the menu, the
// unload rule, and the drawn pixels of its persistent image.
#include "../common/wiredwindows.h"
#include "controls.h"
#include "dialog/frmdialog.h"
#include "filter/eseries.h"
#include "platform/appfont.h"
#include "platform/twips.h"
#include "scheme/frmpar.h"
#include "schemefixture.h"

#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

namespace
{

// Pixels are compared with these exact RGB values, so any grey or blended pixel counts as neither
// black nor white, and the all-pixels check in labelsAreBlackOnWhite depends on that.
const QRgb Black = qRgb(0, 0, 0);
const QRgb White = qRgb(255, 255, 255);

using schemetest::Design;

// Design is brace-built as {lowPass, inductorFirst, n, flag}. The flag is true in the cases the
// tests' comments call Chebyshev and false in the one they call Butterworth. Only
// survivesTheFocusOfTheClickThatOpenedIt passes activate as false.
frmPar *open(const Design &d, bool activate = true)
{
    return schemetest::OpenValuesWindow(d, activate);
}

// Takes schematic coordinates (the units of SchemeWidth and RailY) and maps them through the
// canvas's toPixel into its persistent image. After scrolling, the same schematic point lands on
// another pixel, which widerThanTheScreenScrolls relies on when it checks dots near x=1210.
QRgb at(const frmPar *par, double x, double y)
{
    const QPoint p = par->canvas().toPixel(x, y);
    return par->canvas().image().pixel(p);
}

// Needs all nine pixels of the 3×3 block centred on (x, y) to be black. A line one pixel wide
// covers at most three of them, so a plain wire passing through fails where a filled junction dot
// passes.
bool dotAt(const frmPar *par, int x, int y)
{
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (at(par, x + dx, y + dy) != Black)
                return false;
    return true;
}

// Both ranges include their ends, so (39, 41, 49, 51) tests nine points. A reversed range counts
// nothing and returns 0.
int blackIn(const frmPar *par, int x1, int x2, int y1, int y2)
{
    int count = 0;
    for (int x = x1; x <= x2; ++x)
        for (int y = y1; y <= y2; ++y)
            count += at(par, x, y) == Black;
    return count;
}

} // namespace

// Each test opens its own values window through open. cleanup runs after every test function,
// failed or not, so each test starts with no window and with the calculated series.
class TestFrmPar : public QObject
{
    Q_OBJECT
    QTemporaryDir m_home;

  private slots:
    // Test mode keeps QStandardPaths off the real user locations. The Russian default locale gives
    // the comma decimals expected below, such as "530,5 µH". The main dialog must be shown and
    // focused first, because the values window places itself under it and unloads when the dialog
    // is activated.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QLocale::setDefault(QLocale(QLocale::Russian));
        ApplyApplicationFont(*qApp);
        DialogRef::get()->Show();
        QTRY_COMPARE(QGuiApplication::focusWindow(), DialogRef::get()->windowHandle());
    }
    // The series is reset before unloading because a window opened later starts with the chosen
    // series, as standardSeriesSubmenu shows. Unloading is not assumed to be immediate, so
    // loaded() is polled.
    void cleanup()
    {
        TestModel().setSeries(filter::Series::Calculated);
        ParRef::unload();
        QTRY_VERIFY(!ParRef::loaded());
    }

    // For low-pass L first, the width is the port end plus 35. For N=10 the port ends at 335,
    // giving 370. For N=40 it ends at 1235, giving the 1270 of widerThanTheScreenScrolls.
    void sizedToTheSchematic_data()
    {
        QTest::addColumn<bool>("lowPass");
        QTest::addColumn<bool>("inductorFirst");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("width");
        QTest::newRow("low-pass L first N=10") << true << true << 10 << 370;
        QTest::newRow("low-pass C first N=5") << true << false << 5 << 215;
        QTest::newRow("high-pass C first N=5") << false << false << 5 << 203;
        QTest::newRow("high-pass L first N=4") << false << true << 4 << 167;
    }
    void sizedToTheSchematic()
    {
        QFETCH(bool, lowPass);
        QFETCH(bool, inductorFirst);
        QFETCH(int, n);
        QFETCH(int, width);
        frmPar *par = open({lowPass, inductorFirst, n, false});
        QCOMPARE(par->windowTitle(), QStringLiteral("Номиналы"));
        // The window is exactly as wide as the schematic here, which is why the horizontal bar
        // stays hidden two checks below.
        QCOMPARE(par->SchemeWidth, float(width));
        QCOMPARE(par->width(), width);
        QCOMPARE(twips::Height(par), 1995);
        // This only holds when the frame adds the same total thickness on both axes.
        QCOMPARE(par->frameGeometry().width() - par->width(), par->frameGeometry().height() - par->height());
        QCOMPARE(par->RailY, int16_t(70));
        QVERIFY(!Ctl<QScrollBar>(par, "HScroll1")->isVisible());
        // The scale runs from 0 to width - 1: a 370-pixel client spans 369 units, so one schematic
        // unit is one pixel.
        QCOMPARE(par->canvas().scaleWidth(), double(width - 1));
        QCOMPARE(par->canvas().size(), par->size());
        const frmDialog *dialog = DialogRef::get();
        // Compared in twips: the values window's top edge sits exactly on the bottom edge of the
        // main dialog.
        QCOMPARE(twips::Top(par), twips::Top(dialog) + twips::Height(dialog));
    }

    void widerThanTheScreenScrolls()
    {
        // N=40 gives 1270 units, wider than the offscreen screen, so the window is clamped to the
        // screen width, gains HScroll1 and moves the rail down to 87.
        frmPar *par = open({true, true, 40, false});
        QCOMPARE(par->SchemeWidth, 1270.f);
        const int screen = twips::ToPixels(twips::ScreenSize().width());
        // If the screen were wider, no bar would appear and the remaining checks would mean
        // nothing, so the test fails with this message instead.
        QVERIFY2(screen < 1270, "the test needs a screen narrower than the schematic");
        QCOMPARE(par->frameGeometry().width(), screen);
        QVERIFY(Ctl<QScrollBar>(par, "HScroll1")->isVisible());
        QCOMPARE(par->RailY, int16_t(87));
        const int frameHeight = par->frameGeometry().height() - par->height();
        // The drawing area keeps a 133-pixel outer height. The 17-pixel bar is added below it,
        // starting at y = 133 - frameHeight.
        QCOMPARE(par->height(), 133 - frameHeight + 17); // taller by the bar
        QCOMPARE(Ctl<QScrollBar>(par, "HScroll1")->geometry(), QRect(0, 133 - frameHeight, par->width(), 17));
        const double scaleWidth = par->width() - 1;
        // One bar step is 60 units, and the overhang is rounded up by the +0.5. With a 1024-pixel
        // client, scaleWidth is 1023, so (1270 - 1023) / 60 = 4.12, plus 0.5 gives 4.62, which
        // rounds to 5.
        const int max = int(std::nearbyint((1270.f - float(scaleWidth)) / 60 + 0.5f));
        QCOMPARE(int(par->ScrollMax()), max);
        QCOMPARE(Ctl<QScrollBar>(par, "HScroll1")->maximum(), max);
        // Every intermediate value shifts by exactly 60 units. The last value instead pins the
        // right edge at 1270, because 60 × max can pass the overhang (300 > 247 in the example
        // above).
        for (int v = 1; v < max; ++v) {
            Ctl<QScrollBar>(par, "HScroll1")->setValue(v);
            QCOMPARE(par->canvas().scaleLeft(), 60.0 * v);
        }
        Ctl<QScrollBar>(par, "HScroll1")->setValue(max);
        QCOMPARE(par->canvas().scaleLeft() + par->canvas().scaleWidth(), 1270.0);
        // the right end: the last inductor's dot at 10 + 20 * 60 and the port's end
        QVERIFY(dotAt(par, 1210, 87));
        QVERIFY(dotAt(par, 1235, 87 - 61));
    }

    void inputLabel()
    {
        // With the flag set, N=4 shows the red bold label at (0, 64), its background matching the
        // window's Base colour; odd N=5 hides it.
        frmPar *par = open({true, true, 4, true});
        QVERIFY(Ctl<QLabel>(par, "LabelInp")->isVisible());
        QCOMPARE(Ctl<QLabel>(par, "LabelInp")->text(), QStringLiteral("Вход"));
        QCOMPARE(Ctl<QLabel>(par, "LabelInp")->pos(), QPoint(0, 64));
        QVERIFY(Ctl<QLabel>(par, "LabelInp")->font().bold());
        QCOMPARE(Ctl<QLabel>(par, "LabelInp")->palette().color(QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(Ctl<QLabel>(par, "LabelInp")->palette().color(QPalette::Window),
                 par->palette().color(QPalette::Base));
        ParRef::unload();
        QTRY_VERIFY(!ParRef::loaded());

        par = open({true, true, 5, true});
        QVERIFY(!Ctl<QLabel>(par, "LabelInp")->isVisible());
        ParRef::unload();
        QTRY_VERIFY(!ParRef::loaded());

        // scrolled Chebyshev of odd order: shown at the leftmost position only
        par = open({true, true, 41, true});
        QVERIFY(!Ctl<QLabel>(par, "LabelInp")->isVisible());
        Ctl<QScrollBar>(par, "HScroll1")->setValue(1);
        QVERIFY(!Ctl<QLabel>(par, "LabelInp")->isVisible());
        Ctl<QScrollBar>(par, "HScroll1")->setValue(0);
        QVERIFY(Ctl<QLabel>(par, "LabelInp")->isVisible());
        ParRef::unload();
        QTRY_VERIFY(!ParRef::loaded());

        // Butterworth: never touched
        par = open({true, true, 40, false});
        Ctl<QScrollBar>(par, "HScroll1")->setValue(1);
        Ctl<QScrollBar>(par, "HScroll1")->setValue(0);
        QVERIFY(!Ctl<QLabel>(par, "LabelInp")->isVisible());
    }

    void junctionDotsAndLowerRail_data()
    {
        QTest::addColumn<bool>("lowPass");
        QTest::addColumn<bool>("inductorFirst");
        QTest::addColumn<int>("n");
        QTest::addColumn<QList<int>>("junctions");
        QTest::addColumn<int>("railEnd");
        QTest::newRow("low-pass L first N=3") << true << true << 3 << QList<int>{10, 70, 130} << 130;
        QTest::newRow("low-pass C first N=4") << true << false << 4 << QList<int>{10, 35, 95, 155} << 155;
        QTest::newRow("low-pass L first N=10")
            << true << true << 10 << QList<int>{10, 70, 190, 310, 335} << 335;
        QTest::newRow("high-pass L first N=3") << false << true << 3 << QList<int>{10, 35, 96, 121} << 121;
        QTest::newRow("high-pass C first N=2") << false << false << 2 << QList<int>{10, 71, 96} << 96;
    }
    void junctionDotsAndLowerRail()
    {
        QFETCH(bool, lowPass);
        QFETCH(bool, inductorFirst);
        QFETCH(int, n);
        QFETCH(QList<int>, junctions);
        QFETCH(int, railEnd);
        frmPar *par = open({lowPass, inductorFirst, n, false});
        // The lower rail lies 61 units below RailY for low-pass and 60 for high-pass, so it sits
        // at y=9 or y=10.
        const int h = lowPass ? 61 : 60;
        for (int x : junctions) {
            QVERIFY2(dotAt(par, x, 70), qPrintable(QString::number(x)));
            QVERIFY2(dotAt(par, x, 70 - h), qPrintable(QString::number(x)));
        }
        // The rail must be unbroken from the first junction to railEnd.
        for (int x = 10; x <= railEnd; ++x)
            QVERIFY2(at(par, x, 70 - h) == Black, qPrintable(QString::number(x)));
        // Columns 9 and railEnd + 1 are skipped because the 3×3 dot around each end junction
        // reaches them. The rail must stop just beyond them.
        QCOMPARE(at(par, 8, 70 - h), White);
        QCOMPARE(at(par, railEnd + 2, 70 - h), White);
    }

    void capacitorPlates()
    {
        // low-pass L first N=3: the shunt capacitor stands at 70
        frmPar *par = open({true, true, 3, false});
        // The shunt plates are horizontal, 12 pixels wide (65 to 76) around the lead at 70, with
        // the two rows 30 and 31 left empty between them.
        for (int x = 65; x <= 76; ++x) {
            QCOMPARE(at(par, x, 70 - 29), Black);
            QCOMPARE(at(par, x, 70 - 32), Black);
        }
        QCOMPARE(at(par, 70, 70 - 30), White);
        QCOMPARE(at(par, 70, 70 - 31), White);
        QCOMPARE(at(par, 63, 70 - 29), White);
        QCOMPARE(at(par, 78, 70 - 32), White);
        ParRef::unload();
        QTRY_VERIFY(!ParRef::loaded());

        // high-pass C first N=1: the series capacitor from 10 to 71, plates at 39 and 42
        par = open({false, false, 1, false});
        // The series plates straddle 40.5, the middle of 10..71, with columns 40 and 41 empty
        // between them. Each plate runs from y=65 to 75, so y=77 is past its end.
        for (int y = 65; y <= 75; ++y) {
            QCOMPARE(at(par, 39, y), Black);
            QCOMPARE(at(par, 42, y), Black);
        }
        QCOMPARE(at(par, 40, 70), White);
        QCOMPARE(at(par, 41, 70), White);
        QCOMPARE(at(par, 39, 77), White);
    }

    void inductorTurns()
    {
        // series inductor from 10 to 70: turns above the rail, nothing below
        frmPar *par = open({true, true, 1, false});
        // Each turn centre must have some black just above the rail, at y 74..76. The region below
        // the rail and the region above the turns must stay empty.
        for (int cx : {30, 40, 50})
            QVERIFY(blackIn(par, cx - 1, cx + 1, 74, 76) > 0);
        QVERIFY(blackIn(par, 25, 55, 72, 76) > 20);
        QCOMPARE(blackIn(par, 26, 54, 64, 68), 0);
        QCOMPARE(blackIn(par, 26, 54, 77, 78), 0);
        ParRef::unload();
        QTRY_VERIFY(!ParRef::loaded());

        // shunt inductor at 35 (high-pass L first): turns to the right of the lead
        par = open({false, true, 1, false});
        // The turns lie at 30, 40 and 50 on the right of the lead at 35. Column 41 must be empty
        // while columns 37..41 hold more than 20 black pixels, which keeps the turns within
        // columns 37 to 40.
        for (int cy : {50, 40, 30})
            QVERIFY(blackIn(par, 39, 41, cy - 1, cy + 1) > 0);
        QVERIFY(blackIn(par, 37, 41, 25, 55) > 20);
        QCOMPARE(blackIn(par, 28, 33, 25, 55), 0);
        QCOMPARE(blackIn(par, 41, 42, 15, 55), 0); // the label starts at 43
    }

    void labelsAreBlackOnWhite()
    {
        frmPar *par = open({true, true, 3, false});
        const QImage &image = par->canvas().image();
        int black = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = image.pixel(x, y);
                // Every pixel must be pure black or white, so text and curves are drawn without
                // any blending.
                QVERIFY(c == Black || c == White);
                black += c == Black;
            }
        QVERIFY(black > 300);
        // the L1 name hangs from (25, 105); its value line from 90.75
        QVERIFY(blackIn(par, 25, 45, 95, 105) > 5);
        QVERIFY(blackIn(par, 25, 75, 81, 91) > 10);
        QVERIFY(blackIn(par, 78, 110, 40, 52) > 10); // C1 name
        QCOMPARE(blackIn(par, 20, 24, 80, 106), 0);  // nothing left of the label
    }

    void clickAndDoubleClickChangeNothing()
    {
        frmPar *par = open({false, true, 6, false});
        // copy() takes an independent snapshot, so any repaint of the canvas image shows up in the
        // comparison.
        const QImage before = par->canvas().image().copy();
        QTest::mouseClick(par, Qt::LeftButton, {}, QPoint(100, 40));
        QCOMPARE(par->canvas().image(), before);
        QTest::mouseDClick(par, Qt::LeftButton, {}, QPoint(100, 40));
        QCOMPARE(par->canvas().image(), before);
    }

    // Scrolling away and back must give a bit-identical image, so the picture is redrawn from the
    // schematic each time, not shifted.
    void scrollingBackRedrawsTheSamePicture()
    {
        frmPar *par = open({false, false, 41, false});
        const QImage first = par->canvas().image().copy();
        Ctl<QScrollBar>(par, "HScroll1")->setValue(2);
        QVERIFY(par->canvas().image() != first);
        Ctl<QScrollBar>(par, "HScroll1")->setValue(0);
        QCOMPARE(par->canvas().image(), first);
    }

    void popupMenu()
    {
        frmPar *par = open({true, true, 3, false});
        QTest::mouseClick(par, Qt::RightButton, {}, QPoint(50, 50));
        // The right click shows the menu asynchronously, hence the polling.
        QTRY_VERIFY(Ctl<QMenu>(par, "mnuForm")->isVisible());
        const QList<QAction *> actions = Ctl<QMenu>(par, "mnuForm")->actions();
        QVERIFY(actions.size() >= 5); // the exports, then the series; later items follow
        QCOMPARE(actions[0]->text(), QStringLiteral("Сохранить Рисунок"));
        QCOMPARE(actions[1]->text(), QStringLiteral("Параметры в таблицу HTML"));
        QCOMPARE(actions[2], Ctl<QAction>(par, "mnuSpice"));
        QVERIFY(actions[3]->isSeparator());
        QCOMPARE(actions[4]->menu(), Ctl<QMenu>(par, "mnuSeries"));
        QVERIFY(Ctl<QAction>(par, "mnuS_P")->isEnabled());
        // Opening its own popup menu must not count as another window being activated.
        QVERIFY(ParRef::loaded()); // its own menu does not unload it
        Ctl<QMenu>(par, "mnuForm")->hide();

        // a client area wider than the schematic plus one disables the picture
        par->setFixedSize(int(par->SchemeWidth) + 2, par->height());
        QTRY_COMPARE(par->canvas().size(), par->size());
        par->ShowPopup(par->mapToGlobal(QPoint(10, 10)));
        QVERIFY(!Ctl<QAction>(par, "mnuS_P")->isEnabled());
        Ctl<QMenu>(par, "mnuForm")->hide();
        par->setFixedSize(int(par->SchemeWidth) + 1, par->height());
        QTRY_COMPARE(par->canvas().size(), par->size());
        par->ShowPopup(par->mapToGlobal(QPoint(10, 10)));
        QVERIFY(Ctl<QAction>(par, "mnuS_P")->isEnabled());
        Ctl<QMenu>(par, "mnuForm")->hide();
    }

    void standardSeriesSubmenu()
    {
        frmPar *par = open({true, true, 3, false});
        QCOMPARE(Ctl<QMenu>(par, "mnuSeries")->title(), QStringLiteral("Стандартные номиналы"));
        QStringList items;
        for (QAction *a : Ctl<QMenu>(par, "mnuSeries")->actions()) {
            items << a->text();
            QVERIFY(a->isCheckable());
        }
        // The seven items are all checkable and belong to an exclusive group. The first, the
        // calculated values, is checked because cleanup reset the series.
        QCOMPARE(items, QStringList({"Расчётные", "E6", "E12", "E24", "E48", "E96", "E192"}));
        QVERIFY(Ctl<QActionGroup>(par, "mnuSeriesItems")->isExclusive());
        QCOMPARE(Ctl<QActionGroup>(par, "mnuSeriesItems")->checkedAction(),
                 Ctl<QMenu>(par, "mnuSeries")->actions()[0]);
        // Triggering the E24 item sets the series on the shared model, and the window's title and
        // checked item follow.
        Ctl<QMenu>(par, "mnuSeries")->actions()[3]->trigger();
        QCOMPARE(TestModel().series(), filter::Series::E24);
        QCOMPARE(Ctl<QActionGroup>(par, "mnuSeriesItems")->checkedAction(),
                 Ctl<QMenu>(par, "mnuSeries")->actions()[3]);
        QCOMPARE(par->windowTitle(), QStringLiteral("Номиналы — E24"));
        // a window opened later starts with the chosen series
        ParRef::unload();
        QTRY_VERIFY(!ParRef::loaded());
        par = open({true, true, 3, false});
        QCOMPARE(Ctl<QActionGroup>(par, "mnuSeriesItems")->checkedAction(),
                 Ctl<QMenu>(par, "mnuSeries")->actions()[3]);
        // L1's calculated 530,5 µH is shown as 510 µH in E24, confirming the new window reads the
        // series at open.
        QCOMPARE(par->ValueLine(1), QStringLiteral("510 µH"));
    }

    // L1 of the first-start design is 530,5 µH.
    void standardValues_data()
    {
        // The series column is an index cast to filter::Series, so 0 is Calculated and 3 is E24,
        // as in standardSeriesSubmenu. The tip gives a signed deviation with a comma decimal; the
        // calculated row has no tip at all.
        QTest::addColumn<int>("series");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("tip");
        QTest::newRow("Расчётные") << 0 << "Номиналы"
                                   << "530,5 µH" << QString();
        const QString calculated = QStringLiteral("Расчётное значение: 530,5 µH\nОтклонение: ");
        QTest::newRow("E6") << 1 << "Номиналы — E6"
                            << "470 µH" << calculated + "-11,41 %";
        QTest::newRow("E12") << 2 << "Номиналы — E12"
                             << "560 µH" << calculated + "+5,56 %";
        QTest::newRow("E24") << 3 << "Номиналы — E24"
                             << "510 µH" << calculated + "-3,87 %";
        QTest::newRow("E192") << 6 << "Номиналы — E192"
                              << "530 µH" << calculated + "-0,1 %";
    }
    void standardValues()
    {
        QFETCH(int, series);
        QFETCH(QString, title);
        QFETCH(QString, value);
        QFETCH(QString, tip);
        frmPar *par = open({true, true, 3, false});
        const QImage calculatedImage = par->canvas().image().copy();
        TestModel().setSeries(filter::Series(series));
        QCOMPARE(par->windowTitle(), title);
        QCOMPARE(par->ValueLine(1), value);
        // ValueLine(3) belongs to L2, which has the same value as L1, so the same rounding
        // applies.
        QCOMPARE(par->ValueLine(3), value); // L2 equals L1
        QCOMPARE(par->ValueToolTip(1), tip);
        // Only the calculated series leaves the picture unchanged; any standard series redraws the
        // value texts.
        QCOMPARE(par->canvas().image() == calculatedImage, series == 0);

        // The tool tip of the label under the pointer, the value line of L1 (25, 90.75).
        const QPoint onValue = par->canvas().toPixel(28, 88);
        QCOMPARE(par->ElementAt(onValue), 1);
        // The event is sent synchronously straight to the window. When the tip is empty no tool
        // tip shows, so an invisible tool tip is read as an empty string.
        QHelpEvent help(QEvent::ToolTip, onValue, par->mapToGlobal(onValue));
        QCoreApplication::sendEvent(par, &help);
        QCOMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(), tip);
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
        // ElementAt gives 0 on bare wire, so no tool tip may appear there.
        const QPoint onWire = par->canvas().toPixel(20, 20);
        QCOMPARE(par->ElementAt(onWire), 0);
        QHelpEvent none(QEvent::ToolTip, onWire, par->mapToGlobal(onWire));
        QCoreApplication::sendEvent(par, &none);
        QVERIFY(!QToolTip::isVisible());

        // Back to the calculated values: the very picture of before.
        TestModel().setSeries(filter::Series::Calculated);
        QCOMPARE(par->windowTitle(), QStringLiteral("Номиналы"));
        QCOMPARE(par->canvas().image(), calculatedImage);
    }

    void unloadsWhenAnotherWindowIsActivated()
    {
        frmPar *par = open({true, true, 3, false});
        QTRY_COMPARE(QGuiApplication::focusWindow(), par->windowHandle());

        // its own dialog does not count, nor the focus handed on when that dialog closes
        auto *box = new QMessageBox(QMessageBox::Information, QStringLiteral("t"), QStringLiteral("x"),
                                    QMessageBox::Ok, par);
        box->show();
        box->activateWindow();
        QTRY_COMPARE(QGuiApplication::focusWindow(), box->windowHandle());
        QVERIFY(ParRef::loaded());
        box->hide();
        // Right after the box hides, this activation request ends with the focus on the values
        // window, which stays loaded.
        DialogRef::get()->activateWindow();
        QTRY_COMPARE(QGuiApplication::focusWindow(), par->windowHandle());
        QVERIFY(ParRef::loaded());
        delete box;

        // the user turning to the main dialog closes it
        DialogRef::get()->activateWindow();
        QTRY_VERIFY(!ParRef::loaded());

        // also after one of its dialogs has given the focus back to it
        par = open({true, true, 3, false});
        QTRY_COMPARE(QGuiApplication::focusWindow(), par->windowHandle());
        box = new QMessageBox(QMessageBox::Information, QStringLiteral("t"), QStringLiteral("x"),
                              QMessageBox::Ok, par);
        box->show();
        box->activateWindow();
        QTRY_COMPARE(QGuiApplication::focusWindow(), box->windowHandle());
        // Deleting the box while it has the focus, then reactivating the values window, must leave
        // the unload rule working.
        delete box;
        par->activateWindow();
        QTRY_COMPARE(QGuiApplication::focusWindow(), par->windowHandle());
        DialogRef::get()->activateWindow();
        QTRY_VERIFY(!ParRef::loaded());
    }

    void survivesTheFocusOfTheClickThatOpenedIt()
    {
        // The press on "Номиналы" activates the main dialog; under X that activation may
        // arrive after the values window is shown and before it becomes active itself.
        frmDialog *dialog = DialogRef::get();
        // Opened without activation, it then receives the dialog's focus change by a directly
        // emitted signal. The window must stay loaded, and after it becomes active itself, the
        // dialog's activation unloads it as usual.
        frmPar *par = open({true, true, 3, false}, false);
        emit qApp->focusWindowChanged(dialog->windowHandle());
        QVERIFY(ParRef::loaded());

        par->activateWindow();
        QTRY_COMPARE(QGuiApplication::focusWindow(), par->windowHandle());
        dialog->activateWindow();
        QTRY_VERIFY(!ParRef::loaded());
    }
};

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestFrmPar)
#include "tst_frmpar.moc"
