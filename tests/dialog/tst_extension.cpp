// The main dialog's extension: the classic dialog untouched while it is closed and around it
// while it is open, the designs it makes (the core's own for the same request), its input
// checks and option coupling, and its settings.
#include "../common/wiredwindows.h"
#include "controls.h"
#include "dialogfixture.h"

#include "dialog/frmdialog.h"
#include "filter/synthesis.h"
#include "formats/exportformat.h"
#include "graph/frmgraf.h"
#include "model/designmodel.h"
#include "platform/appfont.h"
#include "scheme/frmpar.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

using namespace dialogtest;

namespace
{
const QLocale Russian(QLocale::Russian, QLocale::Russia);

// True only when all three action buttons are enabled at once. The tests read this as the dialog's
// verdict on its inputs, and invalidBoxesDisableTheButtons checks that it agrees with the model's
// inputsValid.
bool ButtonsEnabled(const frmDialog *d)
{
    return Ctl<QPushButton>(d, "NominalButton")->isEnabled() &&
           Ctl<QPushButton>(d, "SetACHButton")->isEnabled() &&
           Ctl<QPushButton>(d, "WievACHButton")->isEnabled();
}

// A click on ExtButton toggles the extension. The stored settings passed in must leave it closed,
// or this click closes it instead of opening it; every caller here passes the default.
frmDialog *OpenExtended(const Stored &stored = {})
{
    frmDialog *d = OpenDialog(stored);
    Ctl<QPushButton>(d, "ExtButton")->click();
    return d;
}

// Every child of the dialog outside the extension, with its place in the dialog.
QMap<QWidget *, QRect> ClassicGeometry(frmDialog *d)
{
    // Keys are widget pointers, so comparing two of these maps checks two things: that no classic
    // widget moved or resized, and that the set of widgets outside the extension stayed the same.
    QMap<QWidget *, QRect> places;
    // Both the Extension widget itself and all its descendants are skipped. Each remaining
    // widget's origin is mapped into dialog coordinates, so a parent that moves shows up as a
    // change in its children.
    for (QWidget *w : d->findChildren<QWidget *>())
        if (w != Ctl<QWidget>(d, "Extension") && !Ctl<QWidget>(d, "Extension")->isAncestorOf(w))
            places.insert(w, QRect(w->mapTo(d, QPoint(0, 0)), w->size()));
    return places;
}

// What the user types into the dialog for one design, and the core's request for it.
struct Entry {
    const char *type; // the option buttons' names
    const char *response;
    // These are texts exactly as typed into the boxes, with decimal commas for the Russian locale.
    // They fill in declaration order from a brace list, so the order of these fields is what gives
    // base its meaning. An empty load or Q is a valid blank box.
    QString ripple, order, cutoff, resistance, centre, width, stop, load, qL, qC;
    // When false, Enter leaves the first-element buttons alone, so the dialog's own choice stands.
    bool capacitorFirst = false;
    int topology = 0; // the band-pass's: 0 ladder, 1 coupled resonators
    QString inductance; // of the resonators, µH
};

// The type and response are clicked first because they enable or disable the boxes and buttons
// that follow. comboxK is fixed at index 1, which the requests match with unit 1. comboxPolosa is
// fixed at index 0, under which centre "10" and width "2" become 10e6 and 2e6 Hz.
void Enter(frmDialog *d, const Entry &e)
{
    Ctl<QRadioButton>(d, e.type)->click();
    Ctl<QRadioButton>(d, e.response)->click();
    Ctl<QLineEdit>(d, "txtPuls")->setText(e.ripple);
    Ctl<QLineEdit>(d, "txtN")->setText(e.order);
    Ctl<QLineEdit>(d, "txtFgran")->setText(e.cutoff);
    Ctl<QComboBox>(d, "comboxK")->setCurrentIndex(1);
    Ctl<QLineEdit>(d, "txtR")->setText(e.resistance);
    Ctl<QLineEdit>(d, "txtFcentr")->setText(e.centre);
    Ctl<QLineEdit>(d, "txtShirina")->setText(e.width);
    Ctl<QComboBox>(d, "comboxPolosa")->setCurrentIndex(0);
    Ctl<QLineEdit>(d, "txtZat")->setText(e.stop);
    Ctl<QLineEdit>(d, "txtRnagr")->setText(e.load);
    Ctl<QLineEdit>(d, "txtQL")->setText(e.qL);
    Ctl<QLineEdit>(d, "txtQC")->setText(e.qC);
    // QAbstractButton::click does nothing on a disabled button. Under a classic Chebyshev the
    // capacitor-first button is locked until a Q is typed, so this click has to come after the Q
    // texts.
    if (e.capacitorFirst) // once the texts have freed it
        Ctl<QRadioButton>(d, "optCap")->click();
    Ctl<QComboBox>(d, "comboShema")->setCurrentIndex(e.topology);
    // The inductance is typed in µH: "1,5" becomes 1.5e-6 in the request.
    Ctl<QLineEdit>(d, "txtLrez")->setText(e.inductance);
}

// Answers the message box a click brings up; the text it showed, or empty.
QString MessageAfter(QAbstractButton *button)
{
    // Filled only by the timer's handler; it stays empty if no message box came up.
    QString shown;
    QElapsedTimer since;
    since.start();
    // If the click opens a modal box, click() blocks inside that box's event loop. The timer keeps
    // firing there, every 10 ms, and so can read and answer the box. If no modal opens, click
    // returns at once and the timer never fires.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        // The text is taken only from a box already on screen, so a box that is still opening is
        // not accepted before its text is set.
        if (auto *box = qobject_cast<QMessageBox *>(modal); box && box->isVisible()) {
            shown = box->text();
            box->accept();
        } else if (modal && since.elapsed() > 5000) {
            modal->close();
        }
    });
    answer.start(10);
    button->click();
    // The timer is stopped as soon as the click returns, so a later modal in the same test is not
    // answered by this handler.
    answer.stop();
    return shown;
}
} // namespace

// These declarations let QTest::addColumn and QFETCH carry the entry struct and the core's request
// as data-table columns.
Q_DECLARE_METATYPE(Entry)
Q_DECLARE_METATYPE(filter::DesignRequest)

class tst_Extension : public QObject
{
    Q_OBJECT
  private slots:
    // This runs before every test function, so every text is parsed with a decimal comma. A point
    // then reads as invalid, as in the "band centre with a point" row.
    void init() { QLocale::setDefault(Russian); }
    // This runs after every test, so the next test starts from a first start with no settings
    // file. unusedExtensionWritesNothing and the settings round trips depend on that.
    void cleanup()
    {
        CloseDialog();
        RemoveSettings();
    }

