// The main dialog on the offscreen platform: layout, the input check, the option coupling,
// the order box's normalisation, the unit list's focus move and the buttons.
#include "../common/wiredwindows.h"
#include "controls.h"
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

// Returns whether NominalButton is enabled and records a test failure when SetACHButton or
// WievACHButton differ from it. QTest::qFail records the failure without returning, so the caller
// still gets NominalButton's state. Tests that call SetRangeValid do not use this helper, because
// that call moves WievACHButton on its own.
bool ButtonsEnabled(const frmDialog *d)
{
    const bool on = Ctl<QPushButton>(d, "NominalButton")->isEnabled();
    // The three buttons always agree while the range window has nothing to say.
    if (Ctl<QPushButton>(d, "SetACHButton")->isEnabled() != on ||
        Ctl<QPushButton>(d, "WievACHButton")->isEnabled() != on)
        QTest::qFail("the three buttons disagree", __FILE__, __LINE__);
    return on;
}

// Maps the short keys used in the data tables to the dialog's line edits: "puls", "n" and "f" are
// named, and any other key, including "r", falls through to txtR.
QLineEdit *Box(frmDialog *d, const QString &name)
{
    if (name == u"puls")
        return Ctl<QLineEdit>(d, "txtPuls");
    if (name == u"n")
        return Ctl<QLineEdit>(d, "txtN");
    if (name == u"f")
        return Ctl<QLineEdit>(d, "txtFgran");
    return Ctl<QLineEdit>(d, "txtR");
}

// A valid Chebyshev low-pass design: ripple 1 dB, N = 4, 75 ohms, 50 MHz.
void EnterChebyshevN4(frmDialog *d)
{
    // optCheb is clicked before optNiz so that the filter type is set while Chebyshev is already
    // in force, which leaves the first element forced to match low-pass.
    Ctl<QRadioButton>(d, "optCheb")->click();
    Ctl<QRadioButton>(d, "optNiz")->click();
    Ctl<QLineEdit>(d, "txtPuls")->setText(QStringLiteral("1"));
    Ctl<QLineEdit>(d, "txtN")->setText(QStringLiteral("4"));
    Ctl<QLineEdit>(d, "txtR")->setText(QStringLiteral("75"));
    Ctl<QLineEdit>(d, "txtFgran")->setText(QStringLiteral("50"));
    // Index 0 is the first unit in the list, whose item data unitList expects to be 2.
    Ctl<QComboBox>(d, "comboxK")->setCurrentIndex(0);
}

// Opens the dialog, shows it and waits until it becomes the active window, which the focus and
// keyboard tests need. A timeout only warns, so the test goes on and fails later on its own focus
// checks.
frmDialog *ShownDialog()
{
    frmDialog *d = OpenDialog();
    d->Show();
    if (!QTest::qWaitForWindowActive(d))
        qWarning("dialog not active");
    return d;
}
} // namespace

// QtTest runs init before and cleanup after every slot. Each test therefore starts under the
// English locale with a point decimal separator, and ends with the dialog closed and the stored
// settings removed.
class tst_frmDialog : public QObject
{
    Q_OBJECT
  private slots:
    // Tests that need the comma decimal separator switch to Russian themselves, and the next init
    // puts English back.
    void init() { QLocale::setDefault(English); }
    void cleanup()
    {
        CloseDialog();
        RemoveSettings();
    }

