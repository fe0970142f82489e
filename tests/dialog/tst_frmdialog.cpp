// The main dialog on the offscreen platform: layout, the input check, the option coupling,
// the order box's normalisation, the unit list's focus move and the buttons.
#include "../common/wiredwindows.h"
#include "dialogfixture.h"

#include "dialog/frmdialog.h"
#include "graph/frmgraf.h"
#include "platform/appfont.h"
#include "scheme/frmpar.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTimer>
#include <QtTest>

using namespace dialogtest;

namespace
{
const QLocale Russian(QLocale::Russian, QLocale::Russia);
const QLocale English(QLocale::English, QLocale::UnitedStates);

bool ButtonsEnabled(const frmDialog *d)
{
    const bool on = d->NominalButton->isEnabled();
    // The three buttons always agree while the range window has nothing to say.
    if (d->SetACHButton->isEnabled() != on || d->WievACHButton->isEnabled() != on)
        QTest::qFail("the three buttons disagree", __FILE__, __LINE__);
    return on;
}

QLineEdit *Box(frmDialog *d, const QString &name)
{
    if (name == u"puls")
        return d->txtPuls;
    if (name == u"n")
        return d->txtN;
    if (name == u"f")
        return d->txtFgran;
    return d->txtR;
}

// A valid Chebyshev low-pass design: ripple 1 dB, N = 4, 75 ohms, 50 MHz.
void EnterChebyshevN4(frmDialog *d)
{
    d->optCheb->click();
    d->optNiz->click();
    d->txtPuls->setText(QStringLiteral("1"));
    d->txtN->setText(QStringLiteral("4"));
    d->txtR->setText(QStringLiteral("75"));
    d->txtFgran->setText(QStringLiteral("50"));
    d->comboxK->setCurrentIndex(0);
}

frmDialog *ShownDialog()
{
    frmDialog *d = OpenDialog();
    d->Show();
    if (!QTest::qWaitForWindowActive(d))
        qWarning("dialog not active");
    return d;
}
} // namespace

class tst_frmDialog : public QObject
{
    Q_OBJECT
  private slots:
    void init() { QLocale::setDefault(English); }
    void cleanup()
    {
        CloseDialog();
        RemoveSettings();
    }

    void windowProperties()
    {
        frmDialog *d = OpenDialog();
        QCOMPARE(d->windowTitle(), QStringLiteral("Фильтр Нижних/Верхних частот"));
        QCOMPARE(d->size(), QSize(351, 200)); // 5265 x 3000 twips
        QCOMPARE(d->minimumSize(), d->maximumSize());
        QVERIFY(d->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(d->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(d->windowType() == Qt::Window); // its own taskbar button
        const QImage icon = d->windowIcon().pixmap(32, 32).toImage();
        QCOMPARE(icon.size(), QSize(32, 32));
        QSet<QRgb> colours;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x)
                colours.insert(icon.pixel(x, y));
        QVERIFY(colours.size() >= 4 && colours.size() <= 16); // a drawn glyph in a few colours
        QVERIFY(!TestModel().plotPending());
        QCOMPARE(d->palette().color(QPalette::Window), d->txtN->palette().color(QPalette::Window));
        QCOMPARE(d->txtPuls->palette().color(QPalette::Base), QColor(255, 255, 128));
        QCOMPARE(d->LabelOut->palette().color(QPalette::WindowText), QColor(128, 0, 0));
        QVERIFY(d->LabelOut->font().bold());
        QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(QApplication::font().pointSizeF(), 8.25);
    }

    void controlGeometry_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("twips");
        QTest::addColumn<QString>("caption");
        auto row = [](const char *name, QRect r, const char *caption) {
            QTest::newRow(name) << QString::fromLatin1(name) << r << QString::fromUtf8(caption);
        };
        row("Frame1", {120, 2040, 1695, 855}, "Характеристика");
        row("optNiz", {120, 240, 1455, 255}, "Нижних частот");
        row("optVerh", {120, 480, 1455, 255}, "Верхних частот");
        row("optInd", {120, 240, 1455, 255}, "Индуктивность");
        row("optCap", {120, 480, 1095, 255}, "Емкость");
        row("optBat", {120, 240, 1215, 255}, "Батерворта");
        row("optCheb", {120, 480, 1215, 255}, "Чебышева");
        row("txtPuls", {3120, 240, 495, 285}, "");
        row("txtN", {3120, 600, 495, 285}, "");
        row("txtFgran", {3120, 960, 1095, 285}, "");
        row("comboxK", {4320, 960, 735, 315}, "");
        row("txtR", {3120, 1320, 615, 285}, "");
        row("NominalButton", {2040, 2520, 975, 375}, "Номиналы");
        row("Frame2", {120, 120, 1695, 855}, "Фильтр");
        row("Label1", {2040, 960, 975, 255}, "F граничная");
        row("Label2", {2040, 600, 975, 255}, "Порядок");
        row("Label3", {2040, 1320, 975, 255}, "R входное");
        row("Label4", {3840, 1320, 375, 255}, "Ом");
        row("Frame3", {120, 1080, 1695, 855}, "Первый Элемент");
        row("labPuls1", {2040, 240, 975, 255}, "Пульсации");
        row("labPuls2", {3720, 240, 255, 255}, "дБ");
        row("LabelOut", {2040, 1680, 3015, 255}, "");
        row("SetACHButton", {4560, 2100, 615, 255}, ">>>>");
        row("WievACHButton", {3240, 2520, 1935, 375}, "Посмотреть АЧХ");
        row("WievACHButton refresh caption", {3240, 2520, 1935, 375}, "Обновить График");
        row("SetACHButton back caption", {4560, 2100, 615, 255}, "<<<<");
        row("Label5", {3000, 2100, 1575, 255}, "Настройка графика");
    }