    void closedOnFirstStart()
    {
        frmDialog *d = OpenDialog();
        QVERIFY(!d->ExtensionOpen());
        QVERIFY(Ctl<QWidget>(d, "Extension")->isHidden());
        // 351 by 200 is the classic dialog's size. The later checks compare against these same
        // numbers to prove that closing restores it.
        QCOMPARE(d->size(), QSize(351, 200));
        QCOMPARE(Ctl<QPushButton>(d, "ExtButton")->geometry(),
                 QRect(288, 39, 49, 21)); // right of the order box
        // The arrow in the button's text is the one that shows the closed state; once open it
        // turns to the other direction.
        QCOMPARE(Ctl<QPushButton>(d, "ExtButton")->text(), QStringLiteral("&Ещё ▸"));
        // Closed, nothing of the extension takes the focus.
        for (QWidget *w : Ctl<QWidget>(d, "Extension")->findChildren<QWidget *>())
            QCOMPARE(w->focusPolicy(), Qt::NoFocus);
    }

    void openAndCloseKeepEveryClassicControl()
    {
        frmDialog *d = OpenDialog();
        const QMap<QWidget *, QRect> before = ClassicGeometry(d);
        Ctl<QPushButton>(d, "ExtButton")->click();
        QVERIFY(d->ExtensionOpen());
        // isVisible is false for any child of a window that was never shown, so the visibility
        // check only counts when the dialog itself is on screen.
        QVERIFY(Ctl<QWidget>(d, "Extension")->isVisible() || !d->isVisible());
        QCOMPARE(d->size(), QSize(351, 379)); // its last rows the topology and the order button
        QCOMPARE(Ctl<QPushButton>(d, "ExtButton")->text(), QStringLiteral("&Ещё ◂"));
        // Opening the extension only grows the dialog downward; every classic widget keeps its
        // dialog-relative rectangle.
        QCOMPARE(ClassicGeometry(d), before);
        // Nothing of the extension lies over a classic control.
        const QRect extension(Ctl<QWidget>(d, "Extension")->geometry());
        // The extension must begin no higher than y = 195, below the classic controls, and lie
        // fully inside the enlarged dialog.
        QVERIFY(extension.top() >= 195);
        QVERIFY(QRect(QPoint(0, 0), d->size()).contains(extension));
        Ctl<QPushButton>(d, "ExtButton")->click();
        QVERIFY(!d->ExtensionOpen());
        // Closing brings back exactly the classic height, and the classic geometry is checked
        // again afterwards.
        QCOMPARE(d->size(), QSize(351, 200));
        QCOMPARE(ClassicGeometry(d), before);
    }

    void openTabOrderFollowsTheViewButton()
    {
        frmDialog *d = OpenExtended();
        // This is the intended Tab order through the extension: the new options, the band boxes,
        // the stop band, load, Qs, topology, inductance, and finally the order button.
        const QList<QWidget *> expected = {
            Ctl<QRadioButton>(d, "optPolos"), Ctl<QRadioButton>(d, "optRezh"),
            Ctl<QRadioButton>(d, "optBes"),   Ctl<QRadioButton>(d, "optEll"),
            Ctl<QLineEdit>(d, "txtFcentr"),   Ctl<QComboBox>(d, "comboxPolosa"),
            Ctl<QLineEdit>(d, "txtShirina"),  Ctl<QLineEdit>(d, "txtZat"),
            Ctl<QLineEdit>(d, "txtRnagr"),    Ctl<QLineEdit>(d, "txtQL"),
            Ctl<QLineEdit>(d, "txtQC"),       Ctl<QComboBox>(d, "comboShema"),
            Ctl<QLineEdit>(d, "txtLrez"),     Ctl<QPushButton>(d, "OrderButton")};
        QList<QWidget *> chain;
        // The walk starts after the view button and stops at optNiz, keeping only widgets that
        // accept Tab focus. optNiz must be in the focus chain, or the loop never reaches its end
        // condition.
        for (QWidget *w = Ctl<QPushButton>(d, "WievACHButton")->nextInFocusChain();
             w != Ctl<QRadioButton>(d, "optNiz"); w = w->nextInFocusChain())
            if (w->focusPolicy() & Qt::TabFocus)
                chain.append(w);
        QCOMPARE(chain, expected);
        QCOMPARE(Ctl<QLineEdit>(d, "txtQL")->accessibleName(),
                 QStringLiteral("Добротность катушек, пусто — идеальные"));
        // With labCentr's buddy set, the label's shortcut puts the focus in the centre-frequency
        // box.
        QCOMPARE(Ctl<QLabel>(d, "labCentr")->buddy(), Ctl<QLineEdit>(d, "txtFcentr"));
    }