    // Checks the window's title, fixed size, title-bar buttons, icon, colours and the application
    // font.
    void windowProperties()
    {
        frmDialog *d = OpenDialog();
        QCOMPARE(d->windowTitle(), QStringLiteral("Фильтр Нижних/Верхних частот"));
        QCOMPARE(d->size(), QSize(351, 200)); // 5265 x 3000 twips
        // Equal minimum and maximum sizes keep the window from being resized: 5265 / 15 = 351 and
        // 3000 / 15 = 200.
        QCOMPARE(d->minimumSize(), d->maximumSize());
        QVERIFY(d->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(d->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(d->windowType() == Qt::Window); // its own taskbar button
        // Each pixel's RGBA value goes into a set, so the set's size is the number of distinct
        // colours in the 32 x 32 icon.
        const QImage icon = d->windowIcon().pixmap(32, 32).toImage();
        QCOMPARE(icon.size(), QSize(32, 32));
        QSet<QRgb> colours;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x)
                colours.insert(icon.pixel(x, y));
        QVERIFY(colours.size() >= 4 && colours.size() <= 16); // a drawn glyph in a few colours
        // Opening the dialog alone must not leave a plot waiting.
        QVERIFY(!TestModel().plotPending());
        QCOMPARE(d->palette().color(QPalette::Window),
                 Ctl<QLineEdit>(d, "txtN")->palette().color(QPalette::Window));
        QCOMPARE(Ctl<QLineEdit>(d, "txtPuls")->palette().color(QPalette::Base), QColor(255, 255, 128));
        QCOMPARE(Ctl<QLabel>(d, "LabelOut")->palette().color(QPalette::WindowText), QColor(128, 0, 0));
        QVERIFY(Ctl<QLabel>(d, "LabelOut")->font().bold());
        // QFontInfo reports the font that was actually resolved, so this fails when the requested
        // family is not installed, even if QApplication::font() names it.
        QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(QApplication::font().pointSizeF(), 8.25);
    }

    // The row name doubles as the key into the control map. Text after the first space names a
    // second caption for the same control, so one button is checked at one place with each caption
    // it can show.
    void controlGeometry_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("twips");
        QTest::addColumn<QString>("caption");
        auto row = [](const char *name, QRect r, const char *caption) {
            QTest::newRow(name) << QString::fromLatin1(name) << r << QString::fromUtf8(caption);
        };
        // Each rectangle is in twips and the test divides every member by 15. For example, Frame1
        // {120, 2040, 1695, 855} must sit at QRect(8, 136, 113, 57).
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
        // These two rows reuse their controls' geometry with the captions the buttons switch to at
        // run time.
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
        const std::map<QString, QWidget *> controls = {
            {"Frame1", Ctl<QGroupBox>(d, "Frame1")},
            {"Frame2", Ctl<QGroupBox>(d, "Frame2")},
            {"Frame3", Ctl<QGroupBox>(d, "Frame3")},
            {"optNiz", Ctl<QRadioButton>(d, "optNiz")},
            {"optVerh", Ctl<QRadioButton>(d, "optVerh")},
            {"optInd", Ctl<QRadioButton>(d, "optInd")},
            {"optCap", Ctl<QRadioButton>(d, "optCap")},
            {"optBat", Ctl<QRadioButton>(d, "optBat")},
            {"optCheb", Ctl<QRadioButton>(d, "optCheb")},
            {"txtPuls", Ctl<QLineEdit>(d, "txtPuls")},
            {"txtN", Ctl<QLineEdit>(d, "txtN")},
            {"txtFgran", Ctl<QLineEdit>(d, "txtFgran")},
            {"comboxK", Ctl<QComboBox>(d, "comboxK")},
            {"txtR", Ctl<QLineEdit>(d, "txtR")},
            {"NominalButton", Ctl<QPushButton>(d, "NominalButton")},
            {"Label1", Ctl<QLabel>(d, "Label1")},
            {"Label2", Ctl<QLabel>(d, "Label2")},
            {"Label3", Ctl<QLabel>(d, "Label3")},
            {"Label4", Ctl<QLabel>(d, "Label4")},
            {"Label5", Ctl<QLabel>(d, "Label5")},
            {"labPuls1", Ctl<QLabel>(d, "labPuls1")},
            {"labPuls2", Ctl<QLabel>(d, "labPuls2")},
            {"LabelOut", Ctl<QLabel>(d, "LabelOut")},
            {"SetACHButton", Ctl<QPushButton>(d, "SetACHButton")},
            {"WievACHButton", Ctl<QPushButton>(d, "WievACHButton")}};
        // Only the first word of the row name selects the control, so "WievACHButton refresh
        // caption" tests WievACHButton. An unknown name makes std::map::at throw.
        QWidget *w = controls.at(control.section(u' ', 0, 0));
        if (auto *button = qobject_cast<QPushButton *>(w))
            button->setText(caption); // the captions a button takes at run time fit as well
        // Integer division would truncate, but every twip value in the table is a multiple of 15.
        // For example, 1455 / 15 = 97 and 285 / 15 = 19.
        QCOMPARE(w->geometry(),
                 QRect(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15));
        // Option buttons must sit inside one of the three group boxes. Every other control must be
        // a direct child of the dialog.
        if (control.startsWith(u"opt"))
            QVERIFY(w->parentWidget() == Ctl<QGroupBox>(d, "Frame1") ||
                    w->parentWidget() == Ctl<QGroupBox>(d, "Frame2") ||
                    w->parentWidget() == Ctl<QGroupBox>(d, "Frame3"));
        else
            QCOMPARE(w->parentWidget(), d);

        // The advance is measured in the control's own font, so a bold label such as LabelOut is
        // measured bold.
        const int advance = w->fontMetrics().horizontalAdvance(caption);
        if (auto *label = qobject_cast<QLabel *>(w)) {
            // LabelOut's caption is empty in the table, so its advance is 0 and only the height
            // check constrains it.
            if (!caption.isEmpty())
                QCOMPARE(label->text(), caption);
            QVERIFY2(advance <= w->width(), qPrintable(QString::number(advance)));
            QVERIFY(w->fontMetrics().height() <= w->height());
        } else if (auto *option = qobject_cast<QRadioButton *>(w)) {
            QCOMPARE(option->text(), caption);
            // A style option is built from the radio button with the row's caption. The style is
            // then asked for the contents rectangle, the room left beside the indicator, and the
            // caption's advance must fit inside it.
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
            // For a push button the contents rectangle excludes the bevel margins. With ">>>>" at
            // 615 / 15 = 41 pixels, the arrows must fit in what remains of those 41.
            const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, button);
            QVERIFY2(advance <= room.width(),
                     qPrintable(QStringLiteral("%1 > %2").arg(advance).arg(room.width())));
        } else if (auto *frame = qobject_cast<QGroupBox *>(w)) {
            QCOMPARE(frame->title(), caption);
            // A group box title gets no style query here. Instead, 8 pixels of slack beyond the
            // title's advance must remain within the box's width.
            QVERIFY(advance + 8 <= w->width());
        }
    }

    void unitList()
    {
        frmDialog *d = OpenDialog();
        // The list holds exactly three units, and its items carry integer data: 2 on the first and
        // 0 on the last.
        QCOMPARE(Ctl<QComboBox>(d, "comboxK")->count(), 3);
        QCOMPARE(Ctl<QComboBox>(d, "comboxK")->itemText(0), QStringLiteral("МГц"));
        QCOMPARE(Ctl<QComboBox>(d, "comboxK")->itemText(1), QStringLiteral("кГц"));
        QCOMPARE(Ctl<QComboBox>(d, "comboxK")->itemText(2), QStringLiteral("Гц"));
        QCOMPARE(Ctl<QComboBox>(d, "comboxK")->itemData(0).toInt(), 2);
        QCOMPARE(Ctl<QComboBox>(d, "comboxK")->itemData(2).toInt(), 0);
        QVERIFY(!Ctl<QComboBox>(d, "comboxK")->isEditable());
    }

    void tabOrderAndNames()
    {
        frmDialog *d = OpenDialog();
        const QList<QWidget *> expected = {
            Ctl<QRadioButton>(d, "optNiz"),      Ctl<QRadioButton>(d, "optVerh"),
            Ctl<QRadioButton>(d, "optInd"),      Ctl<QRadioButton>(d, "optCap"),
            Ctl<QRadioButton>(d, "optBat"),      Ctl<QRadioButton>(d, "optCheb"),
            Ctl<QLineEdit>(d, "txtPuls"),        Ctl<QLineEdit>(d, "txtN"),
            Ctl<QLineEdit>(d, "txtFgran"),       Ctl<QComboBox>(d, "comboxK"),
            Ctl<QLineEdit>(d, "txtR"),           Ctl<QPushButton>(d, "NominalButton"),
            Ctl<QPushButton>(d, "SetACHButton"), Ctl<QPushButton>(d, "WievACHButton")};
        // Starting from optNiz, the loop follows nextInFocusChain and keeps only widgets whose
        // focus policy includes tab focus, so labels and group boxes drop out. The cap of 50 ends
        // the loop if the chain never returns to optNiz.
        QList<QWidget *> chain;
        QWidget *w = Ctl<QRadioButton>(d, "optNiz");
        do {
            if (w->focusPolicy() & Qt::TabFocus)
                chain.append(w);
            w = w->nextInFocusChain();
        } while (w != Ctl<QRadioButton>(d, "optNiz") && chain.size() < 50);
        QCOMPARE(chain, expected);

        // Each edit box and the unit list carry an accessible name matching the label beside them,
        // and Label2 is set as the buddy of txtN.
        QCOMPARE(Ctl<QLineEdit>(d, "txtN")->accessibleName(), QStringLiteral("Порядок"));
        QCOMPARE(Ctl<QLineEdit>(d, "txtFgran")->accessibleName(), QStringLiteral("F граничная"));
        QCOMPARE(Ctl<QLineEdit>(d, "txtR")->accessibleName(), QStringLiteral("R входное"));
        QCOMPARE(Ctl<QLineEdit>(d, "txtPuls")->accessibleName(), QStringLiteral("Пульсации"));
        QCOMPARE(Ctl<QComboBox>(d, "comboxK")->accessibleName(), QStringLiteral("Единицы частоты"));
        QCOMPARE(Ctl<QLabel>(d, "Label2")->buddy(), Ctl<QLineEdit>(d, "txtN"));
    }

    void firstFocus()
    {
        frmDialog *d = ShownDialog();
        // QTRY_COMPARE keeps processing events and retries until the focus arrives or its timeout
        // runs out.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Ctl<QRadioButton>(d, "optNiz")));
    }

    // Each row starts from the valid Chebyshev N = 4 design, changes one box under one locale and
    // response, and states whether the buttons end up enabled. The order is accepted from 1 to
    // 16383 when whole, so "1e2" = 100 passes while "2.5" and "16384" fail. A ripple of 1000
    // passes under Butterworth but not under Chebyshev.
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
        // Under Russian the comma is the decimal separator, so "1,5" is a number and "1.5" is not.
        // Under English the reverse holds.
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
        // Under English, "1,000" carries a group separator and the check rejects it.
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
        (chebyshev ? Ctl<QRadioButton>(d, "optCheb") : Ctl<QRadioButton>(d, "optBat"))->click();
        // The baseline must be enabled, so a disabled result can only come from the row's edit.
        QVERIFY(ButtonsEnabled(d));
        // LabelOut is seeded with "x" so the final check proves that editing any box clears the
        // shown output.
        Ctl<QLabel>(d, "LabelOut")->setText(QStringLiteral("x"));
        Box(d, box)->setText(text);
        QCOMPARE(ButtonsEnabled(d), enabled);
        // InputValid must agree with the buttons in every row.
        QCOMPARE(d->InputValid(), enabled);
        QVERIFY(Ctl<QLabel>(d, "LabelOut")->text().isEmpty());
    }

    // A greyed-out button does not say which box is wrong: the box's tooltip does.
    void invalidBoxSaysWhy_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tip");
        auto row = [](const char *name, QLocale l, const char *box, const char *text, const char *tip) {
            QTest::newRow(name) << l << QString::fromLatin1(box) << QString::fromUtf8(text) << QString::fromUtf8(tip);
        };
        row("point under comma", Russian, "puls", "0.5", "Десятичный разделитель здесь — запятая: «0,5»");
        row("comma under point", English, "f", "1,5", "Десятичный разделитель здесь — точка: «1.5»");
        row("comma under comma", Russian, "puls", "0,5", "");
        row("not a number", Russian, "r", "abc", "«abc» — не число");
        row("empty", English, "r", "", "Введите число");
        row("zero", English, "f", "0", "Нужно число больше 0");
        row("order not whole", Russian, "n", "2,5", "Порядок — целое число от 1 до 16383");
        row("order beyond", English, "n", "16384", "Порядок — целое число от 1 до 16383");
        row("order fine", English, "n", "7", "");
    }
    // An empty tip in the table stands for valid input, so the buttons are expected to be enabled
    // exactly when no tip is shown.
    void invalidBoxSaysWhy()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, tip);
        QLocale::setDefault(locale);
        frmDialog *d = OpenDialog();
        EnterChebyshevN4(d);
        Box(d, box)->setText(text);
        QCOMPARE(Box(d, box)->toolTip(), tip);
        QCOMPARE(ButtonsEnabled(d), tip.isEmpty());
        // Put right, the box says nothing again.
        EnterChebyshevN4(d);
        QCOMPARE(Box(d, box)->toolTip(), QString());
    }

    // Leaving the order box rewrites its text as a whole number. For example, "2.5" becomes 2 and
    // "3.5" becomes 4, "3,5" under English stops at the comma and gives 3, "1 2" drops the blank
    // and gives 12, and "&H10" gives 16. Text that is not a number becomes "0", which then fails
    // the check.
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
        // 32767 keeps its text but is still above the 16383 limit, so the buttons stay off. Values
        // beyond that, such as 40000, -40000 or "1e400", are left exactly as typed.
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
        // Focus must truly be in txtN before its text is set. Otherwise moving the focus to
        // txtFgran would produce no focus-out on txtN and no normalisation.
        Ctl<QLineEdit>(d, "txtN")->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Ctl<QLineEdit>(d, "txtN")));
        Ctl<QLineEdit>(d, "txtN")->setText(before);
        Ctl<QLineEdit>(d, "txtFgran")->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Ctl<QLineEdit>(d, "txtFgran")));
        QCOMPARE(Ctl<QLineEdit>(d, "txtN")->text(), after);
        QCOMPARE(ButtonsEnabled(d), enabled);
    }

    // Leaving the order box by clicking a button normalises first, then the button runs:
    // the load resistance it writes stays.
    void lostFocusBeforeButtonClick()
    {
        // Russian is used so the resistance is written with a comma, which shows that the text
        // comes from this click's calculation.
        QLocale::setDefault(Russian);
        frmDialog *d = ShownDialog();
        EnterChebyshevN4(d);
        Ctl<QLineEdit>(d, "txtN")->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Ctl<QLineEdit>(d, "txtN")));
        // " 4" passes the check as it stands, so the buttons stay enabled, but losing focus
        // rewrites it to "4". Setting txtN's text clears LabelOut, as checkInput shows, so had
        // normalisation run after the button, the label would be empty.
        Ctl<QLineEdit>(d, "txtN")->setText(QStringLiteral(" 4"));
        QVERIFY(ButtonsEnabled(d));
        QTest::mouseClick(Ctl<QPushButton>(d, "NominalButton"), Qt::LeftButton);
        QCOMPARE(Ctl<QLineEdit>(d, "txtN")->text(), QStringLiteral("4"));
        QCOMPARE(Ctl<QLabel>(d, "LabelOut")->text(), QStringLiteral("R вых. = 199,49 Ом"));
    }

    // The design from EnterChebyshevN4 yields an output resistance of 199.49 ohms. Its decimal
    // separator follows the default locale.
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
        Ctl<QPushButton>(d, "NominalButton")->click();
        QCOMPARE(Ctl<QLabel>(d, "LabelOut")->text(), expected);
        QVERIFY(Ctl<QLabel>(d, "LabelOut")->isVisibleTo(d));
        // Changing any input clears the shown resistance.
        Ctl<QLineEdit>(d, "txtR")->setText(QStringLiteral("76"));
        QVERIFY(Ctl<QLabel>(d, "LabelOut")->text().isEmpty());
        // The view button also writes the resistance, leaves a plot pending and switches its
        // caption to the refresh caption that controlGeometry checks for room.
        Ctl<QPushButton>(d, "WievACHButton")->click();
        QVERIFY(Ctl<QLabel>(d, "LabelOut")->text().startsWith(QStringLiteral("R вых. = ")));
        QVERIFY(TestModel().plotPending());
        QCOMPARE(Ctl<QPushButton>(d, "WievACHButton")->text(), QStringLiteral("Обновить График"));
        // An odd order has no load resistance of its own to show.
        Ctl<QLineEdit>(d, "txtN")->setText(QStringLiteral("5"));
        Ctl<QPushButton>(d, "NominalButton")->click();
        QVERIFY(Ctl<QLabel>(d, "LabelOut")->text().isEmpty());
    }

    // Under Chebyshev the first element is chosen by the filter type and both first-element
    // options are disabled: low-pass picks the inductor, high-pass the capacitor. Butterworth
    // enables them again and hides the ripple box, its labels and LabelOut.
    void chebyshevForcesFirstElement()
    {
        frmDialog *d = OpenDialog();
        Ctl<QRadioButton>(d, "optCap")->click(); // a free choice under Butterworth
        QVERIFY(Ctl<QRadioButton>(d, "optCap")->isChecked());
        Ctl<QRadioButton>(d, "optCheb")->click();
        QVERIFY(Ctl<QRadioButton>(d, "optInd")->isChecked()); // low-pass: the inductor is the series element
        QVERIFY(!Ctl<QRadioButton>(d, "optInd")->isEnabled() && !Ctl<QRadioButton>(d, "optCap")->isEnabled());
        QVERIFY(Ctl<QLineEdit>(d, "txtPuls")->isVisibleTo(d) && Ctl<QLabel>(d, "labPuls1")->isVisibleTo(d) &&
                Ctl<QLabel>(d, "labPuls2")->isVisibleTo(d));
        QVERIFY(Ctl<QLabel>(d, "LabelOut")->isVisibleTo(d));

        // LabelOut is seeded so that the switch to high-pass is shown to clear it.
        Ctl<QLabel>(d, "LabelOut")->setText(QStringLiteral("x"));
        Ctl<QRadioButton>(d, "optVerh")->click();
        QVERIFY(Ctl<QRadioButton>(d, "optCap")->isChecked() && !Ctl<QRadioButton>(d, "optInd")->isChecked());
        QVERIFY(!Ctl<QRadioButton>(d, "optInd")->isEnabled() && !Ctl<QRadioButton>(d, "optCap")->isEnabled());
        QVERIFY(Ctl<QLabel>(d, "LabelOut")->text().isEmpty());

        // Leaving Chebyshev does not put back the capacitor chosen earlier, or change anything
        // else: the first element stays where high-pass forced it, and the filter type stays
        // high-pass.
        Ctl<QRadioButton>(d, "optBat")->click();
        QVERIFY(Ctl<QRadioButton>(d, "optCap")->isChecked()); // the forced choice stays
        QVERIFY(Ctl<QRadioButton>(d, "optInd")->isEnabled() && Ctl<QRadioButton>(d, "optCap")->isEnabled());
        QVERIFY(!Ctl<QLineEdit>(d, "txtPuls")->isVisibleTo(d) &&
                !Ctl<QLabel>(d, "labPuls1")->isVisibleTo(d) && !Ctl<QLabel>(d, "LabelOut")->isVisibleTo(d));
        QVERIFY(Ctl<QRadioButton>(d, "optVerh")->isChecked());
    }

    void firstElementChangeClearsOutput()
    {
        frmDialog *d = OpenDialog();
        // Both a first-element click and a filter-type click clear the shown output.
        Ctl<QLabel>(d, "LabelOut")->setText(QStringLiteral("x"));
        Ctl<QRadioButton>(d, "optCap")->click();
        QVERIFY(Ctl<QLabel>(d, "LabelOut")->text().isEmpty());
        Ctl<QLabel>(d, "LabelOut")->setText(QStringLiteral("x"));
        Ctl<QRadioButton>(d, "optVerh")->click();
        QVERIFY(Ctl<QLabel>(d, "LabelOut")->text().isEmpty());
    }

    // The hidden ripple box still takes part in the check.
    void hiddenRippleStillChecked()
    {
        frmDialog *d = OpenDialog();
        Ctl<QRadioButton>(d, "optCheb")->click();
        Ctl<QLineEdit>(d, "txtPuls")->setText(QString());
        // An empty ripple fails under Chebyshev and still fails after the box is hidden by
        // Butterworth, in line with the "ripple empty under Butterworth" row.
        QVERIFY(!ButtonsEnabled(d));
        Ctl<QRadioButton>(d, "optBat")->click();
        QVERIFY(!Ctl<QLineEdit>(d, "txtPuls")->isVisibleTo(d));
        QVERIFY(!ButtonsEnabled(d));
    }

    // A ripple that only Butterworth can live with: the response switch checks again.
    void responseSwitchChecksAgain()
    {
        frmDialog *d = OpenDialog();
        Ctl<QLineEdit>(d, "txtPuls")->setText(QStringLiteral("1000"));
        QVERIFY(ButtonsEnabled(d));
        Ctl<QRadioButton>(d, "optCheb")->click();
        QVERIFY(!ButtonsEnabled(d));
        Ctl<QRadioButton>(d, "optBat")->click();
        QVERIFY(ButtonsEnabled(d));
    }

    void optionValueFalse()
    {
        frmDialog *d = OpenDialog();
        // The spy counts optVerh's toggled signals only. It shows 0 after optNiz is cleared, 1
        // once optVerh is checked, and still 1 after the repeated call.
        QSignalSpy toggled(Ctl<QRadioButton>(d, "optVerh"), &QRadioButton::toggled);
        // Clearing the checked option leaves neither option checked, which an exclusive group
        // alone would not allow through a click.
        SetOptionValue(Ctl<QRadioButton>(d, "optNiz"), false);
        QVERIFY(!Ctl<QRadioButton>(d, "optNiz")->isChecked() &&
                !Ctl<QRadioButton>(d, "optVerh")->isChecked());
        QCOMPARE(toggled.count(), 0);
        SetOptionValue(Ctl<QRadioButton>(d, "optVerh"), true);
        QVERIFY(Ctl<QRadioButton>(d, "optVerh")->isChecked() && !Ctl<QRadioButton>(d, "optNiz")->isChecked());
        SetOptionValue(Ctl<QRadioButton>(d, "optVerh"), true); // already selected: nothing happens
        QCOMPARE(toggled.count(), 1);
        // A user click afterwards must still uncheck the other option.
        Ctl<QRadioButton>(d, "optNiz")->click(); // the group is exclusive again
        QVERIFY(Ctl<QRadioButton>(d, "optNiz")->isChecked() && !Ctl<QRadioButton>(d, "optVerh")->isChecked());
    }

    void unitPickMovesFocus()
    {
        frmDialog *d = ShownDialog();
        Ctl<QLabel>(d, "LabelOut")->setText(QStringLiteral("x"));
        Ctl<QComboBox>(d, "comboxK")->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Ctl<QComboBox>(d, "comboxK")));
        // Down moves one item, so landing on index 2 means the dialog opened on index 1. A pick by
        // the user hands focus to the cut-off box and leaves the output alone.
        QTest::keyClick(Ctl<QComboBox>(d, "comboxK"), Qt::Key_Down);
        QCOMPARE(Ctl<QComboBox>(d, "comboxK")->currentIndex(), 2);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Ctl<QLineEdit>(d, "txtFgran")));
        QCOMPARE(Ctl<QLabel>(d, "LabelOut")->text(), QStringLiteral("x"));

        // Picked in the open list.
        Ctl<QComboBox>(d, "comboxK")->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Ctl<QComboBox>(d, "comboxK")));
        Ctl<QComboBox>(d, "comboxK")->showPopup();
        QAbstractItemView *view = Ctl<QComboBox>(d, "comboxK")->view();
        QTRY_VERIFY(view->isVisible());
        // Row 1 is made current in the open list and Return picks it, which closes the popup.
        view->setCurrentIndex(view->model()->index(1, 0));
        QTest::keyClick(view, Qt::Key_Return);
        QTRY_VERIFY(!view->isVisible());
        QCOMPARE(Ctl<QComboBox>(d, "comboxK")->currentIndex(), 1);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Ctl<QLineEdit>(d, "txtFgran")));
        QCOMPARE(Ctl<QLabel>(d, "LabelOut")->text(), QStringLiteral("x"));

        // The unit it already shows, picked again in the open list: a pick all the same.
        Ctl<QComboBox>(d, "comboxK")->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Ctl<QComboBox>(d, "comboxK")));
        Ctl<QComboBox>(d, "comboxK")->showPopup();
        QTRY_VERIFY(view->isVisible());
        view->setCurrentIndex(view->model()->index(1, 0));
        QTest::keyClick(view, Qt::Key_Return);
        QTRY_VERIFY(!view->isVisible());
        QCOMPARE(Ctl<QComboBox>(d, "comboxK")->currentIndex(), 1);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Ctl<QLineEdit>(d, "txtFgran")));

        // Set by the program while another control has the focus: the focus stays.
        Ctl<QLineEdit>(d, "txtR")->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Ctl<QLineEdit>(d, "txtR")));
        // A programmatic change while txtR holds the focus must not pull the focus to txtFgran.
        // Hence a plain QCOMPARE with no waiting.
        Ctl<QComboBox>(d, "comboxK")->setCurrentIndex(0);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Ctl<QLineEdit>(d, "txtR")));
    }

    void checkTouchesGraphOnlyWhenLoaded()
    {
        frmDialog *d = OpenDialog();
        QVERIFY(!TestModel().graphOpen());
        // "0" is an invalid order that runs the check. The check must neither open the graph
        // window nor load it when it is not already loaded.
        Ctl<QLineEdit>(d, "txtN")->setText(QStringLiteral("0"));
        QVERIFY(!TestModel().graphOpen());
        QVERIFY(!GrafRef::loaded());
    }

    void viewButtonNeedsBothChecks()
    {
        // WievACHButton needs both the range check and the input check. NominalButton follows the
        // input check alone, and a later SetRangeValid(true) does not override an invalid order.
        frmDialog *d = OpenDialog();
        d->SetRangeValid(false);
        QVERIFY(!Ctl<QPushButton>(d, "WievACHButton")->isEnabled());
        QVERIFY(Ctl<QPushButton>(d, "NominalButton")->isEnabled());
        d->SetRangeValid(true);
        QVERIFY(Ctl<QPushButton>(d, "WievACHButton")->isEnabled());
        Ctl<QLineEdit>(d, "txtN")->setText(QStringLiteral("0"));
        d->SetRangeValid(true);
        QVERIFY(!Ctl<QPushButton>(d, "WievACHButton")->isEnabled());
    }

    // Row names are the two button captions. A value of true clicks NominalButton and false clicks
    // WievACHButton.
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
        // A resistance of 1e300 ohms with a cut-off of 1e-300, in the unit at index 2, passes each
        // box's own check. Together they give element values beyond what a double holds.
        Ctl<QLineEdit>(d, "txtR")->setText(QStringLiteral("1e300"));
        Ctl<QLineEdit>(d, "txtFgran")->setText(QStringLiteral("1e-300"));
        Ctl<QComboBox>(d, "comboxK")->setCurrentIndex(2);
        QVERIFY(Ctl<QPushButton>(d, "NominalButton")->isEnabled()); // each input on its own is valid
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
        (values ? Ctl<QPushButton>(d, "NominalButton") : Ctl<QPushButton>(d, "WievACHButton"))->click();
        // Once click() returns, the box has been answered, so the timer can stop before the
        // checks.
        answer.stop();
        QVERIFY(!stuck);
        // The message must be the model's calculation-impossible text. Neither window is loaded,
        // the view caption is unchanged and no design is stored.
        QCOMPARE(shown, model::CalculationImpossibleText());
        QVERIFY(!ParRef::loaded());
        QVERIFY(!GrafRef::loaded());
        QCOMPARE(Ctl<QPushButton>(d, "WievACHButton")->text(), QStringLiteral("Посмотреть АЧХ"));
        QVERIFY(!TestModel().design());
    }
};

int main(int argc, char **argv)
{
    // PrivateFolders runs before the QApplication is constructed, and the font is applied once,
    // before any test slot runs. windowProperties checks the resulting QApplication::font().
    PrivateFolders();
    QApplication app(argc, argv);
    ApplyApplicationFont(app);
    tst_frmDialog test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_frmdialog.moc"
