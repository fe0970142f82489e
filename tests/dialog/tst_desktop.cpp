// What a real desktop asks of the windows, on the offscreen platform (which frames windows
// with 2 pixels on every side once shown): placement by outer rectangles inside the screen
// area, windows brought back from minimised, and the keyboard.
#include "../common/wiredwindows.h"
#include "controls.h"
#include "dialog/frmdialog.h"
#include "dialogfixture.h"
#include "graph/frmgraf.h"
#include "graph/frmpargraf.h"
#include "graph/plot.h"
#include "platform/appfont.h"
#include "platform/twips.h"
#include "scheme/frmpar.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

namespace
{
QMenu *OpenPopup()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *menu = qobject_cast<QMenu *>(w); menu && menu->isVisible())
            return menu;
    return nullptr;
}
} // namespace

class TestDesktop : public QObject
{
    Q_OBJECT
    frmDialog *dialog = nullptr;

  private slots:
    void init()
    {
        dialog = dialogtest::OpenDialog();
        dialog->Show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
    }
    void cleanup()
    {
        for (QMenu *menu = OpenPopup(); menu; menu = OpenPopup())
            menu->close();
        dialogtest::CloseDialog();
    }

    void insideTheArea_data()
    {
        QTest::addColumn<QRect>("outer");
        QTest::addColumn<QPoint>("expected");
        const QRect area(0, 30, 800, 570); // a panel of 30 pixels at the top
        QTest::newRow("inside stays") << QRect(100, 100, 200, 100) << QPoint(100, 100);
        QTest::newRow("past the right edge: left by the overlap")
            << QRect(700, 100, 200, 100) << QPoint(600, 100);
        QTest::newRow("past the bottom: up by the overlap") << QRect(100, 550, 200, 100) << QPoint(100, 500);
        QTest::newRow("under the panel: down to it") << QRect(100, 0, 200, 100) << QPoint(100, 30);
        QTest::newRow("larger than the area: its top left") << QRect(-50, 500, 900, 700) << QPoint(0, 30);
    }
    void insideTheArea()
    {
        QFETCH(QRect, outer);
        QFETCH(QPoint, expected);
        QCOMPARE(placement::Inside(outer, QRect(0, 30, 800, 570)), expected);
    }

    void belowOrAbove_data()
    {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("room below") << QRect(100, 50, 353, 221) << QPoint(100, 271);
        QTest::newRow("no room below: above") << QRect(100, 400, 353, 150) << QPoint(100, 265);
        QTest::newRow("room nowhere: as low as fits") << QRect(100, 100, 353, 400) << QPoint(100, 465);
        QTest::newRow("near the right edge") << QRect(700, 50, 100, 100) << QPoint(655, 150);
    }
    void belowOrAbove()
    {
        QFETCH(QRect, anchor);
        QFETCH(QPoint, expected);
        QCOMPARE(placement::BelowOrAbove(anchor, QSize(145, 135), QRect(0, 0, 800, 600)), expected);
    }

    void valuesWindowBelowTheDialogsFrame()
    {
        placement::MoveOuter(dialog, QPoint(200, 100));
        dialog->NominalButton_Click();
        frmPar *par = ParRef::get();
        QVERIFY(QTest::qWaitForWindowExposed(par));
        const QRect d = dialog->frameGeometry();
        QVERIFY(d.height() > dialog->height()); // framed
        QCOMPARE(par->frameGeometry().topLeft(), QPoint(d.left(), d.bottom() + 1));
        QCOMPARE(par->frameGeometry().height(), twips::ToPixels(1995));
    }

    void graphArrangedByOuterRectangles()
    {
        SetACHButton_Click();
        dialog->WievACHButton_Click();
        frmGraf *g = GrafRef::get();
        QVERIFY(QTest::qWaitForWindowExposed(g));
        frmParGraf *range = ParGrafRef::get();
        const QRect d = dialog->frameGeometry(), r = range->frameGeometry(), o = g->frameGeometry();
        QCOMPARE(d.topLeft(), QPoint(0, 0));
        QCOMPARE(r.topLeft(), QPoint(d.right() + 1, 0));
        QCOMPARE(r.height(), d.height());
        QCOMPARE(o.topLeft(), QPoint(0, d.bottom() + 1));
        QCOMPARE(o.width(), std::min(d.width() + r.width(), placement::AvailableArea(g).width()));
        const int screenTwips = twips::ScreenSize().height();
        QCOMPARE(o.height(), twips::ToPixels(screenTwips - twips::FromPixels(d.height()) - 400));
        // For the window manager: the controls and one division of the scale stay visible.
        QVERIFY(g->windowHandle()->minimumSize().width() >= twips::ToPixels(3840 + 1215));
        QVERIFY(g->windowHandle()->minimumSize().height() >= graph::TopY + 16);
    }