    void designsAreTheCores_data()
    {
        QTest::addColumn<Entry>("entry");
        QTest::addColumn<filter::DesignRequest>("request");
        using F = filter::FilterType;
        using R = filter::ResponseType;
        // This fills the fields every row shares. They are the request-side view of base: cut-off
        // 15 in unit 1 (comboxK index 1), ripple 0.5 from "0,5", and a 50 ohm source.
        auto request = [](F type, R response, int n) {
            filter::DesignRequest r;
            r.type = type;
            r.response = response;
            r.n = n;
            r.cutoff = 15;
            r.unit = 1;
            r.rippleDb = 0.5;
            r.sourceOhms = 50;
            return r;
        };
        // Read positionally, base is: ripple "0,5", order "5", cut-off "15", source "50", centre
        // "10", width "2", stop "40", and an empty load, qL and qC. Topology stays 0 (ladder) and
        // the inductance stays empty.
        const Entry base{"optNiz", "optBat", "0,5", "5", "15", "50", "10", "2", "40", "", "", ""};

        // Rows build on one another: e and r carry over from the row before, and each row changes
        // only what its name mentions. Reordering these rows changes what later rows inherit.
        Entry e = base;
        e.type = "optPolos";
        e.response = "optCheb";
        filter::DesignRequest r = request(F::BandPass, R::Chebyshev, 5);
        r.centerHz = 10e6;
        r.bandwidthHz = 2e6;
        QTest::newRow("band-pass Chebyshev N=5") << e << r;

        // Topology 1 picks coupled resonators. The inductance box stays empty, so the request
        // leaves resonatorInductance at its default and the design picks the inductance.
        e.order = "3";
        e.width = "0,2";
        e.topology = 1;
        r.n = 3;
        r.bandwidthHz = 0.2e6;
        r.topology = filter::Topology::Coupled;
        QTest::newRow("band-pass Chebyshev N=3 of coupled resonators, their inductance chosen") << e << r;

        e.inductance = "1,5";
        r.resonatorInductance = 1.5e-6;
        QTest::newRow("band-pass Chebyshev N=3 of coupled resonators of 1.5 µH") << e << r;

        // a band-stop is a ladder whatever the list says
        e.type = "optRezh";
        e.order = "4";
        e.width = "2";
        r.bandwidthHz = 2e6;
        // e still holds topology 1 and "1,5" from the row before. This row therefore checks that
        // for a band-stop the dialog ignores both, sending a ladder with no resonator inductance.
        r.topology = filter::Topology::Ladder;
        r.resonatorInductance = 0;
        r.type = F::BandStop;
        r.n = 4;
        // The load box is still empty, so the response picks its own load. That is the case where
        // designsAreTheCores expects LabelOut to show text if the chosen load differs from the
        // source.
        QTest::newRow("band-stop Chebyshev N=4, its own load") << e << r;

        e.response = "optBat";
        e.capacitorFirst = true;
        // The qL of "100" is sent as qInductor 100. Because this row is Butterworth, the
        // capacitor-first click is free anyway.
        e.qL = "100";
        r.response = R::Butterworth;
        r.inductorFirst = false;
        r.qInductor = 100;
        QTest::newRow("band-stop Butterworth, capacitor first, lossy coils") << e << r;

        // e = base together with a freshly built r throws away every band field the earlier rows
        // set.
        e = base;
        e.response = "optEll";
        e.order = "7";
        // The stop box reaches the request only for elliptic rows. The earlier rows carried "40"
        // in e without setting stopbandDb, and the elliptic band-pass row below sets 40
        // explicitly.
        e.stop = "60";
        r = request(F::LowPass, R::Elliptic, 7);
        r.stopbandDb = 60;
        QTest::newRow("elliptic low-pass N=7") << e << r;

        // The high-pass row inherits stop "60" in e and stopbandDb 60 in r from the elliptic
        // low-pass row.
        e.type = "optVerh";
        e.order = "5";
        e.capacitorFirst = true;
        r.type = F::HighPass;
        r.n = 5;
        r.inductorFirst = false;
        QTest::newRow("elliptic high-pass N=5, capacitor first") << e << r;

        e = base;
        e.type = "optPolos";
        e.response = "optEll";
        r = request(F::BandPass, R::Elliptic, 5);
        r.centerHz = 10e6;
        r.bandwidthHz = 2e6;
        r.stopbandDb = 40;
        QTest::newRow("elliptic band-pass N=5") << e << r;

        e.type = "optRezh";
        e.order = "4";
        e.capacitorFirst = true;
        r.type = F::BandStop;
        r.n = 4;
        r.inductorFirst = false;
        QTest::newRow("elliptic band-stop N=4, capacitor first") << e << r;

        e = base;
        e.response = "optBes";
        e.order = "4";
        e.load = "75";
        // Typing load "75" sets loadOhms 75; the source stays 50 from the shared request.
        r = request(F::LowPass, R::Bessel, 4);
        r.loadOhms = 75;
        QTest::newRow("Bessel low-pass N=4 into 75 ohms") << e << r;

        e = base;
        e.response = "optCheb";
        e.order = "4";
        e.capacitorFirst = true; // free once a Q is typed
        // A typed qC of "500" becomes qCapacitor 500. That Q is also what frees the
        // capacitor-first click for this Chebyshev.
        e.qC = "500";
        r = request(F::LowPass, R::Chebyshev, 4);
        r.inductorFirst = false;
        r.qCapacitor = 500;
        QTest::newRow("Chebyshev low-pass, capacitor first, lossy capacitors") << e << r;

        e = base;
        e.type = "optVerh";
        // Base's order "5" gives n 5 here. The typed load of "100" is the only thing that moves
        // this row away from the classic dialog.
        e.load = "100";
        r = request(F::HighPass, R::Butterworth, 5);
        r.loadOhms = 100;
        QTest::newRow("Butterworth high-pass into 100 ohms") << e << r;
    }

    // Each design made through the dialog is the core's for the same request, part for part.
    void designsAreTheCores()
    {
        QFETCH(Entry, entry);
        QFETCH(filter::DesignRequest, request);
        frmDialog *d = OpenExtended();
        Enter(d, entry);
        // Each row uses something the classic dialog cannot express, so the dialog must not treat
        // the entry as a classic choice.
        QVERIFY(!d->ClassicChoice());
        QVERIFY(ButtonsEnabled(d));
        // On success, sub_Raschet returns true and leaves the design in the test model; the parts
        // are then read from there.
        QVERIFY(d->sub_Raschet());
        const filter::DesignPtr made = TestModel().design();
        QVERIFY(made);
        const filter::DesignOutcome expected = filter::MakeDesign(request);
        // If the core refuses the request itself, QVERIFY2 prints its error, so a bad data row
        // shows up as a bad row rather than as a dialog mismatch.
        QVERIFY2(expected.design, qPrintable(expected.error));
        QCOMPARE(made->info().type, request.type);
        QCOMPARE(made->info().response, request.response);
        QCOMPARE(made->branches().size(), expected.design->branches().size());
        // The branches are compared index by index. Arm, part, L, C and the loss terms rL and gC
        // must all agree, with the floating-point tolerance QCOMPARE gives doubles.
        for (size_t i = 0; i < made->branches().size(); ++i) {
            const filter::Branch &a = made->branches()[i];
            const filter::Branch &b = expected.design->branches()[i];
            QCOMPARE(a.arm, b.arm);
            QCOMPARE(a.part, b.part);
            QCOMPARE(a.l, b.l);
            QCOMPARE(a.c, b.c);
            QCOMPARE(a.rL, b.rL);
            QCOMPARE(a.gC, b.gC);
        }
        QCOMPARE(made->sourceOhms(), expected.design->sourceOhms());
        QCOMPARE(made->loadOhms(), expected.design->loadOhms());
        // The load a rippled response chose is shown as the classic even Chebyshev's is.
        const bool ownLoad =
            made->loadOhms() != made->sourceOhms() && Ctl<QLineEdit>(d, "txtRnagr")->text().isEmpty();
        QCOMPARE(Ctl<QLabel>(d, "LabelOut")->text().isEmpty(), !ownLoad);
    }

