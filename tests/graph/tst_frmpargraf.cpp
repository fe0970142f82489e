// The range window: the automatic range, the range check that shares the view button with
// the design check, showing and placing it, and its refusal to unload.
#include "../common/wiredwindows.h"
#include "graphfixture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

class tst_FrmParGraf : public QObject
{
    Q_OBJECT

    frmDialog *dialog = nullptr;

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
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    }

    void firstPressShowsTheAutomaticRange()
    {
        SetACHButton_Click();
        frmParGraf *w = ParGrafRef::get();
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("Настройка Графика АЧХ"));
        QCOMPARE(dialog->SetACHButton->text(), QStringLiteral("<<<<"));
        QCOMPARE(w->txtOt->text(), QStringLiteral("0,5"));
        QCOMPARE(w->txtDo->text(), QStringLiteral("100"));
        QCOMPARE(w->ComboOt->currentText(), QStringLiteral("кГц"));
        QCOMPARE(w->ComboDo->currentText(), QStringLiteral("кГц"));
        QCOMPARE(w->txtGlub->text(), QStringLiteral("40"));
        for (QWidget *c : std::initializer_list<QWidget *>{w->txtOt, w->txtDo, w->ComboOt, w->ComboDo}) {
            QVERIFY(!c->isEnabled());
            QCOMPARE(background(c), w->palette().color(QPalette::Window));
        }
        // Flush to the right of the main dialog, same top and height.
        QCOMPARE(w->frameGeometry().topLeft(), dialog->frameGeometry().topRight() + QPoint(1, 0));
        QCOMPARE(w->frameGeometry().height(), dialog->frameGeometry().height());
        QVERIFY(dialog->WievACHButton->isEnabled());

        SetACHButton_Click();
        QVERIFY(!w->isVisible());
        QCOMPARE(dialog->SetACHButton->text(), QStringLiteral(">>>>"));
        QVERIFY(ParGrafRef::loaded());
    }

    void automaticRange_data()
    {
        QTest::addColumn<QString>("cutoff");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("viewEnabled");
        QTest::newRow("50 kHz") << "50" << 1 << "0,5"
                                << "100" << true;
        QTest::newRow("15 MHz") << "15" << 0 << "0,15"
                                << "30" << true;
        QTest::newRow("rounded to 3 decimals") << "1,23456" << 2 << "0,012"
                                               << "2,46912" << true;
        QTest::newRow("below 0.05 of its unit: From 0") << "0,04" << 1 << "0"
                                                        << "0,08" << true;
        QTest::newRow("single precision To") << "0,1" << 1 << "0,001"
                                             << "0,2" << true;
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
        dialog->txtFgran->setText(cutoff);
        dialog->comboxK->setCurrentIndex(unit);
        frmParGraf *w = ParGrafRef::get(); // loading computes it
        QCOMPARE(w->txtOt->text(), from);
        QCOMPARE(w->txtDo->text(), to);
        QCOMPARE(w->ComboOt->currentIndex(), unit);
        QCOMPARE(w->ComboDo->currentIndex(), unit);
        QCOMPARE(dialog->WievACHButton->isEnabled(), viewEnabled && dialog->InputValid());
    }

    void pointLocale()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        dialog->txtFgran->setText(QStringLiteral("1.23456"));
        dialog->comboxK->setCurrentIndex(2);
        frmParGraf *w = ParGrafRef::get();
        const QString from = w->txtOt->text(), to = w->txtDo->text();
        w->CheckAuto->setChecked(false);
        w->txtOt->setText(QStringLiteral("1,5")); // not a number here
        const bool commaAccepted = dialog->WievACHButton->isEnabled();
        w->txtOt->setText(QStringLiteral("1.5"));
        const bool pointAccepted = dialog->WievACHButton->isEnabled();
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        QCOMPARE(from, QStringLiteral("0.012"));
        QCOMPARE(to, QStringLiteral("2.46912"));
        QVERIFY(!commaAccepted);
        QVERIFY(pointAccepted);
    }

    void manualModeKeepsTheRange()
    {
        frmParGraf *w = ParGrafRef::get();
        w->CheckAuto->setChecked(false);
        QCOMPARE(w->txtOt->text(), QStringLiteral("0,5"));
        QCOMPARE(w->txtDo->text(), QStringLiteral("100"));
        for (QWidget *c : std::initializer_list<QWidget *>{w->txtOt, w->txtDo, w->ComboOt, w->ComboDo}) {
            QVERIFY(c->isEnabled());
            QCOMPARE(background(c), background(w->txtGlub));
        }
        w->txtDo->setText(QStringLiteral("7"));
        dialog->txtFgran->setText(QStringLiteral("20"));
        QCOMPARE(w->txtDo->text(), QStringLiteral("7")); // a new cut-off alone changes nothing
        w->CheckAuto->setChecked(true);
        QCOMPARE(w->txtOt->text(), QStringLiteral("0,2"));
        QCOMPARE(w->txtDo->text(), QStringLiteral("40"));
    }

    void rangeCheck_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("depth");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("valid") << "1"
                               << "2"
                               << "40" << true;
        QTest::newRow("To not above From") << "2"
                                           << "2"
                                           << "40" << false;
        QTest::newRow("To below From") << "3"
                                       << "2"
                                       << "40" << false;
        QTest::newRow("From empty") << ""
                                    << "2"
                                    << "40" << false;
        QTest::newRow("To empty") << "1"
                                  << ""
                                  << "40" << false;
        QTest::newRow("From not a number") << "abc"
                                           << "2"
                                           << "40" << false;
        QTest::newRow("point under a comma locale") << "1.5"
                                                    << "2"
                                                    << "40" << false;
        QTest::newRow("From beyond the double range") << "1"
                                                      << "1e308"
                                                      << "40" << false;
        QTest::newRow("depth 0") << "1"
                                 << "2"
                                 << "0" << false;
        QTest::newRow("depth not a number") << "1"
                                            << "2"
                                            << "x" << false;
        QTest::newRow("depth empty") << "1"
                                     << "2"
                                     << "" << false;
    }
    void rangeCheck()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, depth);
        QFETCH(bool, enabled);
        frmParGraf *w = ParGrafRef::get();
        w->CheckAuto->setChecked(false);
        w->txtOt->setText(from);
        w->txtDo->setText(to);
        w->txtGlub->setText(depth);
        QCOMPARE(dialog->WievACHButton->isEnabled(), enabled);
    }

    void unitAloneLeavesTheButton()
    {
        frmParGraf *w = ParGrafRef::get();
        w->CheckAuto->setChecked(false);
        w->txtOt->setText(QStringLiteral("1"));
        w->txtDo->setText(QStringLiteral("2"));
        QVERIFY(dialog->WievACHButton->isEnabled());
        w->ComboOt->setCurrentIndex(0); // 1 MHz to 2 kHz: checked at the next edit only
        QVERIFY(dialog->WievACHButton->isEnabled());
        w->txtDo->setText(QStringLiteral("3"));
        QVERIFY(!dialog->WievACHButton->isEnabled());
    }

    void viewButtonNeedsDesignAndRange()
    {
        frmParGraf *w = ParGrafRef::get();
        w->CheckAuto->setChecked(false);
        dialog->txtN->setText(QStringLiteral("abc"));
        QVERIFY(!dialog->WievACHButton->isEnabled());
        w->txtDo->setText(QStringLiteral("200")); // a valid range does not overrule the design
        QVERIFY(!dialog->WievACHButton->isEnabled());
        dialog->txtN->setText(QStringLiteral("5"));
        QVERIFY(dialog->WievACHButton->isEnabled());
        w->txtDo->setText(QStringLiteral("0,1")); // nor a valid design the range
        QVERIFY(!dialog->WievACHButton->isEnabled());
        dialog->txtN->setText(QStringLiteral("6"));
        QVERIFY(!dialog->WievACHButton->isEnabled());
    }

    void placedAgainstTheRightEdge()
    {
        frmParGraf *w = ParGrafRef::get();
        w->Show();                      // its frame is known from here on
        const QSize screen(9000, 9000); // twips
        twips::Move(dialog, 4500, 600);
        PlaceParGraf(screen);
        QCOMPARE(twips::Left(dialog), 9000 - twips::Width(w) - twips::Width(dialog));
        QCOMPARE(twips::Top(dialog), 600);
        QCOMPARE(twips::Left(w), twips::Left(dialog) + twips::Width(dialog));
        QCOMPARE(twips::Top(w), 600);
        QCOMPARE(twips::Height(w), twips::Height(dialog));
        // Room enough: the dialog stays.
        twips::Move(dialog, 150, 600);
        PlaceParGraf(screen);
        QCOMPARE(twips::Left(dialog), 150);
        QCOMPARE(twips::Left(w), 150 + twips::Width(dialog));
    }

    void refusesToUnload()
    {
        frmParGraf *w = ParGrafRef::get();
        SetACHButton_Click();
        QVERIFY(!w->close());
        QVERIFY(!ParGrafRef::unload());
        QVERIFY(ParGrafRef::loaded());
        QVERIFY(w->isVisible());
        w->Tag = QStringLiteral("Unload");
        QVERIFY(ParGrafRef::unload());
        QVERIFY(!ParGrafRef::loaded());
    }

    void unitPickedByTheUserMovesTheFocus()
    {
        frmParGraf *w = ParGrafRef::get();
        w->CheckAuto->setChecked(false);
        SetACHButton_Click();
        QTRY_VERIFY(w->isActiveWindow());
        w->ComboDo->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), w->ComboDo);
        w->ComboDo->setCurrentIndex(2);
        QCOMPARE(QApplication::focusWidget(), w->txtDo);
        w->ComboOt->setFocus();
        w->ComboOt->setCurrentIndex(0);
        QCOMPARE(QApplication::focusWidget(), w->txtOt);
        // Set by the automatic mode while the check box has the focus: the focus stays.
        w->CheckAuto->setFocus();
        w->CheckAuto->setChecked(true);
        QCOMPARE(QApplication::focusWidget(), w->CheckAuto);
    }

    void captionsAndTabOrder()
    {
        frmParGraf *w = ParGrafRef::get();
        QCOMPARE(w->Frame1->title(), QStringLiteral("Диапазон частот"));
        QCOMPARE(w->Label1->text(), QStringLiteral("От"));
        QCOMPARE(w->Label2->text(), QStringLiteral("До"));
        QCOMPARE(w->Label3->text(), QStringLiteral("Глубина"));
        QCOMPARE(w->Label4->text(), QStringLiteral("дБ"));
        QCOMPARE(w->CheckAuto->accessibleName(),
                 QStringLiteral("Автоматический диапазон частот при просмотре АЧХ."));
        QCOMPARE(w->CheckAuto->text().simplified(),
                 QStringLiteral("Автоматический диапазон частот при просмотре АЧХ."));
        QCOMPARE(w->ComboOt->count(), 3);
        QCOMPARE(w->ComboOt->itemText(2), QStringLiteral("Гц"));
        QWidget *expected[] = {w->txtOt, w->ComboOt, w->txtDo, w->ComboDo, w->txtGlub, w->CheckAuto};
        for (int i = 0; i + 1 < 6; ++i) {
            QWidget *next = expected[i]->nextInFocusChain();
            while (!(next->focusPolicy() & Qt::TabFocus))
                next = next->nextInFocusChain();
            QCOMPARE(next, expected[i + 1]);
        }
        // No caption is clipped.
        for (QLabel *l : {w->Label1, w->Label2, w->Label3, w->Label4})
            QVERIFY2(l->sizeHint().width() <= l->width(), qPrintable(l->text()));
        QVERIFY(w->CheckAuto->sizeHint().width() <= w->CheckAuto->width());
        QVERIFY(w->CheckAuto->sizeHint().height() <= w->CheckAuto->height());
    }
};

GRAPH_TEST_MAIN(tst_FrmParGraf)
#include "tst_frmpargraf.moc"