    void showingBringsBackFromMinimised()
    {
        SetACHButton_Click();
        frmParGraf *range = ParGrafRef::get();
        range->setWindowState(Qt::WindowMinimized);
        QVERIFY(range->isMinimized());
        SetACHButton_Click(); // minimised counts as hidden: shown again, not hidden
        QVERIFY(range->isVisible());
        QVERIFY(!range->isMinimized());
        QCOMPARE(Ctl<QPushButton>(dialog, "SetACHButton")->text(), QStringLiteral("<<<<"));

        dialog->WievACHButton_Click();
        frmGraf *g = GrafRef::get();
        g->setWindowState(Qt::WindowMinimized);
        dialog->WievACHButton_Click();
        QVERIFY(!g->isMinimized());
    }

    void returnPressesTheFocusedButton_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    }
    void returnPressesTheFocusedButton()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Ctl<QPushButton>(dialog, "SetACHButton")->setFocus();
        QTest::keyClick(Ctl<QPushButton>(dialog, "SetACHButton"), Qt::Key(key),
                        Qt::KeyboardModifiers(modifiers));
        QCOMPARE(Ctl<QPushButton>(dialog, "SetACHButton")->text(), QStringLiteral("<<<<"));
        dialog->activateWindow();
        Ctl<QPushButton>(dialog, "SetACHButton")->setFocus();
        QTest::keyClick(Ctl<QPushButton>(dialog, "SetACHButton"), Qt::Key(key),
                        Qt::KeyboardModifiers(modifiers));
        QCOMPARE(Ctl<QPushButton>(dialog, "SetACHButton")->text(), QStringLiteral(">>>>"));
        // A disabled button stays unpressed; Return in a text box presses nothing.
        QSignalSpy pressed(Ctl<QPushButton>(dialog, "NominalButton"), &QPushButton::clicked);
        Ctl<QLineEdit>(dialog, "txtN")->setFocus();
        QTest::keyClick(Ctl<QLineEdit>(dialog, "txtN"), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        Ctl<QPushButton>(dialog, "NominalButton")->setFocus();
        Ctl<QLineEdit>(dialog, "txtN")->setText(QStringLiteral("x"));
        QTest::keyClick(Ctl<QPushButton>(dialog, "NominalButton"), Qt::Key(key),
                        Qt::KeyboardModifiers(modifiers));
        QCOMPARE(pressed.count(), 0);
        QVERIFY(!ParRef::loaded());
    }

    void popupKeys_data()
    {
        QTest::addColumn<bool>("graph");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("values, menu key") << false << int(Qt::Key_Menu) << int(Qt::NoModifier);
        QTest::newRow("values, Shift+F10") << false << int(Qt::Key_F10) << int(Qt::ShiftModifier);
        QTest::newRow("graph, menu key") << true << int(Qt::Key_Menu) << int(Qt::NoModifier);
        QTest::newRow("graph, Shift+F10") << true << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    }
    void popupKeys()
    {
        QFETCH(bool, graph);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Form *window = nullptr;
        QMenu *expected = nullptr;
        if (graph) {
            dialog->WievACHButton_Click();
            frmGraf *g = GrafRef::get();
            Ctl<QLineEdit>(g, "Text_F")->setFocus(); // the text box's own menu does not stand in the way
            window = g;
            expected = Ctl<QMenu>(g, "mnuForm");
        } else {
            dialog->NominalButton_Click();
            window = ParRef::get();
            expected = Ctl<QMenu>(ParRef::get(), "mnuForm");
        }
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_COMPARE(OpenPopup(), expected);
        // At the window's focus point: inside the window.
        QVERIFY(window->frameGeometry().contains(expected->pos()));
    }

    void escapeClosesTheValuesWindow()
    {
        dialog->NominalButton_Click();
        frmPar *par = ParRef::get();
        QVERIFY(QTest::qWaitForWindowActive(par));
        QTest::keyClick(par->windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(!ParRef::loaded());
    }
};

int main(int argc, char **argv)
{
    dialogtest::PrivateFolders();
    QApplication app(argc, argv);
    ApplyApplicationFont(app);
    TestDesktop test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_desktop.moc"