    // The buttons open the values window and the graph on each new design kind.
    void windowsOpenOnEveryKind_data() { designsAreTheCores_data(); }
    // The same rows as designsAreTheCores are used here, but only the entry column is read; the
    // request column is ignored.
    void windowsOpenOnEveryKind()
    {
        QFETCH(Entry, entry);
        frmDialog *d = OpenExtended();
        // The dialog is shown first so the values window and the graph open over a visible window.
        d->Show();
        Enter(d, entry);
        Ctl<QPushButton>(d, "NominalButton")->click();
        QVERIFY(ParRef::loaded());
        Ctl<QPushButton>(d, "WievACHButton")->click();
        // QTRY_VERIFY polls until the graph window exists and has redrawn at least once, since the
        // drawing can land after the click returns.
        QTRY_VERIFY(GrafRef::loaded() && GrafRef::get()->RedrawCount() >= 1);
        QCOMPARE(Ctl<QPushButton>(d, "WievACHButton")->text(), QStringLiteral("Обновить График"));
        // Each row's design must come through as a general one rather than the classic path.
        QVERIFY(TestModel().design() && !TestModel().design()->classic());
    }

    // Open, a classic choice is made exactly as with the extension closed.
    void classicChoiceOpenIsClassic()
    {
        // The design is computed once with the extension closed, for a Chebyshev of order 4, to
        // serve as the reference.
        frmDialog *d = OpenDialog();
        Ctl<QRadioButton>(d, "optCheb")->click();
        Ctl<QLineEdit>(d, "txtN")->setText(QStringLiteral("4"));
        QVERIFY(d->sub_Raschet());
        const filter::DesignPtr closed = TestModel().design();
        const QString closedOut = Ctl<QLabel>(d, "LabelOut")->text();
        Ctl<QPushButton>(d, "ExtButton")->click();
        // Opening the extension with nothing changed keeps the choice classic.
        QVERIFY(d->ClassicChoice());
        // While the choice is classic, the Chebyshev coupling still locks the inductor-first
        // button, just as when the extension is closed.
        QVERIFY(!Ctl<QRadioButton>(d, "optInd")->isEnabled()); // still the classic coupling
        QVERIFY(d->sub_Raschet());
        const filter::DesignPtr open = TestModel().design();
        QVERIFY(open->classic());
        QCOMPARE(open->koef(), closed->koef());
        QCOMPARE(open->isInd(), closed->isInd());
        // The classic design keeps the order text as typed, "4".
        QCOMPARE(open->texts().order, QStringLiteral("4"));
        QCOMPARE(Ctl<QLabel>(d, "LabelOut")->text(), closedOut);
        QVERIFY(!closedOut.isEmpty());
    }

    // A load typed equal to the one the response takes by itself is the classic design: the
    // classic program's numbers (not the general synthesis's, which differ in the fifth
    // digit) and the dialog's own table and name.
    void ownLoadTypedIsTheClassicDesign_data()
    {
        QTest::addColumn<QString>("response");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("load");
        QTest::newRow("Chebyshev low-pass N=5 into 50 ohms") << "optCheb"
                                                             << "optNiz"
                                                             << "50";
        QTest::newRow("Butterworth high-pass N=5 into 50,0 ohms") << "optBat"
                                                                  << "optVerh"
                                                                  << "50,0";
    }

    void ownLoadTypedIsTheClassicDesign()
    {
        QFETCH(QString, response);
        QFETCH(QString, type);
        QFETCH(QString, load);
        frmDialog *d = OpenDialog();
        Ctl<QRadioButton>(d, qPrintable(type))->click();
        Ctl<QRadioButton>(d, qPrintable(response))->click();
        // Ripple 0,1 and order 5 are set with the extension closed, so the first design takes the
        // classic path.
        Ctl<QLineEdit>(d, "txtPuls")->setText(QStringLiteral("0,1"));
        Ctl<QLineEdit>(d, "txtN")->setText(QStringLiteral("5"));
        QVERIFY(d->sub_Raschet());
        const filter::DesignPtr closed = TestModel().design();
        Ctl<QPushButton>(d, "ExtButton")->click();
        // Both "50" and "50,0" give the same value as the 50 ohm source. The second row checks
        // that the dialog compares loads by their value, not by their text.
        Ctl<QLineEdit>(d, "txtRnagr")->setText(load);
        // Typing any load is enough to stop the choice counting as classic, even when it equals
        // the load the response would pick itself.
        QVERIFY(!d->ClassicChoice());
        QVERIFY(d->sub_Raschet());
        const filter::DesignPtr open = TestModel().design();
        filter::DesignInputs in = closed->inputs();
        // The classic design is rebuilt from the closed design's inputs, so the typed-load design
        // is held to the classic numbers and not to the general synthesis.
        const filter::Design classic = *filter::Design::Make(in);
        QCOMPARE(open->koef(), classic.koef());
        QCOMPARE(open->isInd(), classic.isInd());
        QVERIFY(filter::DescribedByClassicBoxes(*open));
        // Both tables are rendered at the E24 series; the tables and the default names must be
        // identical.
        QCOMPARE(formats::HtmlTable(*open, filter::Series::E24),
                 formats::HtmlTable(*closed, filter::Series::E24));
        QCOMPARE(formats::DefaultName(*open), formats::DefaultName(*closed));
    }

    void refusalIsShown()
    {
        frmDialog *d = OpenExtended();
        Ctl<QRadioButton>(d, "optEll")->click();
        Ctl<QLineEdit>(d, "txtN")->setText(QStringLiteral("20")); // beyond the elliptic prototypes
        Ctl<QLineEdit>(d, "txtZat")->setText(QStringLiteral("60"));
        QVERIFY(ButtonsEnabled(d));
        // Request gives exactly what the dialog would send. Running MakeDesign on it yields the
        // refusal text the message box should show.
        filter::DesignRequest r = d->Request();
        const QString reason = filter::MakeDesign(r).error;
        QVERIFY(!reason.isEmpty());
        // The click brings up a box, which MessageAfter answers. The buttons were enabled because
        // the inputs are well formed; it is the core that refuses.
        QCOMPARE(MessageAfter(Ctl<QPushButton>(d, "NominalButton")), reason);
        QVERIFY(!TestModel().design());
        // After a refusal no design is kept, only the refusal reason.
        QCOMPARE(TestModel().refusal(), reason);
        // A Butterworth of order 20 is accepted, and once a design succeeds the stored refusal is
        // cleared.
        Ctl<QRadioButton>(d, "optBat")->click();
        QVERIFY(d->sub_Raschet());
        QVERIFY(TestModel().refusal().isEmpty());
    }

