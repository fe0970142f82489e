// The range window: the automatic range, the range check that shares the view button with
// the design check, showing and placing it, and its refusal to unload.
#include "../common/wiredwindows.h"
#include "app/windowplacement.h"
#include "controls.h"
#include "graphfixture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

// Tests the range window (frmParGraf) against the main design dialog. Each test starts from a
// fresh design shown by init and ends with every window closed by cleanup.
class tst_FrmParGraf : public QObject
{
    Q_OBJECT

    frmDialog *dialog = nullptr;

    // Base is the colour a line edit or combo box fills its text area with, so comparing it tells
    // a greyed box from an editable one.
    static QColor background(const QWidget *w) { return w->palette().color(QPalette::Base); }

  private slots:
    void init()
    {
        dialog = EnterDesign(Design());
        dialog->Show();
    }
    void cleanup()
    {
        CloseAll();
        // pointLocale switches the default locale to English. Resetting it here keeps a failing
        // test from leaving point-decimal parsing to the tests after it.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    }

    void firstPressShowsTheAutomaticRange()
    {
        // The first click loads and shows the window and turns the button's arrows to point back,
        // "<<<<". The second click hides it and restores ">>>>".
        SetACHButton_Click();
        frmParGraf *w = ParGrafRef::get();
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("Настройка Графика АЧХ"));
        QCOMPARE(Ctl<QPushButton>(dialog, "SetACHButton")->text(), QStringLiteral("<<<<"));
        // With the design's cut-off of 50 kHz, the automatic range runs from a hundredth of it,
        // 0,5, to twice it, 100, in the cut-off's unit.
        QCOMPARE(Ctl<QLineEdit>(w, "txtOt")->text(), QStringLiteral("0,5"));
        QCOMPARE(Ctl<QLineEdit>(w, "txtDo")->text(), QStringLiteral("100"));
        QCOMPARE(Ctl<QComboBox>(w, "ComboOt")->currentText(), QStringLiteral("кГц"));
        QCOMPARE(Ctl<QComboBox>(w, "ComboDo")->currentText(), QStringLiteral("кГц"));
        QCOMPARE(Ctl<QLineEdit>(w, "txtGlub")->text(), QStringLiteral("40"));
        for (QWidget *c :
             std::initializer_list<QWidget *>{Ctl<QLineEdit>(w, "txtOt"), Ctl<QLineEdit>(w, "txtDo"),
                                              Ctl<QComboBox>(w, "ComboOt"), Ctl<QComboBox>(w, "ComboDo")}) {
            // In automatic mode the four range boxes are disabled and painted in the window
            // colour, so they read as not editable.
            QVERIFY(!c->isEnabled());
            QCOMPARE(background(c), w->palette().color(QPalette::Window));
        }
        // Flush to the right of the main dialog, same top and height.
        QCOMPARE(w->frameGeometry().topLeft(), dialog->frameGeometry().topRight() + QPoint(1, 0));
        QCOMPARE(w->frameGeometry().height(), dialog->frameGeometry().height());
        QVERIFY(Ctl<QPushButton>(dialog, "WievACHButton")->isEnabled());

        SetACHButton_Click();
        QVERIFY(!w->isVisible());
        QCOMPARE(Ctl<QPushButton>(dialog, "SetACHButton")->text(), QStringLiteral(">>>>"));
        // Hiding the window keeps it loaded, so its settings survive until it is shown again.
        QVERIFY(ParGrafRef::loaded());
    }