    // Every control at its place, and no caption wider than the room its control gives it.
    void controlGeometry()
    {
        QFETCH(QString, control);
        QFETCH(QRect, twips);
        QFETCH(QString, caption);
        frmDialog *d = OpenDialog();
        const std::map<QString, QWidget *> controls = {{"Frame1", d->Frame1},
                                                       {"Frame2", d->Frame2},
                                                       {"Frame3", d->Frame3},
                                                       {"optNiz", d->optNiz},
                                                       {"optVerh", d->optVerh},
                                                       {"optInd", d->optInd},
                                                       {"optCap", d->optCap},
                                                       {"optBat", d->optBat},
                                                       {"optCheb", d->optCheb},
                                                       {"txtPuls", d->txtPuls},
                                                       {"txtN", d->txtN},
                                                       {"txtFgran", d->txtFgran},
                                                       {"comboxK", d->comboxK},
                                                       {"txtR", d->txtR},
                                                       {"NominalButton", d->NominalButton},
                                                       {"Label1", d->Label1},
                                                       {"Label2", d->Label2},
                                                       {"Label3", d->Label3},
                                                       {"Label4", d->Label4},
                                                       {"Label5", d->Label5},
                                                       {"labPuls1", d->labPuls1},
                                                       {"labPuls2", d->labPuls2},
                                                       {"LabelOut", d->LabelOut},
                                                       {"SetACHButton", d->SetACHButton},
                                                       {"WievACHButton", d->WievACHButton}};
        QWidget *w = controls.at(control.section(u' ', 0, 0));
        if (auto *button = qobject_cast<QPushButton *>(w))
            button->setText(caption); // the captions a button takes at run time fit as well
        QCOMPARE(w->geometry(),
                 QRect(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15));
        if (control.startsWith(u"opt"))
            QVERIFY(w->parentWidget() == d->Frame1 || w->parentWidget() == d->Frame2 ||
                    w->parentWidget() == d->Frame3);
        else
            QCOMPARE(w->parentWidget(), d);

        const int advance = w->fontMetrics().horizontalAdvance(caption);
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (!caption.isEmpty())
                QCOMPARE(label->text(), caption);
            QVERIFY2(advance <= w->width(), qPrintable(QString::number(advance)));
            QVERIFY(w->fontMetrics().height() <= w->height());
        } else if (auto *option = qobject_cast<QRadioButton *>(w)) {
            QCOMPARE(option->text(), caption);
            QStyleOptionButton opt;
            opt.initFrom(option);
            opt.text = caption;
            const QRect room = option->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, option);
            QVERIFY2(advance <= room.width(),
                     qPrintable(QStringLiteral("%1 > %2").arg(advance).arg(room.width())));
        } else if (auto *button = qobject_cast<QPushButton *>(w)) {
            QCOMPARE(button->text(), caption);
            QStyleOptionButton opt;
            opt.initFrom(button);
            opt.text = caption;
            const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, button);
            QVERIFY2(advance <= room.width(),
                     qPrintable(QStringLiteral("%1 > %2").arg(advance).arg(room.width())));
        } else if (auto *frame = qobject_cast<QGroupBox *>(w)) {
            QCOMPARE(frame->title(), caption);
            QVERIFY(advance + 8 <= w->width());
        }
    }

    void unitList()
    {
        frmDialog *d = OpenDialog();
        QCOMPARE(d->comboxK->count(), 3);
        QCOMPARE(d->comboxK->itemText(0), QStringLiteral("МГц"));
        QCOMPARE(d->comboxK->itemText(1), QStringLiteral("кГц"));
        QCOMPARE(d->comboxK->itemText(2), QStringLiteral("Гц"));
        QCOMPARE(d->comboxK->itemData(0).toInt(), 2);
        QCOMPARE(d->comboxK->itemData(2).toInt(), 0);
        QVERIFY(!d->comboxK->isEditable());
    }

    void tabOrderAndNames()
    {
        frmDialog *d = OpenDialog();
        const QList<QWidget *> expected = {d->optNiz,       d->optVerh,      d->optInd,  d->optCap,
                                           d->optBat,       d->optCheb,      d->txtPuls, d->txtN,
                                           d->txtFgran,     d->comboxK,      d->txtR,    d->NominalButton,
                                           d->SetACHButton, d->WievACHButton};
        QList<QWidget *> chain;
        QWidget *w = d->optNiz;
        do {
            if (w->focusPolicy() & Qt::TabFocus)
                chain.append(w);
            w = w->nextInFocusChain();
        } while (w != d->optNiz && chain.size() < 50);
        QCOMPARE(chain, expected);

        QCOMPARE(d->txtN->accessibleName(), QStringLiteral("Порядок"));
        QCOMPARE(d->txtFgran->accessibleName(), QStringLiteral("F граничная"));
        QCOMPARE(d->txtR->accessibleName(), QStringLiteral("R входное"));
        QCOMPARE(d->txtPuls->accessibleName(), QStringLiteral("Пульсации"));
        QCOMPARE(d->comboxK->accessibleName(), QStringLiteral("Единицы частоты"));
        QCOMPARE(d->Label2->buddy(), d->txtN);
    }

    void firstFocus()
    {
        frmDialog *d = ShownDialog();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d->optNiz));
    }

    void checkInput_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("chebyshev");
        QTest::addColumn<bool>("enabled");
        auto row = [](const char *name, QLocale l, const char *box, const char *text, bool cheb, bool on) {
            QTest::newRow(name) << l << QString::fromLatin1(box) << QString::fromUtf8(text) << cheb << on;
        };
        row("order 0", English, "n", "0", false, false);
        row("order 1", English, "n", "1", false, true);
        row("order 2.5 point locale", English, "n", "2.5", false, false);
        row("order -3", English, "n", "-3", false, false);
        row("order 16383", English, "n", "16383", false, true);
        row("order 16384 beyond the calculation", English, "n", "16384", false, false);
        row("order 40000", English, "n", "40000", false, false);
        row("order 1e10", English, "n", "1e10", false, false);
        row("order with blanks around", English, "n", " 5 ", false, true);
        row("order with exponent", English, "n", "1e2", false, true);
        row("1.5 not a number under comma", Russian, "f", "1.5", false, false);
        row("1,5 a number under comma", Russian, "f", "1,5", false, true);
        row("1,5 not a number under point", English, "f", "1,5", false, false);
        row("order 1,5 not whole", Russian, "n", "1,5", false, false);
        row("cut-off 0", English, "f", "0", false, false);
        row("cut-off negative", English, "f", "-15", false, false);
        row("cut-off empty", English, "f", "", false, false);
        row("cut-off tiny", English, "f", "1e-300", false, true);
        row("resistance 0", English, "r", "0", false, false);
        row("resistance empty", English, "r", "", false, false);
        row("resistance text", English, "r", "abc", false, false);
        row("ripple 0", English, "puls", "0", true, false);
        row("ripple -1", English, "puls", "-1", true, false);
        row("ripple empty under Butterworth", English, "puls", "", false, false);
        row("ripple 3,5 Chebyshev", Russian, "puls", "3,5", true, true);
        row("ripple 1000 has no Chebyshev prototype", English, "puls", "1000", true, false);
        row("ripple 1000 is fine for Butterworth", English, "puls", "1000", false, true);
        row("ripple beyond single precision", English, "puls", "1e300", true, false);
        row("ripple group separator", English, "puls", "1,000", false, false);
    }

    void checkInput()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(bool, chebyshev);
        QFETCH(bool, enabled);
        QLocale::setDefault(locale);
        frmDialog *d = OpenDialog();
        EnterChebyshevN4(d);
        (chebyshev ? d->optCheb : d->optBat)->click();
        QVERIFY(ButtonsEnabled(d));
        d->LabelOut->setText(QStringLiteral("x"));
        Box(d, box)->setText(text);
        QCOMPARE(ButtonsEnabled(d), enabled);
        QCOMPARE(d->InputValid(), enabled);
        QVERIFY(d->LabelOut->text().isEmpty());
    }

    void orderLostFocus_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("enabled");
        auto row = [](const char *name, QLocale l, const char *before, const char *after, bool on) {
            QTest::newRow(name) << l << QString::fromUtf8(before) << QString::fromUtf8(after) << on;
        };
        row("3.7", English, "3.7", "4", true);
        row("2.5 halves to even", English, "2.5", "2", true);
        row("3.5 halves to even", English, "3.5", "4", true);
        row("3,5 stops at the comma", English, "3,5", "3", true);
        row("1,5 under comma", Russian, "1,5", "1", true);
        row("1.5 under comma", Russian, "1.5", "2", true);
        row("blank between digits", English, "1 2", "12", true);
        row("-3", English, "-3", "-3", false);
        row("abc", English, "abc", "0", false);
        row("empty", English, "", "0", false);
        row("hexadecimal", English, "&H10", "16", true);
        row("32767", English, "32767", "32767", false);
        row("beyond 16 bits keeps its text", English, "99999", "99999", false);
        row("just beyond 16 bits keeps its text", English, "40000", "40000", false);
        row("far below 16 bits keeps its text", English, "-40000", "-40000", false);
        row("overflowing digits keep their text", English, "1e400", "1e400", false);
    }

    // The box is left for another control: the text becomes a whole number and is checked.
    void orderLostFocus()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, enabled);
        QLocale::setDefault(locale);
        frmDialog *d = ShownDialog();
        d->txtN->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d->txtN));
        d->txtN->setText(before);
        d->txtFgran->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d->txtFgran));
        QCOMPARE(d->txtN->text(), after);
        QCOMPARE(ButtonsEnabled(d), enabled);
    }

    // Leaving the order box by clicking a button normalises first, then the button runs:
    // the load resistance it writes stays.
    void lostFocusBeforeButtonClick()
    {
        QLocale::setDefault(Russian);
        frmDialog *d = ShownDialog();
        EnterChebyshevN4(d);
        d->txtN->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d->txtN));
        d->txtN->setText(QStringLiteral(" 4"));
        QVERIFY(ButtonsEnabled(d));
        QTest::mouseClick(d->NominalButton, Qt::LeftButton);
        QCOMPARE(d->txtN->text(), QStringLiteral("4"));
        QCOMPARE(d->LabelOut->text(), QStringLiteral("R вых. = 199,49 Ом"));
    }

    void loadResistance_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("comma") << Russian << QStringLiteral("R вых. = 199,49 Ом");
        QTest::newRow("point") << English << QStringLiteral("R вых. = 199.49 Ом");
    }

    void loadResistance()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, expected);
        QLocale::setDefault(locale);
        frmDialog *d = OpenDialog();
        EnterChebyshevN4(d);
        d->NominalButton->click();
        QCOMPARE(d->LabelOut->text(), expected);
        QVERIFY(d->LabelOut->isVisibleTo(d));
        d->txtR->setText(QStringLiteral("76"));
        QVERIFY(d->LabelOut->text().isEmpty());
        d->WievACHButton->click();
        QVERIFY(d->LabelOut->text().startsWith(QStringLiteral("R вых. = ")));
        QVERIFY(TestModel().plotPending());
        QCOMPARE(d->WievACHButton->text(), QStringLiteral("Обновить График"));
        // An odd order has no load resistance of its own to show.
        d->txtN->setText(QStringLiteral("5"));
        d->NominalButton->click();
        QVERIFY(d->LabelOut->text().isEmpty());
    }

    void chebyshevForcesFirstElement()
    {
        frmDialog *d = OpenDialog();
        d->optCap->click(); // a free choice under Butterworth
        QVERIFY(d->optCap->isChecked());
        d->optCheb->click();
        QVERIFY(d->optInd->isChecked()); // low-pass: the inductor is the series element
        QVERIFY(!d->optInd->isEnabled() && !d->optCap->isEnabled());
        QVERIFY(d->txtPuls->isVisibleTo(d) && d->labPuls1->isVisibleTo(d) && d->labPuls2->isVisibleTo(d));
        QVERIFY(d->LabelOut->isVisibleTo(d));

        d->LabelOut->setText(QStringLiteral("x"));
        d->optVerh->click();
        QVERIFY(d->optCap->isChecked() && !d->optInd->isChecked());
        QVERIFY(!d->optInd->isEnabled() && !d->optCap->isEnabled());
        QVERIFY(d->LabelOut->text().isEmpty());

        d->optBat->click();
        QVERIFY(d->optCap->isChecked()); // the forced choice stays
        QVERIFY(d->optInd->isEnabled() && d->optCap->isEnabled());
        QVERIFY(!d->txtPuls->isVisibleTo(d) && !d->labPuls1->isVisibleTo(d) && !d->LabelOut->isVisibleTo(d));
        QVERIFY(d->optVerh->isChecked());
    }

    void firstElementChangeClearsOutput()
    {
        frmDialog *d = OpenDialog();
        d->LabelOut->setText(QStringLiteral("x"));
        d->optCap->click();
        QVERIFY(d->LabelOut->text().isEmpty());
        d->LabelOut->setText(QStringLiteral("x"));
        d->optVerh->click();
        QVERIFY(d->LabelOut->text().isEmpty());
    }

    // The hidden ripple box still takes part in the check.
    void hiddenRippleStillChecked()
    {
        frmDialog *d = OpenDialog();
        d->optCheb->click();
        d->txtPuls->setText(QString());
        QVERIFY(!ButtonsEnabled(d));
        d->optBat->click();
        QVERIFY(!d->txtPuls->isVisibleTo(d));
        QVERIFY(!ButtonsEnabled(d));
    }

    // A ripple that only Butterworth can live with: the response switch checks again.
    void responseSwitchChecksAgain()
    {
        frmDialog *d = OpenDialog();
        d->txtPuls->setText(QStringLiteral("1000"));
        QVERIFY(ButtonsEnabled(d));
        d->optCheb->click();
        QVERIFY(!ButtonsEnabled(d));
        d->optBat->click();
        QVERIFY(ButtonsEnabled(d));
    }

    void optionValueFalse()
    {
        frmDialog *d = OpenDialog();
        QSignalSpy toggled(d->optVerh, &QRadioButton::toggled);
        SetOptionValue(d->optNiz, false);
        QVERIFY(!d->optNiz->isChecked() && !d->optVerh->isChecked());
        QCOMPARE(toggled.count(), 0);
        SetOptionValue(d->optVerh, true);
        QVERIFY(d->optVerh->isChecked() && !d->optNiz->isChecked());
        SetOptionValue(d->optVerh, true); // already selected: nothing happens
        QCOMPARE(toggled.count(), 1);
        d->optNiz->click(); // the group is exclusive again
        QVERIFY(d->optNiz->isChecked() && !d->optVerh->isChecked());
    }

    void unitPickMovesFocus()
    {
        frmDialog *d = ShownDialog();
        d->LabelOut->setText(QStringLiteral("x"));
        d->comboxK->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d->comboxK));
        QTest::keyClick(d->comboxK, Qt::Key_Down);
        QCOMPARE(d->comboxK->currentIndex(), 2);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d->txtFgran));
        QCOMPARE(d->LabelOut->text(), QStringLiteral("x"));

        // Picked in the open list.
        d->comboxK->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d->comboxK));
        d->comboxK->showPopup();
        QAbstractItemView *view = d->comboxK->view();
        QTRY_VERIFY(view->isVisible());
        view->setCurrentIndex(view->model()->index(1, 0));
        QTest::keyClick(view, Qt::Key_Return);
        QTRY_VERIFY(!view->isVisible());
        QCOMPARE(d->comboxK->currentIndex(), 1);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d->txtFgran));
        QCOMPARE(d->LabelOut->text(), QStringLiteral("x"));

        // The unit it already shows, picked again in the open list: a pick all the same.
        d->comboxK->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d->comboxK));
        d->comboxK->showPopup();
        QTRY_VERIFY(view->isVisible());
        view->setCurrentIndex(view->model()->index(1, 0));
        QTest::keyClick(view, Qt::Key_Return);
        QTRY_VERIFY(!view->isVisible());
        QCOMPARE(d->comboxK->currentIndex(), 1);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d->txtFgran));

        // Set by the program while another control has the focus: the focus stays.
        d->txtR->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d->txtR));
        d->comboxK->setCurrentIndex(0);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d->txtR));
    }

    void checkTouchesGraphOnlyWhenLoaded()
    {
        frmDialog *d = OpenDialog();
        QVERIFY(!TestModel().graphOpen());
        d->txtN->setText(QStringLiteral("0"));
        QVERIFY(!TestModel().graphOpen());
        QVERIFY(!GrafRef::loaded());
    }

    void viewButtonNeedsBothChecks()
    {
        frmDialog *d = OpenDialog();
        d->SetRangeValid(false);
        QVERIFY(!d->WievACHButton->isEnabled());
        QVERIFY(d->NominalButton->isEnabled());
        d->SetRangeValid(true);
        QVERIFY(d->WievACHButton->isEnabled());
        d->txtN->setText(QStringLiteral("0"));
        d->SetRangeValid(true);
        QVERIFY(!d->WievACHButton->isEnabled());
    }

    void elementValuesBeyondDoublesExplainedNotOpened_data()
    {
        QTest::addColumn<bool>("values");
        QTest::newRow("Номиналы") << true;
        QTest::newRow("Посмотреть АЧХ") << false;
    }
    void elementValuesBeyondDoublesExplainedNotOpened()
    {
        QFETCH(bool, values);
        frmDialog *d = ShownDialog();
        d->txtR->setText(QStringLiteral("1e300"));
        d->txtFgran->setText(QStringLiteral("1e-300"));
        d->comboxK->setCurrentIndex(2);
        QVERIFY(d->NominalButton->isEnabled()); // each input on its own is valid
        // Answered as soon as the box is up; if it never comes, or something else is modal,
        // the modal is closed after a deadline so that the test fails instead of hanging.
        QString shown;
        bool stuck = false;
        QElapsedTimer since;
        since.start();
        QTimer answer;
        connect(&answer, &QTimer::timeout, this, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<QMessageBox *>(modal); box && box->isVisible()) {
                shown = box->text();
                box->accept();
            } else if (modal && since.elapsed() > 5000) {
                stuck = true;
                modal->close();
            }
        });
        answer.start(10);
        (values ? d->NominalButton : d->WievACHButton)->click();
        answer.stop();
        QVERIFY(!stuck);
        QCOMPARE(shown, model::CalculationImpossibleText());
        QVERIFY(!ParRef::loaded());
        QVERIFY(!GrafRef::loaded());
        QCOMPARE(d->WievACHButton->text(), QStringLiteral("Посмотреть АЧХ"));
        QVERIFY(!TestModel().design());
    }
};

int main(int argc, char **argv)
{
    PrivateFolders();
    QApplication app(argc, argv);
    ApplyApplicationFont(app);
    tst_frmDialog test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_frmdialog.moc"