    void invalidBoxesDisableTheButtons_data()
    {
        // Each row picks a preset of options, one box by its key, the text typed into it, and
        // whether the buttons should stay enabled.
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("band centre empty") << "band"
                                           << "centre"
                                           << "" << false;
        QTest::newRow("band centre 0") << "band"
                                       << "centre"
                                       << "0" << false;
        // Under the Russian locale a point is rejected and a comma accepted, as the next row
        // shows.
        QTest::newRow("band centre with a point") << "band"
                                                  << "centre"
                                                  << "1.5" << false;
        QTest::newRow("band centre with a comma") << "band"
                                                  << "centre"
                                                  << "1,5" << true;
        QTest::newRow("band width negative") << "band"
                                             << "width"
                                             << "-1" << false;
        // A box belongs to the checks only for choices that use it. Junk in a box the current
        // choice ignores leaves the buttons enabled.
        QTest::newRow("band: the cut-off does not count") << "band"
                                                          << "cutoff"
                                                          << "abc" << true;
        QTest::newRow("low-pass: the band does not count") << "low"
                                                           << "centre"
                                                           << "abc" << true;
        QTest::newRow("elliptic stop band empty") << "elliptic"
                                                  << "stop"
                                                  << "" << false;
        QTest::newRow("elliptic stop band 0") << "elliptic"
                                              << "stop"
                                              << "0" << false;
        QTest::newRow("low-pass: the stop band does not count") << "low"
                                                                << "stop"
                                                                << "" << true;
        // An empty load is valid, meaning the response picks its own. A zero or a word in the load
        // box disables the buttons for every response tried here.
        QTest::newRow("load empty") << "low"
                                    << "load"
                                    << "" << true;
        QTest::newRow("load 0") << "low"
                                << "load"
                                << "0" << false;
        QTest::newRow("load text") << "low"
                                   << "load"
                                   << "abc" << false;
        QTest::newRow("Bessel: the load counts") << "bessel"
                                                 << "load"
                                                 << "abc" << false;
        QTest::newRow("elliptic: the load counts") << "elliptic"
                                                   << "load"
                                                   << "abc" << false;
        QTest::newRow("Q of coils 0") << "low"
                                      << "qL"
                                      << "0" << false;
        QTest::newRow("Q of capacitors text") << "band"
                                              << "qC"
                                              << "x" << false;
        // Exponent notation is accepted in a Q box.
        QTest::newRow("Q of capacitors 1e3") << "band"
                                             << "qC"
                                             << "1e3" << true;
        // An empty inductance is valid for coupled resonators, since the design then picks one
        // itself.
        QTest::newRow("coupled resonators: inductance empty") << "coupled"
                                                              << "inductance"
                                                              << "" << true;
        QTest::newRow("coupled resonators: inductance 0") << "coupled"
                                                          << "inductance"
                                                          << "0" << false;
        QTest::newRow("ladder band: the inductance does not count") << "band"
                                                                    << "inductance"
                                                                    << "abc" << true;
        // Junk typed while the extension is open stops counting once it is closed.
        QTest::newRow("closed: nothing of it counts") << "closed"
                                                      << "qC"
                                                      << "x" << true;
    }

    void invalidBoxesDisableTheButtons()
    {
        QFETCH(QString, choice);
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        frmDialog *d = OpenExtended();
        // Valid centre, width and stop texts are typed first so that every preset starts with the
        // buttons enabled, which the check below asserts.
        Ctl<QLineEdit>(d, "txtFcentr")->setText(QStringLiteral("10"));
        Ctl<QLineEdit>(d, "txtShirina")->setText(QStringLiteral("1"));
        Ctl<QLineEdit>(d, "txtZat")->setText(QStringLiteral("50"));
        // The coupled preset also needs the band-pass option, since the topology list only applies
        // there.
        if (choice == u"band" || choice == u"coupled")
            Ctl<QRadioButton>(d, "optPolos")->click();
        if (choice == u"coupled")
            Ctl<QComboBox>(d, "comboShema")->setCurrentIndex(1);
        else if (choice == u"elliptic")
            Ctl<QRadioButton>(d, "optEll")->click();
        else if (choice == u"bessel")
            Ctl<QRadioButton>(d, "optBes")->click();
        QVERIFY(ButtonsEnabled(d));
        const std::map<QString, QLineEdit *> boxes = {
            {"centre", Ctl<QLineEdit>(d, "txtFcentr")}, {"width", Ctl<QLineEdit>(d, "txtShirina")},
            {"cutoff", Ctl<QLineEdit>(d, "txtFgran")},  {"stop", Ctl<QLineEdit>(d, "txtZat")},
            {"load", Ctl<QLineEdit>(d, "txtRnagr")},    {"qL", Ctl<QLineEdit>(d, "txtQL")},
            {"qC", Ctl<QLineEdit>(d, "txtQC")},         {"inductance", Ctl<QLineEdit>(d, "txtLrez")}};
        // The box's tooltip is saved before typing, so any reason the dialog adds can be told
        // apart from the box's own tip.
        const QString ownTip = boxes.at(box)->toolTip();
        boxes.at(box)->setText(text);
        // The closed preset closes the extension only after the bad text is in, so it checks that
        // closing drops the box from the checks.
        if (choice == u"closed")
            Ctl<QPushButton>(d, "ExtButton")->click();
        QCOMPARE(ButtonsEnabled(d), enabled);
        QCOMPARE(TestModel().inputsValid(), enabled);
        // The box that disables them says why before its own tooltip; a box that counts
        // for nothing says nothing.
        const QString tip = boxes.at(box)->toolTip();
        // The tooltip changes exactly when the buttons are disabled. Any reason is put in front of
        // the box's own tip and never replaces it.
        QCOMPARE(tip == ownTip, enabled);
        QVERIFY(tip.endsWith(ownTip));
        if (text == u"1.5")
            QVERIFY(tip.startsWith(QStringLiteral("Десятичный разделитель здесь — запятая: «1,5»")));
    }