    void automaticRange_data()
    {
        QTest::addColumn<QString>("cutoff");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("viewEnabled");
        // Each row holds the cut-off text and unit index typed into the main dialog (0 MHz, 1 kHz,
        // 2 Hz), the expected From and To, and whether the range allows the view button.
        QTest::newRow("50 kHz") << "50" << 1 << "0,5"
                                << "100" << true;
        QTest::newRow("15 MHz") << "15" << 0 << "0,15"
                                << "30" << true;
        // From is 1,23456 / 100 = 0,0123456, shown as 0,012, while To = 2 × 1,23456 = 2,46912
        // keeps all its decimals.
        QTest::newRow("rounded to 3 decimals") << "1,23456" << 2 << "0,012"
                                               << "2,46912" << true;
        // 0,04 / 100 = 0,0004 rounds to 0 at three decimals.
        QTest::newRow("below 0.05 of its unit: From 0") << "0,04" << 1 << "0"
                                                        << "0,08" << true;
        // To is 2 × 0,1 and must print as 0,2, with no trailing digits from the arithmetic.
        QTest::newRow("single precision To") << "0,1" << 1 << "0,001"
                                             << "0,2" << true;
        // A cut-off of 0 gives From = To = 0, which the range check rejects, so the view button
        // goes off.
        QTest::newRow("cut-off 0") << "0" << 1 << "0"
                                   << "0" << false;
    }
    void automaticRange()
    {
        QFETCH(QString, cutoff);
        QFETCH(int, unit);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, viewEnabled);
        Ctl<QLineEdit>(dialog, "txtFgran")->setText(cutoff);
        Ctl<QComboBox>(dialog, "comboxK")->setCurrentIndex(unit);
        // The window is first loaded here, after the cut-off was set, so the values read back come
        // from the load's own computation.
        frmParGraf *w = ParGrafRef::get(); // loading computes it
        QCOMPARE(Ctl<QLineEdit>(w, "txtOt")->text(), from);
        QCOMPARE(Ctl<QLineEdit>(w, "txtDo")->text(), to);
        // Both range units follow the unit of the cut-off.
        QCOMPARE(Ctl<QComboBox>(w, "ComboOt")->currentIndex(), unit);
        QCOMPARE(Ctl<QComboBox>(w, "ComboDo")->currentIndex(), unit);
        // The button also depends on the design check, so the expected state is combined with the
        // dialog's own input check.
        QCOMPARE(Ctl<QPushButton>(dialog, "WievACHButton")->isEnabled(), viewEnabled && dialog->InputValid());
    }

    void pointLocale()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The cut-off is typed with a point, which this locale reads as 1.23456. The automatic
        // range is then expected to be written with points too.
        Ctl<QLineEdit>(dialog, "txtFgran")->setText(QStringLiteral("1.23456"));
        Ctl<QComboBox>(dialog, "comboxK")->setCurrentIndex(2);
        frmParGraf *w = ParGrafRef::get();
        const QString from = Ctl<QLineEdit>(w, "txtOt")->text(), to = Ctl<QLineEdit>(w, "txtDo")->text();
        // Manual mode comes first, because the range boxes are disabled in automatic mode.
        Ctl<QCheckBox>(w, "CheckAuto")->setChecked(false);
        Ctl<QLineEdit>(w, "txtOt")->setText(QStringLiteral("1,5")); // not a number here
        const bool commaAccepted = Ctl<QPushButton>(dialog, "WievACHButton")->isEnabled();
        Ctl<QLineEdit>(w, "txtOt")->setText(QStringLiteral("1.5"));
        const bool pointAccepted = Ctl<QPushButton>(dialog, "WievACHButton")->isEnabled();
        // Restored before the comparisons, because a failing QCOMPARE returns at once and the rest
        // of the function would not run.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        QCOMPARE(from, QStringLiteral("0.012"));
        QCOMPARE(to, QStringLiteral("2.46912"));
        QVERIFY(!commaAccepted);
        QVERIFY(pointAccepted);
    }

    void manualModeKeepsTheRange()
    {
        frmParGraf *w = ParGrafRef::get();
        // Switching to manual keeps the values the automatic mode last wrote.
        Ctl<QCheckBox>(w, "CheckAuto")->setChecked(false);
        QCOMPARE(Ctl<QLineEdit>(w, "txtOt")->text(), QStringLiteral("0,5"));
        QCOMPARE(Ctl<QLineEdit>(w, "txtDo")->text(), QStringLiteral("100"));
        for (QWidget *c :
             std::initializer_list<QWidget *>{Ctl<QLineEdit>(w, "txtOt"), Ctl<QLineEdit>(w, "txtDo"),
                                              Ctl<QComboBox>(w, "ComboOt"), Ctl<QComboBox>(w, "ComboDo")}) {
            QVERIFY(c->isEnabled());
            // Enabled boxes take the same fill as the depth box, the editable reference.
            QCOMPARE(background(c), background(Ctl<QLineEdit>(w, "txtGlub")));
        }
        Ctl<QLineEdit>(w, "txtDo")->setText(QStringLiteral("7"));
        Ctl<QLineEdit>(dialog, "txtFgran")->setText(QStringLiteral("20"));
        QCOMPARE(Ctl<QLineEdit>(w, "txtDo")->text(),
                 QStringLiteral("7")); // a new cut-off alone changes nothing
        // Turning automatic mode back on recomputes from the cut-off now in the dialog: 20 kHz
        // gives 20 / 100 = 0,2 and 2 × 20 = 40.
        Ctl<QCheckBox>(w, "CheckAuto")->setChecked(true);
        QCOMPARE(Ctl<QLineEdit>(w, "txtOt")->text(), QStringLiteral("0,2"));
        QCOMPARE(Ctl<QLineEdit>(w, "txtDo")->text(), QStringLiteral("40"));
    }

    void rangeCheck_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("depth");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("says"); // the tooltip of the box at fault
        auto row = [](const char *name, const char *from, const char *to, const char *depth, bool enabled,
                      const char *says) {
            QTest::newRow(name) << QString::fromUtf8(from) << QString::fromUtf8(to) << QString::fromUtf8(depth)
                                << enabled << QString::fromUtf8(says);
        };
        // Each row fills From, To and depth in manual mode. "says" is the only tooltip expected
        // among the three boxes, empty when all are valid.
        row("valid", "1", "2", "40", true, "");
        // Equal limits are rejected just like a To below From.
        row("To not above From", "2", "2", "40", false, "Нужна частота выше, чем «От»");
        row("To below From", "3", "2", "40", false, "Нужна частота выше, чем «От»");
        row("From empty", "", "2", "40", false, "Введите число");
        row("To empty", "1", "", "40", false, "Введите число");
        row("From not a number", "abc", "2", "40", false, "«abc» — не число");
        // The test locale is Russian, so the decimal separator is a comma. A point is rejected
        // with a hint showing the corrected text.
        row("point under a comma locale", "1.5", "2", "40", false, "Десятичный разделитель здесь — запятая: «1,5»");
        // 1e308 parses as a number, yet the check still refuses it as too high a frequency.
        row("From beyond the double range", "1", "1e308", "40", false, "Слишком высокая частота");
        // The depth must be strictly above 0.
        row("depth 0", "1", "2", "0", false, "Нужно число больше 0");
        row("depth not a number", "1", "2", "x", false, "«x» — не число");
        row("depth empty", "1", "2", "", false, "Введите число");
    }
    void rangeCheck()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, depth);
        QFETCH(bool, enabled);
        QFETCH(QString, says);
        frmParGraf *w = ParGrafRef::get();
        Ctl<QCheckBox>(w, "CheckAuto")->setChecked(false);
        Ctl<QLineEdit>(w, "txtOt")->setText(from);
        Ctl<QLineEdit>(w, "txtDo")->setText(to);
        Ctl<QLineEdit>(w, "txtGlub")->setText(depth);
        QCOMPARE(Ctl<QPushButton>(dialog, "WievACHButton")->isEnabled(), enabled);
        QStringList tips;
        // Collects every non-empty tooltip of the three boxes, so a stale tooltip left on a box
        // that is now valid would show up as an extra entry.
        for (const char *box : {"txtOt", "txtDo", "txtGlub"})
            if (!Ctl<QLineEdit>(w, box)->toolTip().isEmpty())
                tips << Ctl<QLineEdit>(w, box)->toolTip();
        QCOMPARE(tips, says.isEmpty() ? QStringList() : QStringList{says});
    }

    void unitAloneLeavesTheButton()
    {
        frmParGraf *w = ParGrafRef::get();
        Ctl<QCheckBox>(w, "CheckAuto")->setChecked(false);
        Ctl<QLineEdit>(w, "txtOt")->setText(QStringLiteral("1"));
        Ctl<QLineEdit>(w, "txtDo")->setText(QStringLiteral("2"));
        QVERIFY(Ctl<QPushButton>(dialog, "WievACHButton")->isEnabled());
        Ctl<QComboBox>(w, "ComboOt")->setCurrentIndex(0); // 1 MHz to 2 kHz: checked at the next edit only
        QVERIFY(Ctl<QPushButton>(dialog, "WievACHButton")->isEnabled());
        // Any later edit runs the full check. It now sees From at 1 MHz above To at 3 kHz and
        // disables the button.
        Ctl<QLineEdit>(w, "txtDo")->setText(QStringLiteral("3"));
        QVERIFY(!Ctl<QPushButton>(dialog, "WievACHButton")->isEnabled());
    }

    void viewButtonNeedsDesignAndRange()
    {
        frmParGraf *w = ParGrafRef::get();
        Ctl<QCheckBox>(w, "CheckAuto")->setChecked(false);
        // An invalid entry in the dialog's txtN box fails the design check, which keeps the button
        // off whatever the range says.
        Ctl<QLineEdit>(dialog, "txtN")->setText(QStringLiteral("abc"));
        QVERIFY(!Ctl<QPushButton>(dialog, "WievACHButton")->isEnabled());
        Ctl<QLineEdit>(w, "txtDo")
            ->setText(QStringLiteral("200")); // a valid range does not overrule the design
        QVERIFY(!Ctl<QPushButton>(dialog, "WievACHButton")->isEnabled());
        Ctl<QLineEdit>(dialog, "txtN")->setText(QStringLiteral("5"));
        QVERIFY(Ctl<QPushButton>(dialog, "WievACHButton")->isEnabled());
        Ctl<QLineEdit>(w, "txtDo")->setText(QStringLiteral("0,1")); // nor a valid design the range
        QVERIFY(!Ctl<QPushButton>(dialog, "WievACHButton")->isEnabled());
        // A design edit does not clear a range error either: To at 0,1 is still below the From of
        // 0,5.
        Ctl<QLineEdit>(dialog, "txtN")->setText(QStringLiteral("6"));
        QVERIFY(!Ctl<QPushButton>(dialog, "WievACHButton")->isEnabled());
    }

    void placedAgainstTheRightEdge()
    {
        frmParGraf *w = ParGrafRef::get();
        w->Show();                      // its frame is known from here on
        // The screen size is given in twips, the unit of twips::Move and the other helpers, so the
        // expected positions are plain sums of widths.
        const QSize screen(9000, 9000); // twips
        twips::Move(dialog, 4500, 600);
        // With the dialog at 4500 the pair overflows 9000, so the dialog is pushed left until the
        // range window's right edge meets the screen's edge. Its top is kept.
        app::PlaceRangeWindow(screen);
        QCOMPARE(twips::Left(dialog), 9000 - twips::Width(w) - twips::Width(dialog));
        QCOMPARE(twips::Top(dialog), 600);
        // The window sits directly right of the dialog, at the same top and height.
        QCOMPARE(twips::Left(w), twips::Left(dialog) + twips::Width(dialog));
        QCOMPARE(twips::Top(w), 600);
        QCOMPARE(twips::Height(w), twips::Height(dialog));
        // Room enough: the dialog stays.
        twips::Move(dialog, 150, 600);
        app::PlaceRangeWindow(screen);
        QCOMPARE(twips::Left(dialog), 150);
        QCOMPARE(twips::Left(w), 150 + twips::Width(dialog));
    }

    void refusesToUnload()
    {
        frmParGraf *w = ParGrafRef::get();
        SetACHButton_Click();
        // close() returns false because the close is refused while Tag is not "Unload". The window
        // stays shown and loaded.
        QVERIFY(!w->close());
        QVERIFY(!ParGrafRef::unload());
        QVERIFY(ParGrafRef::loaded());
        QVERIFY(w->isVisible());
        // Setting Tag to "Unload" is what lets unload go through.
        w->Tag = QStringLiteral("Unload");
        QVERIFY(ParGrafRef::unload());
        QVERIFY(!ParGrafRef::loaded());
    }

    void unitPickedByTheUserMovesTheFocus()
    {
        frmParGraf *w = ParGrafRef::get();
        Ctl<QCheckBox>(w, "CheckAuto")->setChecked(false);
        SetACHButton_Click();
        // QTRY waits for the window to become active, since focus set in an inactive window does
        // not become the application's focus widget.
        QTRY_VERIFY(w->isActiveWindow());
        Ctl<QComboBox>(w, "ComboDo")->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), Ctl<QComboBox>(w, "ComboDo"));
        // Picking a unit hands the focus to the edit box of the same limit: ComboDo to txtDo,
        // ComboOt to txtOt.
        Ctl<QComboBox>(w, "ComboDo")->setCurrentIndex(2);
        QCOMPARE(QApplication::focusWidget(), Ctl<QLineEdit>(w, "txtDo"));
        Ctl<QComboBox>(w, "ComboOt")->setFocus();
        Ctl<QComboBox>(w, "ComboOt")->setCurrentIndex(0);
        QCOMPARE(QApplication::focusWidget(), Ctl<QLineEdit>(w, "txtOt"));
        // Set by the automatic mode while the check box has the focus: the focus stays.
        Ctl<QCheckBox>(w, "CheckAuto")->setFocus();
        // Checking the box makes the automatic mode set both units itself, and that change must
        // not move the focus off the check box.
        Ctl<QCheckBox>(w, "CheckAuto")->setChecked(true);
        QCOMPARE(QApplication::focusWidget(), Ctl<QCheckBox>(w, "CheckAuto"));
    }

    void captionsAndTabOrder()
    {
        frmParGraf *w = ParGrafRef::get();
        QCOMPARE(Ctl<QGroupBox>(w, "Frame1")->title(), QStringLiteral("Диапазон частот"));
        QCOMPARE(Ctl<QLabel>(w, "Label1")->text(), QStringLiteral("От"));
        QCOMPARE(Ctl<QLabel>(w, "Label2")->text(), QStringLiteral("До"));
        QCOMPARE(Ctl<QLabel>(w, "Label3")->text(), QStringLiteral("Глубина"));
        QCOMPARE(Ctl<QLabel>(w, "Label4")->text(), QStringLiteral("дБ"));
        QCOMPARE(Ctl<QCheckBox>(w, "CheckAuto")->accessibleName(),
                 QStringLiteral("Автоматический диапазон частот при просмотре АЧХ."));
        QCOMPARE(Ctl<QCheckBox>(w, "CheckAuto")->text().simplified(),
                 QStringLiteral("Автоматический диапазон частот при просмотре АЧХ."));
        QCOMPARE(Ctl<QComboBox>(w, "ComboOt")->count(), 3);
        QCOMPARE(Ctl<QComboBox>(w, "ComboOt")->itemText(2), QStringLiteral("Гц"));
        // The expected tab order is From, its unit, To, its unit, depth, then the check box.
        QWidget *expected[] = {Ctl<QLineEdit>(w, "txtOt"),   Ctl<QComboBox>(w, "ComboOt"),
                               Ctl<QLineEdit>(w, "txtDo"),   Ctl<QComboBox>(w, "ComboDo"),
                               Ctl<QLineEdit>(w, "txtGlub"), Ctl<QCheckBox>(w, "CheckAuto")};
        for (int i = 0; i + 1 < 6; ++i) {
            QWidget *next = expected[i]->nextInFocusChain();
            // Widgets without tab focus, such as labels, are skipped until the next widget that
            // Tab would reach.
            while (!(next->focusPolicy() & Qt::TabFocus))
                next = next->nextInFocusChain();
            QCOMPARE(next, expected[i + 1]);
        }
        // No caption is clipped.
        for (QLabel *l : {Ctl<QLabel>(w, "Label1"), Ctl<QLabel>(w, "Label2"), Ctl<QLabel>(w, "Label3"),
                          Ctl<QLabel>(w, "Label4")})
            QVERIFY2(l->sizeHint().width() <= l->width(), qPrintable(l->text()));
        QVERIFY(Ctl<QCheckBox>(w, "CheckAuto")->sizeHint().width() <=
                Ctl<QCheckBox>(w, "CheckAuto")->width());
        QVERIFY(Ctl<QCheckBox>(w, "CheckAuto")->sizeHint().height() <=
                Ctl<QCheckBox>(w, "CheckAuto")->height());
    }
};

GRAPH_TEST_MAIN(tst_FrmParGraf)
#include "tst_frmpargraf.moc"