    void optionCoupling()
    {
        frmDialog *d = OpenExtended();
        // A band: no cut-off, the band's boxes instead; every response.
        Ctl<QRadioButton>(d, "optPolos")->click();
        QVERIFY(!Ctl<QRadioButton>(d, "optNiz")->isChecked() &&
                !Ctl<QRadioButton>(d, "optVerh")->isChecked());
        QVERIFY(!Ctl<QLineEdit>(d, "txtFgran")->isEnabled() && !Ctl<QComboBox>(d, "comboxK")->isEnabled());
        QVERIFY(Ctl<QLineEdit>(d, "txtFcentr")->isEnabled() && Ctl<QLineEdit>(d, "txtShirina")->isEnabled());
        QVERIFY(Ctl<QRadioButton>(d, "optEll")->isEnabled());
        // The stop-band box stays disabled because the default response, Butterworth, has no stop
        // band.
        QVERIFY(!Ctl<QLineEdit>(d, "txtZat")->isEnabled());
        // A band-pass chooses its topology; the resonators' inductance once they are coupled.
        QVERIFY(Ctl<QComboBox>(d, "comboShema")->isEnabled() && !Ctl<QLineEdit>(d, "txtLrez")->isEnabled());
        Ctl<QComboBox>(d, "comboShema")->setCurrentIndex(1);
        QVERIFY(Ctl<QLineEdit>(d, "txtLrez")->isEnabled());
        Ctl<QRadioButton>(d, "optRezh")->click();
        // For a band-stop both the topology list and the inductance box are disabled, whichever
        // topology was set.
        QVERIFY(!Ctl<QComboBox>(d, "comboShema")->isEnabled() && !Ctl<QLineEdit>(d, "txtLrez")->isEnabled());
        // Back to low-pass: the band gives way.
        Ctl<QRadioButton>(d, "optNiz")->click();
        QVERIFY(!Ctl<QRadioButton>(d, "optPolos")->isChecked());
        QVERIFY(Ctl<QLineEdit>(d, "txtFgran")->isEnabled() && !Ctl<QLineEdit>(d, "txtFcentr")->isEnabled());
        QVERIFY(Ctl<QRadioButton>(d, "optEll")->isEnabled());
        // Elliptic: ripple and stop band, any band, any load, first element free.
        Ctl<QRadioButton>(d, "optCheb")->click();
        // A classic Chebyshev locks the first-element buttons, so inductor-first is disabled.
        QVERIFY(!Ctl<QRadioButton>(d, "optInd")->isEnabled());
        Ctl<QRadioButton>(d, "optEll")->click();
        QVERIFY(!Ctl<QRadioButton>(d, "optBat")->isChecked() &&
                !Ctl<QRadioButton>(d, "optCheb")->isChecked());
        // isVisibleTo checks visibility relative to the dialog, so these checks hold even though
        // the dialog is never shown in this test.
        QVERIFY(Ctl<QLineEdit>(d, "txtPuls")->isVisibleTo(d) && Ctl<QLineEdit>(d, "txtZat")->isEnabled());
        QVERIFY(Ctl<QRadioButton>(d, "optPolos")->isEnabled() &&
                Ctl<QRadioButton>(d, "optRezh")->isEnabled());
        QVERIFY(Ctl<QLineEdit>(d, "txtRnagr")->isEnabled());
        QVERIFY(Ctl<QRadioButton>(d, "optInd")->isEnabled() && Ctl<QRadioButton>(d, "optCap")->isEnabled());
        // Bessel: no ripple.
        Ctl<QRadioButton>(d, "optBes")->click();
        // Bessel hides the ripple box and disables the stop band, but still allows bands.
        QVERIFY(!Ctl<QLineEdit>(d, "txtPuls")->isVisibleTo(d) && !Ctl<QLineEdit>(d, "txtZat")->isEnabled());
        QVERIFY(Ctl<QRadioButton>(d, "optPolos")->isEnabled());
        // A classic Chebyshev: forced, until a Q frees it.
        Ctl<QRadioButton>(d, "optCheb")->click();
        Ctl<QRadioButton>(d, "optVerh")->click();
        // A Chebyshev high-pass forces capacitor-first and locks it.
        QVERIFY(Ctl<QRadioButton>(d, "optCap")->isChecked() && !Ctl<QRadioButton>(d, "optCap")->isEnabled());
        // Typing any Q frees the first-element choice.
        Ctl<QLineEdit>(d, "txtQL")->setText(QStringLiteral("50"));
        QVERIFY(Ctl<QRadioButton>(d, "optCap")->isEnabled());
        Ctl<QRadioButton>(d, "optInd")->click();
        Ctl<QLineEdit>(d, "txtQL")->clear();
        // After inductor-first is picked, clearing the Q makes the choice classic again, which
        // snaps it back to capacitor-first and locks it.
        QVERIFY(Ctl<QRadioButton>(d, "optCap")->isChecked() && !Ctl<QRadioButton>(d, "optCap")->isEnabled());
    }

    // Closing brings back the classic options last chosen; the dialog is the classic one.
    void closingBringsBackTheClassicChoice()
    {
        frmDialog *d = OpenExtended();
        Ctl<QRadioButton>(d, "optVerh")->click();
        Ctl<QRadioButton>(d, "optCheb")->click();
        Ctl<QRadioButton>(d, "optRezh")->click();
        Ctl<QRadioButton>(d, "optBes")->click();
        // The band-stop Bessel chosen last is dropped on closing, and the high-pass Chebyshev
        // chosen before it comes back.
        Ctl<QPushButton>(d, "ExtButton")->click();
        QVERIFY(Ctl<QRadioButton>(d, "optVerh")->isChecked() && Ctl<QRadioButton>(d, "optCheb")->isChecked());
        QVERIFY(!Ctl<QRadioButton>(d, "optRezh")->isChecked() &&
                !Ctl<QRadioButton>(d, "optBes")->isChecked());
        QCOMPARE(d->ChosenType(), filter::FilterType::HighPass);
        QVERIFY(Ctl<QLineEdit>(d, "txtFgran")->isEnabled() && Ctl<QComboBox>(d, "comboxK")->isEnabled());
        QVERIFY(Ctl<QLineEdit>(d, "txtPuls")->isVisibleTo(d));
        // Because the classic choice is a Chebyshev high-pass, the classic coupling again forces
        // capacitor-first.
        QVERIFY(Ctl<QRadioButton>(d, "optCap")->isChecked() && !Ctl<QRadioButton>(d, "optCap")->isEnabled());
    }

    void settingsRoundTrip()
    {
        frmDialog *d = OpenExtended();
        Ctl<QRadioButton>(d, "optRezh")->click();
        Ctl<QRadioButton>(d, "optBes")->click();
        Ctl<QLineEdit>(d, "txtFcentr")->setText(QStringLiteral("1,5"));
        Ctl<QLineEdit>(d, "txtShirina")->setText(QStringLiteral("0,25"));
        Ctl<QComboBox>(d, "comboxPolosa")->setCurrentIndex(0);
        Ctl<QLineEdit>(d, "txtZat")->setText(QStringLiteral("55"));
        // The load is stored as typed, even though it is not a number.
        Ctl<QLineEdit>(d, "txtRnagr")
            ->setText(QStringLiteral("abc")); // as typed, as the classic boxes keep theirs
        Ctl<QLineEdit>(d, "txtQL")->setText(QStringLiteral("80"));
        Ctl<QLineEdit>(d, "txtQC")->setText(QStringLiteral("300"));
        // Closing the dialog writes the settings file, which ReadStored then reads back.
        CloseDialog();
        const Stored stored = ReadStored();
        // Traced from the choices above: the open extension gives Rasshirenie "-1", the band-stop
        // gives Polosa "2", and Bessel gives Har_Dop "1". The band unit index is 0, and the texts
        // are stored verbatim.
        const Stored expected = {{"Rasshirenie", "-1"}, {"Polosa", "2"},     {"Har_Dop", "1"},
                                 {"Fcentr", "1,5"},     {"Shirina", "0,25"}, {"Findex_Polosa", "0"},
                                 {"Zatuhanie", "55"},   {"Rnagr", "abc"},    {"Q_L", "80"},
                                 {"Q_C", "300"}};
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QCOMPARE(stored.value(it.key()), it.value());
        // the classic pair keeps the low-pass Butterworth choice that folding brings back
        QCOMPARE(stored.value("F_N"), QStringLiteral("-1"));
        QCOMPARE(stored.value("Har"), QStringLiteral("-1"));

        // The old dialog is gone, so this builds a new one from the written file.
        d = DialogRef::get(); // reads the file as it was written
        QVERIFY(d->ExtensionOpen());
        QVERIFY(Ctl<QRadioButton>(d, "optRezh")->isChecked() && Ctl<QRadioButton>(d, "optBes")->isChecked());
        QCOMPARE(Ctl<QLineEdit>(d, "txtFcentr")->text(), QStringLiteral("1,5"));
        QCOMPARE(Ctl<QLineEdit>(d, "txtShirina")->text(), QStringLiteral("0,25"));
        QCOMPARE(Ctl<QComboBox>(d, "comboxPolosa")->currentIndex(), 0);
        QCOMPARE(Ctl<QLineEdit>(d, "txtZat")->text(), QStringLiteral("55"));
        QCOMPARE(Ctl<QLineEdit>(d, "txtRnagr")->text(), QStringLiteral("abc"));
        QCOMPARE(Ctl<QLineEdit>(d, "txtQL")->text(), QStringLiteral("80"));
        QCOMPARE(Ctl<QLineEdit>(d, "txtQC")->text(), QStringLiteral("300"));
        // The load "abc" makes Bessel's inputs invalid, so the buttons come back disabled.
        QVERIFY(!ButtonsEnabled(d)); // a Bessel design reads the load
        Ctl<QPushButton>(d, "ExtButton")->click();
        // No classic choice was made in this session, so folding brings back the defaults.
        QVERIFY(Ctl<QRadioButton>(d, "optNiz")->isChecked() && Ctl<QRadioButton>(d, "optBat")->isChecked());
    }

    // The classic choice made before a band or a newer response was chosen comes back after a
    // restart when the extension folds, as it does within a session.
    // The band-pass's topology and the resonators' inductance come back as they were left.
    void coupledResonatorsRoundTrip()
    {
        frmDialog *d = OpenExtended();
        Ctl<QRadioButton>(d, "optPolos")->click();
        Ctl<QComboBox>(d, "comboShema")->setCurrentIndex(1);
        Ctl<QLineEdit>(d, "txtLrez")->setText(QStringLiteral("2,2"));
        CloseDialog();
        const Stored stored = ReadStored();
        // The topology index and the inductance text are stored as they were; "2,2" is read back
        // as 2.2 µH, which is 2.2e-6 in the request.
        QCOMPARE(stored.value("Shema"), QStringLiteral("1"));
        QCOMPARE(stored.value("L_rez"), QStringLiteral("2,2"));
        d = DialogRef::get();
        QCOMPARE(Ctl<QComboBox>(d, "comboShema")->currentIndex(), 1);
        QCOMPARE(Ctl<QLineEdit>(d, "txtLrez")->text(), QStringLiteral("2,2"));
        QCOMPARE(d->Request().topology, filter::Topology::Coupled);
        QCOMPARE(d->Request().resonatorInductance, 2.2e-6);
    }

    void classicChoiceSurvivesARestart()
    {
        frmDialog *d = OpenExtended();
        Ctl<QRadioButton>(d, "optVerh")->click();
        Ctl<QRadioButton>(d, "optCheb")->click();
        Ctl<QRadioButton>(d, "optPolos")->click();
        Ctl<QRadioButton>(d, "optBes")->click();
        CloseDialog();
        const Stored stored = ReadStored();
        // A high-pass Chebyshev chosen before the band is stored as F_N "0" and Har "0", where the
        // untouched low-pass Butterworth in settingsRoundTrip stored "-1" for both.
        QCOMPARE(stored.value("F_N"), QStringLiteral("0"));
        QCOMPARE(stored.value("Har"), QStringLiteral("0"));
        d = DialogRef::get();
        QVERIFY(Ctl<QRadioButton>(d, "optPolos")->isChecked() && Ctl<QRadioButton>(d, "optBes")->isChecked());
        Ctl<QPushButton>(d, "ExtButton")->click();
        QVERIFY(Ctl<QRadioButton>(d, "optVerh")->isChecked() && Ctl<QRadioButton>(d, "optCheb")->isChecked());
    }

    // The first element a Bessel or elliptic response leaves free comes back as chosen, also
    // where the classic Chebyshev coupling would fix it the other way.
    void freeFirstElementRoundTrip_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("response");
        QTest::addColumn<QString>("first");
        QTest::newRow("elliptic high-pass, inductor first") << "optVerh"
                                                            << "optEll"
                                                            << "optInd";
        QTest::newRow("elliptic low-pass, capacitor first") << "optNiz"
                                                            << "optEll"
                                                            << "optCap";
        QTest::newRow("Bessel high-pass, inductor first") << "optVerh"
                                                          << "optBes"
                                                          << "optInd";
    }
    void freeFirstElementRoundTrip()
    {
        QFETCH(QString, type);
        QFETCH(QString, response);
        QFETCH(QString, first);
        frmDialog *d = OpenExtended();
        // The first-element button is clicked last because it is the response that frees it. The
        // option names are ASCII, so toLatin1 keeps them intact.
        for (const QString &option : {type, response, first})
            Ctl<QRadioButton>(d, option.toLatin1().constData())->click();
        QVERIFY(Ctl<QRadioButton>(d, first.toLatin1().constData())->isChecked());
        CloseDialog();
        d = DialogRef::get();
        QVERIFY(Ctl<QRadioButton>(d, type.toLatin1().constData())->isChecked());
        QVERIFY(Ctl<QRadioButton>(d, response.toLatin1().constData())->isChecked());
        // The stored first element wins over the Chebyshev coupling, because after the restart the
        // response is still elliptic or Bessel.
        QVERIFY(Ctl<QRadioButton>(d, first.toLatin1().constData())->isChecked());
    }

    // A file that never saw the extension keeps its eight keys and nothing more.
    void unusedExtensionWritesNothing()
    {
        OpenDialog();
        CloseDialog();
        const Stored stored = ReadStored();
        for (const char *key : {"Rasshirenie", "Polosa", "Har_Dop", "Fcentr", "Shirina", "Findex_Polosa",
                                "Zatuhanie", "Rnagr", "Q_L", "Q_C"})
            QVERIFY2(!stored.contains(key), key);
        // Exactly eight keys are written, and none of them comes from the extension.
        QCOMPARE(stored.size(), 8);
    }

    void garbageFallsBack_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("state");
        // Choices fall back to their default; texts come back as stored, as the classic ones.
        QTest::newRow("Rasshirenie word") << "Rasshirenie"
                                          << "True"
                                          << "closed";
        QTest::newRow("Rasshirenie empty") << "Rasshirenie"
                                           << ""
                                           << "closed";
        QTest::newRow("Rasshirenie 1") << "Rasshirenie"
                                       << "1"
                                       << "open";
        QTest::newRow("Polosa 7") << "Polosa"
                                  << "7"
                                  << "low-pass";
        QTest::newRow("Polosa -1") << "Polosa"
                                   << "-1"
                                   << "low-pass";
        QTest::newRow("Polosa word") << "Polosa"
                                     << "band"
                                     << "low-pass";
        QTest::newRow("Polosa 1") << "Polosa"
                                  << "1"
                                  << "band-pass";
        QTest::newRow("Har_Dop 3") << "Har_Dop"
                                   << "3"
                                   << "Butterworth";
        QTest::newRow("Har_Dop word") << "Har_Dop"
                                      << "x"
                                      << "Butterworth";
        QTest::newRow("Har_Dop 2,5") << "Har_Dop"
                                     << "2,5"
                                     << "elliptic";
        QTest::newRow("Findex_Polosa 5") << "Findex_Polosa"
                                         << "5"
                                         << "unit 1";
        // A word reads as index 0, as it does for Findex.
        QTest::newRow("Findex_Polosa word") << "Findex_Polosa"
                                            << "Hz"
                                            << "unit 0"; // reads 0, as Findex
        QTest::newRow("Findex_Polosa 2") << "Findex_Polosa"
                                         << "2"
                                         << "unit 2";
        QTest::newRow("Fcentr word") << "Fcentr"
                                     << "abc"
                                     << "text abc";
        QTest::newRow("Shirina word") << "Shirina"
                                      << "abc"
                                      << "text abc";
        QTest::newRow("Zatuhanie word") << "Zatuhanie"
                                        << "abc"
                                        << "text abc";
        QTest::newRow("Rnagr word") << "Rnagr"
                                    << "abc"
                                    << "text abc";
        QTest::newRow("Q_L word") << "Q_L"
                                  << "abc"
                                  << "text abc";
        QTest::newRow("Q_C word") << "Q_C"
                                  << "abc"
                                  << "text abc";
    }

    void garbageFallsBack()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, state);
        // Every row starts with the extension open, then overrides one key. For the Rasshirenie
        // rows the override replaces that "-1".
        Stored stored = {{"Rasshirenie", "-1"}};
        stored.insert(key, value);
        frmDialog *d = OpenDialog(stored);
        const std::map<QString, QLineEdit *> boxes = {
            {"Fcentr", Ctl<QLineEdit>(d, "txtFcentr")}, {"Shirina", Ctl<QLineEdit>(d, "txtShirina")},
            {"Zatuhanie", Ctl<QLineEdit>(d, "txtZat")}, {"Rnagr", Ctl<QLineEdit>(d, "txtRnagr")},
            {"Q_L", Ctl<QLineEdit>(d, "txtQL")},        {"Q_C", Ctl<QLineEdit>(d, "txtQC")}};
        if (state == u"closed") {
            QVERIFY(!d->ExtensionOpen());
            QCOMPARE(d->size(), QSize(351, 200));
        } else if (state == u"open") {
            QVERIFY(d->ExtensionOpen());
        } else if (state == u"low-pass") {
            QCOMPARE(d->ChosenType(), filter::FilterType::LowPass);
            QVERIFY(Ctl<QRadioButton>(d, "optNiz")->isChecked());
        } else if (state == u"band-pass") {
            QCOMPARE(d->ChosenType(), filter::FilterType::BandPass);
        } else if (state == u"Butterworth") {
            QCOMPARE(d->ChosenResponse(), filter::ResponseType::Butterworth);
            QVERIFY(Ctl<QRadioButton>(d, "optBat")->isChecked());
        } else if (state == u"elliptic") {
            QCOMPARE(d->ChosenResponse(), filter::ResponseType::Elliptic);
        } else if (state.startsWith(u"unit")) {
            // The expected unit index is the last character of the state: "unit 2" gives 2. The
            // unit label must show the same text as the chosen entry.
            QCOMPARE(Ctl<QComboBox>(d, "comboxPolosa")->currentIndex(), state.back().digitValue());
            QCOMPARE(Ctl<QLabel>(d, "labShirinaUnit")->text(),
                     Ctl<QComboBox>(d, "comboxPolosa")->currentText());
        } else {
            // Text keys come back verbatim, even when they are not numbers.
            QCOMPARE(boxes.at(key)->text(), value);
        }
        // The classic inputs are as on a first start, whatever the new keys hold.
        QCOMPARE(Ctl<QLineEdit>(d, "txtN")->text(), QStringLiteral("3"));
        QCOMPARE(Ctl<QLineEdit>(d, "txtFgran")->text(), QStringLiteral("15"));
    }

    // A stored elliptic band comes back as both.
    void storedEllipticBandKeepsBoth()
    {
        // A stored band-pass and a stored elliptic response must both be restored together, with
        // the stop-band and centre boxes both enabled.
        frmDialog *d = OpenDialog({{"Rasshirenie", "-1"}, {"Polosa", "1"}, {"Har_Dop", "2"}, {"Har", "0"}});
        QCOMPARE(d->ChosenType(), filter::FilterType::BandPass);
        QCOMPARE(d->ChosenResponse(), filter::ResponseType::Elliptic);
        QVERIFY(Ctl<QLineEdit>(d, "txtZat")->isEnabled() && Ctl<QLineEdit>(d, "txtFcentr")->isEnabled());
    }
};

int main(int argc, char **argv)
{
    // This runs before the QApplication object is created.
    PrivateFolders();
    QApplication app(argc, argv);
    // The application font is applied before any test runs, so every dialog, including the fixed
    // pixel sizes checked above, is laid out with it.
    ApplyApplicationFont(app);
    tst_Extension test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_extension.moc"
