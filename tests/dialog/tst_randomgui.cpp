// Seeded random use of the whole program: typing, clicks on every control, the three windows
// opened and closed through the dialog's buttons, the analysis window opened through its menu
// item, resizes, pop-up menus, exports saved into a folder of the run's own, and other modal
// windows answered with Cancel. After every step the dialog's invariants are checked against
// rules computed here from the texts, not by the program's own checks.
//
// A fixed set of seeds runs in the suite. Any seed and number of steps:
//   tst_randomgui --seed 1234 --steps 5000      or   LCF_RANDOM_SEED=1234 LCF_RANDOM_STEPS=5000
#include "../common/wiredwindows.h"
#include "analysis/frmanalysis.h"
#include "filter/numbers.h"
#include "controls.h"
#include "dialogfixture.h"

#include "graph/frmgraf.h"
#include "graph/frmpargraf.h"
#include "platform/appfont.h"
#include "platform/savedialog.h"
#include "refusedsaves.h"
#include "scheme/frmpar.h"

#include <QAbstractButton>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

using namespace dialogtest;

namespace
{

qint64 g_seedOverride = -1; // from the command line or the environment
bool g_extension = false;   // --extension: that seed with the dialog's extension
int g_steps = 300;
QMap<QString, int> g_savedKinds; // over every seed run, by file suffix

// The program's own limits beyond the plain rules: 2N - 1 must fit 16 bits, and a Chebyshev
// prototype exists for ripples of about 1e-15 up to 241 dB; between the bounds here and
// those limits the outcome is left open.
constexpr double MaxOrder = 16383;
constexpr double SureRippleLow = 1e-6, SureRippleHigh = 200, UnsoundRipple = 400;

// What a text is in the locale: a number (with its value), not a number, or a form whose
// reading is the program's own choice (".5", "1.", "1 000", a trailing sign).
struct Reading {
    enum Kind { Number, NotNumber, Open } kind;
    double value = 0;
};

Reading Read(const QString &text, QChar decimal)
{
    const QChar other = decimal == u',' ? u'.' : u',';
    QString t = text;
    while (t.startsWith(u' '))
        t.remove(0, 1);
    while (t.endsWith(u' '))
        t.chop(1);
    if (t.isEmpty())
        return {Reading::NotNumber};
    bool digit = false;
    for (QChar c : t) {
        digit = digit || (c >= u'0' && c <= u'9');
        const bool known = (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'e' || c == u'E' ||
                           c == u',' || c == u'.' || c == u' ';
        if (!known || c == other)
            return {Reading::NotNumber}; // letters, or the other locale's separator
    }
    if (!digit || t.count(decimal) > 1)
        return {Reading::NotNumber};
    static const QRegularExpression withComma(QStringLiteral("^[+-]?[0-9]+(,[0-9]+)?([eE][+-]?[0-9]+)?$"));
    static const QRegularExpression withPoint(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]+)?([eE][+-]?[0-9]+)?$"));
    if (!(decimal == u',' ? withComma : withPoint).match(t).hasMatch())
        return {Reading::Open};
    QByteArray c = t.toLatin1();
    c.replace(',', '.');
    errno = 0;
    const double v = std::strtod(c.constData(), nullptr);
    if (std::isinf(v))
        return {Reading::NotNumber}; // beyond the double range
    if (errno == ERANGE || (v != 0 && std::fabs(v) < 1e-300))
        return {Reading::Open}; // underflow: 0 or a subnormal, either may be taken
    return {Reading::Number, v};
}

// Three-valued: true, false, or open.
using Verdict = std::optional<bool>;

Verdict InputsValid(frmDialog *d, QChar decimal)
{
    const Reading f = Read(Ctl<QLineEdit>(d, "txtFgran")->text(), decimal),
                  n = Read(Ctl<QLineEdit>(d, "txtN")->text(), decimal),
                  p = Read(Ctl<QLineEdit>(d, "txtPuls")->text(), decimal),
                  r = Read(Ctl<QLineEdit>(d, "txtR")->text(), decimal);
    bool open = false;
    for (const Reading &x : {f, n, p, r}) {
        if (x.kind == Reading::NotNumber)
            return false;
        open = open || x.kind == Reading::Open;
    }
    if (open)
        return std::nullopt;
    if (!(f.value > 0 && n.value >= 1 && p.value > 0 && r.value > 0 && std::floor(n.value) == n.value &&
          n.value <= MaxOrder))
        return false;
    if (Ctl<QRadioButton>(d, "optCheb")->isChecked()) {
        if (p.value > UnsoundRipple)
            return false;
        if (p.value < SureRippleLow || p.value > SureRippleHigh)
            return std::nullopt;
    }
    return true;
}

double UnitFactor(int index)
{
    return index == 0 ? 1e6 : index == 1 ? 1e3 : 1;
}

// The range as the last edit of one of its texts left it: the units are those of that moment,
// since picking a unit does not check the range again.
struct RangeUnits {
    int from = 1, to = 1;
};

Verdict RangeValid(frmParGraf *g, RangeUnits units, QChar decimal)
{
    if (Ctl<QLineEdit>(g, "txtOt")->text().isEmpty() || Ctl<QLineEdit>(g, "txtDo")->text().isEmpty())
        return false;
    const Reading from = Read(Ctl<QLineEdit>(g, "txtOt")->text(), decimal),
                  to = Read(Ctl<QLineEdit>(g, "txtDo")->text(), decimal),
                  depth = Read(Ctl<QLineEdit>(g, "txtGlub")->text(), decimal);
    // The program's choice for texts that are not numbers, and for a depth of 0 or below:
    // no plot.
    if (from.kind == Reading::NotNumber || to.kind == Reading::NotNumber || depth.kind == Reading::NotNumber)
        return false;
    if (from.kind == Reading::Open || to.kind == Reading::Open || depth.kind == Reading::Open)
        return std::nullopt;
    if (!(depth.value > 0))
        return false;
    const double wFrom = 2 * M_PI * from.value * UnitFactor(units.from);
    const double wTo = 2 * M_PI * to.value * UnitFactor(units.to);
    if (!std::isfinite(wFrom) || !std::isfinite(wTo))
        return std::fabs(from.value) > 1e290 || std::fabs(to.value) > 1e290 ? std::nullopt : Verdict(false);
    if (std::fabs(wFrom - wTo) <= 1e-12 * std::max(std::fabs(wFrom), std::fabs(wTo)))
        return std::nullopt;
    return wFrom < wTo;
}

// The eight inputs that the settings keep.
struct Inputs {
    QString puls, n, fgran, r;
    int unit = 0;
    bool low = false, inductor = false, butterworth = false;
    bool operator==(const Inputs &o) const
    {
        return puls == o.puls && n == o.n && fgran == o.fgran && r == o.r && unit == o.unit && low == o.low &&
               inductor == o.inductor && butterworth == o.butterworth;
    }
};

Inputs InputsOf(frmDialog *d)
{
    return {Ctl<QLineEdit>(d, "txtPuls")->text(),         Ctl<QLineEdit>(d, "txtN")->text(),
            Ctl<QLineEdit>(d, "txtFgran")->text(),        Ctl<QLineEdit>(d, "txtR")->text(),
            Ctl<QComboBox>(d, "comboxK")->currentIndex(), Ctl<QRadioButton>(d, "optNiz")->isChecked(),
            Ctl<QRadioButton>(d, "optInd")->isChecked(),  Ctl<QRadioButton>(d, "optBat")->isChecked()};
}

QString Describe(const Inputs &i)
{
    return QStringLiteral("[%1] [%2] [%3] [%4] unit %5 low %6 ind %7 bat %8")
        .arg(i.puls, i.n, i.fgran, i.r)
        .arg(i.unit)
        .arg(i.low)
        .arg(i.inductor)
        .arg(i.butterworth);
}

// Answers every modal window (save dialog, message box) with Cancel while the step that
// opened it waits in its loop; counts them.
class ModalCanceller : public QObject
{
  public:
    ModalCanceller()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            // One that refuses Cancel is hidden, which ends its loop, and fails the step.
            m_tries = modal == m_last ? m_tries + 1 : 0;
            m_last = modal;
            if (m_tries == 0)
                ++answered;
            if (m_tries > 20) {
                refused =
                    modal->windowTitle().isEmpty() ? modal->metaObject()->className() : modal->windowTitle();
                modal->hide();
            } else if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        });
        m_timer.start(5);
    }
    int answered = 0;
    QString refused; // the title of a modal window that Cancel did not close

  private:
    QTimer m_timer;
    QPointer<QWidget> m_last;
    int m_tries = 0;
};

// What an export of the analysis window's current view holds: a picture of the chart's size
// in pixels, or a table of one row per frequency.
struct ViewExport {
    QSize picture;
    qsizetype rows = 0;
};

ViewExport ExportOf(frmAnalysis *analysis)
{
    const int view = Ctl<QTabWidget>(analysis, "Tabs")->currentIndex();
    const QWidget *chart = analysis->Chart(view);
    return {chart->size() * chart->devicePixelRatio(), qsizetype(analysis->Data(view).hz.size())};
}

// Answers the save dialog three times in four with a file in a folder of the run's own (the
// fourth as Cancel, every fifth with a file the program must refuse); the step's check then
// finds each file there and complete, and each refused one untouched.
class SaveAnswerer
{
  public:
    SaveAnswerer()
    {
        m_previous =
            platform::SetSaveDialog([this](QWidget *owner, const platform::SaveDialogRequest &request) {
                if (++m_asked % 4 == 0)
                    return QString();
                QString name = QString::number(m_asked) + u'-' + request.defaultName;
                if (!name.endsWith(u'.' + request.defaultSuffix))
                    name += u'.' + request.defaultSuffix;
                if (m_asked % 5 == 0) {
                    m_refusals << m_refused.next(name);
                    return m_refusals.back().path;
                }
                m_pending << m_folder.filePath(name);
                if (auto *analysis = dynamic_cast<frmAnalysis *>(owner))
                    m_views[m_pending.back()] = ExportOf(analysis);
                return m_pending.back();
            });
    }
    ~SaveAnswerer() { platform::SetSaveDialog(m_previous); }
    SaveAnswerer(const SaveAnswerer &) = delete;
    SaveAnswerer &operator=(const SaveAnswerer &) = delete;

    QStringList takePending() { return std::exchange(m_pending, {}); }
    QList<RefusedSave> takeRefusals() { return std::exchange(m_refusals, {}); }
    const RefusedSaves &refused() const { return m_refused; }
    // The view an export was asked of, when the analysis window asked.
    ViewExport viewExport(const QString &path) const { return m_views.value(path); }
    QString folder() const { return m_folder.path(); }
    int saved = 0;
    QMap<QString, int> savedKinds; // by file suffix

  private:
    QTemporaryDir m_folder;
    platform::SaveDialogFunction m_previous;
    QStringList m_pending;
    RefusedSaves m_refused;
    QList<RefusedSave> m_refusals;
    QHash<QString, ViewExport> m_views;
    int m_asked = 0;
};

// The fields of one CSV line, quoted ones unquoted; nullopt when the quotes do not close.
std::optional<QStringList> CsvFields(const QString &line)
{
    QStringList fields(1);
    bool quoted = false;
    for (qsizetype k = 0; k < line.size(); ++k) {
        const QChar c = line[k];
        if (quoted && c == u'"' && k + 1 < line.size() && line[k + 1] == u'"')
            fields.back() += line[++k];
        else if (c == u'"')
            quoted = !quoted;
        else if (c == u',' && !quoted)
            fields << QString();
        else
            fields.back() += c;
    }
    if (quoted)
        return std::nullopt;
    return fields;
}

// A table of curves after its "#" comment lines: a heading with the frequency first, then rows
// of as many numbers (a missing one empty).
bool CompleteCsv(const QByteArray &bytes, qsizetype rows)
{
    if (!bytes.endsWith('\n'))
        return false;
    QStringList lines = QString::fromUtf8(bytes.chopped(1)).split(u'\n');
    while (lines.size() > 1 && lines.front().startsWith(u'#'))
        lines.removeFirst();
    const auto heading = CsvFields(lines.front());
    if (!heading || heading->front() != QStringLiteral("Частота, Гц") || lines.size() != rows + 1)
        return false;
    for (qsizetype row = 1; row < lines.size(); ++row) {
        const QStringList fields = lines[row].split(u',');
        if (fields.size() != heading->size())
            return false;
        for (const QString &field : fields) {
            bool number = false;
            field.toDouble(&number);
            if (!number && !field.isEmpty() && field != u"nan" && field != u"inf" && field != u"-inf")
                return false;
        }
    }
    return true;
}

// A whole export, as its format ends: the HTML table's last line, the netlist's ".end", the
// bitmap's size as its header gives it, a picture of the chart's width (its title above the
// chart), a table of every frequency whose rows all read.
bool Complete(const QString &path, const QByteArray &bytes, const ViewExport &view)
{
    if (path.endsWith(QLatin1String(".png"))) {
        QImage picture;
        return picture.loadFromData(bytes, "PNG") && picture.width() == view.picture.width() &&
               picture.height() >= view.picture.height();
    }
    if (path.endsWith(QLatin1String(".csv")))
        return CompleteCsv(bytes, view.rows);
    if (path.endsWith(QLatin1String(".html")))
        return bytes.startsWith("<HTML>") && bytes.endsWith("</Body></HTML>\r\n");
    if (path.endsWith(QLatin1String(".cir")))
        return bytes.endsWith(".end\n");
    if (path.endsWith(QLatin1String(".bmp")))
        return bytes.size() > 54 && bytes.startsWith("BM") &&
               qFromLittleEndian<quint32>(bytes.constData() + 2) == quint32(bytes.size());
    return false;
}

// Texts a user might type or paste, in pieces: digits, separators of both kinds, signs,
// exponents, Cyrillic (with the Cyrillic Е that looks like the exponent), huge numbers.
const QStringList Pieces = {QStringLiteral("0"),
                            QStringLiteral("1"),
                            QStringLiteral("3"),
                            QStringLiteral("5"),
                            QStringLiteral("7"),
                            QStringLiteral("12"),
                            QStringLiteral("50"),
                            QStringLiteral("100"),
                            QStringLiteral(","),
                            QStringLiteral("."),
                            QStringLiteral("-"),
                            QStringLiteral("+"),
                            QStringLiteral("e"),
                            QStringLiteral("E-3"),
                            QStringLiteral("e2"),
                            QStringLiteral(" "),
                            QStringLiteral("абв"),
                            QStringLiteral("Ё"),
                            QStringLiteral("1Е5"),
                            QStringLiteral("1e308"),
                            QStringLiteral("1e39"),
                            QStringLiteral("1e400"),
                            QStringLiteral("1e-320"),
                            QStringLiteral("&H10"),
                            QStringLiteral("99999999999999999999999"),
                            QStringLiteral("0,5"),
                            QStringLiteral("2.5"),
                            QStringLiteral("1 000"),
                            QStringLiteral("16384"),
                            QStringLiteral("40000"),
                            QStringLiteral("250")};

// Whole texts at the edges of the rules: zero and below, the other separator, the order's
// limits, a single-precision overflow, doubles at and beyond their range.
const QStringList EdgeTexts = {
    QStringLiteral("0"),    QStringLiteral("-1"),    QStringLiteral("0,5"),   QStringLiteral("0.5"),
    QStringLiteral("2,5"),  QStringLiteral("2.5"),   QStringLiteral(""),      QStringLiteral(" 7 "),
    QStringLiteral("1e-3"), QStringLiteral("16383"), QStringLiteral("16384"), QStringLiteral("32768"),
    QStringLiteral("1Е5"),  QStringLiteral("1e39"),  QStringLiteral("1e308"), QStringLiteral("1e400"),
    QStringLiteral("250"),  QStringLiteral("500"),   QStringLiteral("1e-7"),  QStringLiteral("-0")};

// Whole texts that make a usable design, so that the windows open often.
const QStringList GoodTexts = {QStringLiteral("1"),  QStringLiteral("3"),  QStringLiteral("5"),
                               QStringLiteral("8"),  QStringLiteral("15"), QStringLiteral("50"),
                               QStringLiteral("75"), QStringLiteral("2")};

class RandomRun
{
  public:
    RandomRun(quint64 seed, QChar decimal, const ModalCanceller &canceller, SaveAnswerer &saves,
              bool extension = false)
        : m_random(seed), m_decimal(decimal), m_canceller(canceller), m_saves(saves), m_extension(extension)
    {
    }

    void run(int steps)
    {
        m_dialog = OpenDialog();
        show(m_dialog);
        if (m_extension && !m_dialog->ExtensionOpen())
            click(Ctl<QPushButton>(m_dialog, "ExtButton"));
        for (int step = 0; step < steps && !QTest::currentTestFailed(); ++step) {
            m_lastAction.clear();
            m_answeredBefore = m_canceller.answered;
            act();
            settle();
            check(step);
        }
        if (!QTest::currentTestFailed())
            closeAndReopen(-1);
        CloseDialog();
    }

    // How much of the program a run reached: steps with valid, invalid and undecided inputs,
    // and with each window open.
    struct Stats {
        int valid = 0, invalid = 0, open = 0, values = 0, graph = 0, range = 0, analysis = 0, extended = 0;
        int refused = 0; // exports to a file that may not be written
    } stats;

  private:
    int pick(int n) { return int(m_random.bounded(n)); }
    bool chance(int percent) { return pick(100) < percent; }

    void show(QWidget *w)
    {
        if (auto *form = dynamic_cast<Form *>(w))
            form->Show();
        w->activateWindow();
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(w, 200); // offscreen: at once
    }

    void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Focus as a user moves it: a click into the control.
    void clickInto(QWidget *w)
    {
        show(w->window());
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }

    QString randomText()
    {
        QString s;
        for (int k = 1 + pick(3); k > 0; --k)
            s += Pieces[pick(Pieces.size())];
        return s;
    }

    void type(QLineEdit *box)
    {
        if (!box->isVisible() || !box->isEnabled())
            return;
        clickInto(box);
        const int how = pick(8);
        if (how == 0)
            QTest::keyClick(box, Qt::Key_End);
        else if (how == 1)
            QTest::keyClick(box, Qt::Key_Backspace);
        else
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier); // replace the whole text
        // Mostly a whole usable text, so that valid designs and open windows are common.
        const QString text = how >= 5   ? GoodTexts[pick(GoodTexts.size())]
                             : how >= 3 ? EdgeTexts[pick(EdgeTexts.size())]
                                        : randomText();
        m_lastAction = QStringLiteral("type [%1] into %2").arg(text, box->accessibleName());
        if (text.isEmpty())
            QTest::keyClick(box, Qt::Key_Delete);
        // keyClicks takes Latin-1 only; Cyrillic goes in as the key's text.
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
        if (chance(30))
            QTest::keyClick(box, Qt::Key_Tab); // leave the box by the keyboard
    }

    void pickUnit(QComboBox *list)
    {
        if (!list->isVisible() || !list->isEnabled())
            return;
        clickInto(list);
        if (QWidget *popup = QApplication::activePopupWidget())
            QTest::keyClick(popup, Qt::Key_Escape); // the click opened the list
        list->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(list, chance(50) ? Qt::Key_Down : Qt::Key_Up);
        m_lastAction = QStringLiteral("unit %1 in %2").arg(list->currentIndex()).arg(list->accessibleName());
    }

    void click(QAbstractButton *button)
    {
        if (!button->isVisible())
            return;
        m_lastAction =
            QStringLiteral("click %1 (%2)").arg(button->text(), button->isEnabled() ? "on" : "off");
        show(button->window());
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }

    // A pop-up menu at the pointer, left with Escape, or one of its items chosen; the save
    // dialog an item opens is cancelled.
    void popupMenu(QWidget *w)
    {
        if (!w->isVisible())
            return;
        show(w);
        QTest::mouseClick(w, Qt::RightButton, {}, w->rect().center());
        QWidget *popup = QApplication::activePopupWidget();
        if (!popup)
            return;
        if (chance(50)) {
            m_lastAction = QStringLiteral("menu of %1, Escape").arg(w->windowTitle());
            QTest::keyClick(popup, Qt::Key_Escape);
            return;
        }
        auto *menu = qobject_cast<QMenu *>(popup);
        const auto actions = menu ? menu->actions() : QList<QAction *>();
        if (actions.isEmpty()) {
            QTest::keyClick(popup, Qt::Key_Escape);
            return;
        }
        QAction *item = actions[pick(actions.size())];
        m_lastAction = QStringLiteral("menu of %1: %2").arg(w->windowTitle(), item->text());
        menu->hide();
        if (item->isEnabled() && item->isVisible())
            item->trigger();
    }

    // An item of the values window's menu: an export, the analysis window, or a standard
    // series, which the menu then shows as chosen.
    void valuesMenuItem(frmPar *values)
    {
        if (chance(15))
            return openAnalysis(Ctl<QMenu>(values, "mnuForm"), values->windowTitle());
        if (chance(50)) {
            QAction *item = QList<QAction *>{Ctl<QAction>(values, "mnuS_P"), Ctl<QAction>(values, "mnuHTML"),
                                             Ctl<QAction>(values, "mnuSpice")}[pick(3)];
            m_lastAction = QStringLiteral("values window: %1").arg(item->text());
            if (item->isEnabled())
                item->trigger();
            return;
        }
        const auto series = Ctl<QActionGroup>(values, "mnuSeriesItems")->actions();
        QAction *item = series[pick(int(series.size()))];
        m_lastAction = QStringLiteral("values window: series %1").arg(item->text());
        item->trigger();
        QVERIFY2(!ParRef::loaded() ||
                     Ctl<QActionGroup>(ParRef::get(), "mnuSeriesItems")->checkedAction() == item,
                 qPrintable(m_lastAction));
    }

    // "Анализ…" of a window's menu: the analysis window shows the current design.
    void openAnalysis(QMenu *menu, const QString &from)
    {
        const auto actions = menu->actions();
        const auto item = std::find_if(actions.begin(), actions.end(),
                                       [](QAction *a) { return a->text() == QStringLiteral("Анализ…"); });
        QVERIFY2(item != actions.end(), qPrintable(from + QStringLiteral(": no menu item \"Анализ…\"")));
        m_lastAction = QStringLiteral("%1: Анализ…").arg(from);
        (*item)->trigger();
        QVERIFY2(AnalysisRef::loaded() && AnalysisRef::get()->isVisible(), qPrintable(m_lastAction));
    }

    // A step in the analysis window: its range, scale and views, a tolerance run started or
    // cancelled, an export, or the window closed.
    void analysisStep(frmAnalysis *a)
    {
        show(a);
        switch (pick(12)) {
        case 0:
        case 1: {
            QLineEdit *box = chance(50) ? Ctl<QLineEdit>(a, "txtFrom") : Ctl<QLineEdit>(a, "txtTo");
            type(box);
            QTest::keyClick(box, Qt::Key_Return);
            return;
        }
        case 2:
            return pickUnit(chance(50) ? Ctl<QComboBox>(a, "ComboFrom") : Ctl<QComboBox>(a, "ComboTo"));
        case 3:
            return click(Ctl<QCheckBox>(a, "CheckLog"));
        case 4:
            return click(Ctl<QPushButton>(a, "ResetZoomButton"));
        case 5: {
            // The tolerance view starts a run of its own: visited less often than the others.
            const int view = chance(75) ? pick(frmAnalysis::Tolerance) : frmAnalysis::Tolerance;
            m_lastAction = QStringLiteral("analysis view %1").arg(Ctl<QTabWidget>(a, "Tabs")->tabText(view));
            QTabBar *tabs = Ctl<QTabWidget>(a, "Tabs")->tabBar();
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(view).center());
            return;
        }
        case 6:
            if (Ctl<QTabWidget>(a, "Tabs")->currentIndex() == frmAnalysis::Tolerance)
                return click(chance(50) ? Ctl<QPushButton>(a, "RunButton")
                                        : Ctl<QPushButton>(a, "CancelButton"));
            return;
        case 7:
        case 8:
            return click(Ctl<QPushButton>(a, "CsvButton"));
        case 9:
        case 10:
            return click(Ctl<QPushButton>(a, "PngButton"));
        default:
            m_lastAction = QStringLiteral("close %1").arg(a->windowTitle());
            a->close();
            return;
        }
    }

    void resize(QWidget *w)
    {
        if (!w->isVisible())
            return;
        m_lastAction = QStringLiteral("resize %1").arg(w->windowTitle());
        w->resize(100 + pick(1200), 80 + pick(900));
    }

    void act()
    {
        frmDialog *d = m_dialog;
        frmParGraf *range = ParGrafRef::loaded() ? ParGrafRef::get() : nullptr;
        frmGraf *graph = GrafRef::loaded() ? GrafRef::get() : nullptr;
        frmPar *values = ParRef::loaded() ? ParRef::get() : nullptr;
        frmAnalysis *analysis = AnalysisRef::loaded() ? AnalysisRef::get() : nullptr;
        if (analysis && analysis->isVisible() && chance(50))
            return analysisStep(analysis);
        if (values && values->isVisible() && chance(50)) {
            valuesMenuItem(values);
            return;
        }
        if (m_extension && chance(35))
            return extensionStep(d);
        switch (pick(22)) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4: {
            QLineEdit *boxes[] = {Ctl<QLineEdit>(d, "txtPuls"), Ctl<QLineEdit>(d, "txtN"),
                                  Ctl<QLineEdit>(d, "txtFgran"), Ctl<QLineEdit>(d, "txtR")};
            return type(boxes[pick(4)]);
        }
        case 5:
        case 6:
        case 20: {
            QRadioButton *options[] = {Ctl<QRadioButton>(d, "optNiz"), Ctl<QRadioButton>(d, "optVerh"),
                                       Ctl<QRadioButton>(d, "optInd"), Ctl<QRadioButton>(d, "optCap"),
                                       Ctl<QRadioButton>(d, "optBat"), Ctl<QRadioButton>(d, "optCheb")};
            return click(options[pick(6)]);
        }
        case 7:
            return pickUnit(Ctl<QComboBox>(d, "comboxK"));
        case 8:
        case 9:
            return click(Ctl<QPushButton>(d, "NominalButton"));
        case 10:
        case 11:
            return click(Ctl<QPushButton>(d, "WievACHButton"));
        case 12:
            return click(Ctl<QPushButton>(d, "SetACHButton"));
        case 13:
        case 21:
            if (range) {
                QLineEdit *boxes[] = {Ctl<QLineEdit>(range, "txtOt"), Ctl<QLineEdit>(range, "txtDo"),
                                      Ctl<QLineEdit>(range, "txtGlub")};
                QComboBox *lists[] = {Ctl<QComboBox>(range, "ComboOt"), Ctl<QComboBox>(range, "ComboDo")};
                const int k = pick(6);
                // The range boxes take input in the manual mode only: switch to it first.
                const bool manual = Ctl<QLineEdit>(range, "txtOt")->isEnabled();
                if (k == 5 || (k != 2 && !manual))
                    return click(Ctl<QCheckBox>(range, "CheckAuto"));
                return k < 3 ? type(boxes[k]) : pickUnit(lists[k - 3]);
            }
            return;
        case 14:
            if (graph && chance(20))
                return openAnalysis(Ctl<QMenu>(graph, "mnuForm"), graph->windowTitle());
            if (graph) {
                type(Ctl<QLineEdit>(graph, "Text_F"));
                QTest::keyClick(Ctl<QLineEdit>(graph, "Text_F"), Qt::Key_Return);
            }
            return;
        case 15: {
            QWidget *windows[] = {values, graph};
            if (QWidget *w = windows[pick(2)])
                popupMenu(w);
            return;
        }
        case 16: {
            QWidget *windows[] = {d, values, graph, range};
            if (QWidget *w = windows[pick(4)])
                resize(w);
            return;
        }
        case 17: {
            // A close request to each window but the dialog; the range window refuses it.
            QWidget *windows[] = {values, graph, range};
            if (QWidget *w = windows[pick(3)]) {
                m_lastAction = QStringLiteral("close %1").arg(w->windowTitle());
                w->close();
            }
            return;
        }
        case 18:
            if (chance(20))
                return closeAndReopen(0);
            for (QLineEdit *box : {Ctl<QLineEdit>(d, "txtPuls"), Ctl<QLineEdit>(d, "txtN"),
                                   Ctl<QLineEdit>(d, "txtFgran"), Ctl<QLineEdit>(d, "txtR")}) {
                clickInto(box);
                QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(box, GoodTexts[pick(GoodTexts.size())]);
            }
            m_lastAction = QStringLiteral("a usable design typed");
            return;
        default:
            if (QWidget *focus = QApplication::focusWidget()) {
                m_lastAction = QStringLiteral("Tab");
                QTest::keyClick(focus, Qt::Key_Tab);
            }
            return;
        }
    }

    // The extension's own controls: its options, its boxes, its unit, and now and then the
    // button that opens and closes it.
    void extensionStep(frmDialog *d)
    {
        const int k = pick(20);
        if (k == 0)
            return click(Ctl<QPushButton>(d, "ExtButton"));
        if (k <= 6) {
            const char *options[] = {"optPolos", "optRezh", "optBes", "optEll", "optBat", "optCheb"};
            return click(Ctl<QRadioButton>(d, options[k - 1]));
        }
        if (k == 7)
            return pickUnit(Ctl<QComboBox>(d, "comboxPolosa"));
        const char *boxes[] = {"txtFcentr", "txtShirina", "txtZat", "txtRnagr", "txtQL", "txtQC"};
        QLineEdit *box = Ctl<QLineEdit>(d, boxes[pick(6)]);
        // the load and the Q are empty for ideal parts, which keeps the classic designs common
        if (chance(30) && box->isEnabled() && box->isVisible()) {
            clickInto(box);
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(box, Qt::Key_Delete);
            m_lastAction = QStringLiteral("emptied %1").arg(box->accessibleName());
            return;
        }
        type(box);
    }

    // The dialog closes, taking every window with it and saving its inputs; the next start
    // shows the same inputs.
    void closeAndReopen(int step)
    {
        m_lastAction = QStringLiteral("close the dialog and start again");
        const Inputs before = InputsOf(m_dialog);
        QVERIFY(m_dialog->close());
        settle();
        QVERIFY2(!DialogRef::loaded() && !ParRef::loaded() && !GrafRef::loaded() && !ParGrafRef::loaded(),
                 "a window outlived the dialog");
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY2(!w->isVisible(), qPrintable(QStringLiteral("still open after the dialog: %1 %2")
                                                     .arg(w->metaObject()->className(), w->windowTitle())));
        m_rangeSeen = false;
        m_dialog = DialogRef::get();
        const Inputs after = InputsOf(m_dialog);
        QVERIFY2(after == before, qPrintable(QStringLiteral("step %1: saved %2, restored %3")
                                                 .arg(step)
                                                 .arg(Describe(before), Describe(after))));
        show(m_dialog);
    }

    void watchRange(frmParGraf *g)
    {
        if (m_rangeSeen)
            return;
        m_rangeSeen = true;
        // Loaded inside this step: its texts were set from the cut-off with the units of
        // that moment, and set texts mean a range check ran.
        m_units = {Ctl<QComboBox>(g, "ComboOt")->currentIndex(),
                   Ctl<QComboBox>(g, "ComboDo")->currentIndex()};
        m_rangeChecked =
            !Ctl<QLineEdit>(g, "txtOt")->text().isEmpty() || !Ctl<QLineEdit>(g, "txtDo")->text().isEmpty();
        for (QLineEdit *box :
             {Ctl<QLineEdit>(g, "txtOt"), Ctl<QLineEdit>(g, "txtDo"), Ctl<QLineEdit>(g, "txtGlub")})
            QObject::connect(box, &QLineEdit::textChanged, g, [this, g] {
                m_units = {Ctl<QComboBox>(g, "ComboOt")->currentIndex(),
                           Ctl<QComboBox>(g, "ComboDo")->currentIndex()};
                m_rangeChecked = true;
            });
    }

    void check(int step)
    {
        frmDialog *d = m_dialog;
        const QString where = QStringLiteral("seed step %1 after \"%2\": inputs %3")
                                  .arg(step)
                                  .arg(m_lastAction, Describe(InputsOf(d)));
        QVERIFY2(DialogRef::loaded() && d->isVisible(), qPrintable(where));
        QVERIFY2(
            m_canceller.refused.isEmpty(),
            qPrintable(where + QStringLiteral(": Cancel did not close \"%1\"").arg(m_canceller.refused)));

        // Every export answered with a file wrote it whole, and left nothing else behind; only
        // a netlist of values beyond its range may be refused, with a message.
        for (const QString &path : m_saves.takePending()) {
            QFile file(path);
            if (!file.exists() && path.endsWith(QLatin1String(".cir")) &&
                m_canceller.answered > m_answeredBefore)
                continue;
            QVERIFY2(file.open(QIODevice::ReadOnly),
                     qPrintable(where + QStringLiteral(": not saved: ") + path));
            QVERIFY2(Complete(path, file.readAll(), m_saves.viewExport(path)),
                     qPrintable(where + QStringLiteral(": incomplete: ") + path));
            ++m_saves.saved;
            ++m_saves.savedKinds[QFileInfo(path).suffix()];
        }
        QVERIFY2(QDir(m_saves.folder()).entryList(QDir::Files | QDir::Hidden).size() == m_saves.saved,
                 qPrintable(where + QStringLiteral(": stray files in the export folder")));
        // A refused file: a message, the file it points to as it was, nothing new beside it.
        for (const RefusedSave &r : m_saves.takeRefusals()) {
            // the message box is shown without a loop of its own: the canceller sees it soon
            QTRY_VERIFY2_WITH_TIMEOUT(m_canceller.answered > m_answeredBefore,
                                      qPrintable(where + QStringLiteral(": refused without a message: ") + r.path),
                                      2000);
            QFile victim(r.victim);
            QVERIFY2(r.victim.isEmpty() ? !QFileInfo::exists(r.path)
                                        : victim.open(QIODevice::ReadOnly) && victim.readAll() == r.bytes,
                     qPrintable(where + QStringLiteral(": written although refused: ") + r.path));
            ++stats.refused;
        }
        QVERIFY2(m_saves.refused().contents() == m_saves.refused().planted(),
                 qPrintable(where + QStringLiteral(": stray files beside the refused ones: ") +
                            m_saves.refused().contents().join(u' ')));

        // Only the program's own windows are open; every modal and menu was answered. A
        // tooltip saying why a box is wrong may show beside it.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && !w->inherits("QTipLabel"))
                QVERIFY2(w == d || (ParRef::loaded() && w == ParRef::get()) ||
                             (GrafRef::loaded() && w == GrafRef::get()) ||
                             (ParGrafRef::loaded() && w == ParGrafRef::get()) ||
                             (AnalysisRef::loaded() && w == AnalysisRef::get()),
                         qPrintable(where + QStringLiteral(": stray window %1 \"%2\"")
                                                .arg(w->metaObject()->className(), w->windowTitle())));

        // The rules below are the classic dialog's; the extension's own are its tests'.
        if (d->ExtensionOpen() && !d->ClassicChoice()) {
            ++stats.extended;
            return;
        }
        // Options: ripple controls with Chebyshev; its first element forced and fixed.
        const bool cheb = Ctl<QRadioButton>(d, "optCheb")->isChecked();
        QVERIFY2(cheb != Ctl<QRadioButton>(d, "optBat")->isChecked(), qPrintable(where));
        QVERIFY2(Ctl<QRadioButton>(d, "optNiz")->isChecked() != Ctl<QRadioButton>(d, "optVerh")->isChecked(),
                 qPrintable(where));
        QVERIFY2(Ctl<QLineEdit>(d, "txtPuls")->isVisible() == cheb &&
                     Ctl<QLabel>(d, "labPuls1")->isVisible() == cheb,
                 qPrintable(where));
        QVERIFY2(Ctl<QRadioButton>(d, "optInd")->isEnabled() == !cheb &&
                     Ctl<QRadioButton>(d, "optCap")->isEnabled() == !cheb,
                 qPrintable(where));
        if (cheb)
            QVERIFY2(Ctl<QRadioButton>(d, "optInd")->isChecked() ==
                             Ctl<QRadioButton>(d, "optNiz")->isChecked() &&
                         Ctl<QRadioButton>(d, "optCap")->isChecked() ==
                             Ctl<QRadioButton>(d, "optVerh")->isChecked(),
                     qPrintable(where));

        // The buttons follow the inputs, and the view button the range as well.
        const Verdict inputs = InputsValid(d, m_decimal);
        ++(inputs ? (*inputs ? stats.valid : stats.invalid) : stats.open);
        stats.values += ParRef::loaded() && ParRef::get()->isVisible();
        stats.graph += GrafRef::loaded() && GrafRef::get()->isVisible();
        stats.range += ParGrafRef::loaded() && ParGrafRef::get()->isVisible();
        stats.analysis += AnalysisRef::loaded() && AnalysisRef::get()->isVisible();
        // A box that holds no number says so in its tooltip; with valid inputs none does.
        for (const char *name : {"txtPuls", "txtN", "txtFgran", "txtR"}) {
            const QLineEdit *box = Ctl<QLineEdit>(d, name);
            if (!filter::LocaleNumber(box->text()))
                QVERIFY2(!box->toolTip().isEmpty(), qPrintable(where + " (tooltip of " + name + ")"));
            if (inputs && *inputs)
                QVERIFY2(box->toolTip().isEmpty(), qPrintable(where + " (tooltip of " + name + ")"));
        }
        if (inputs) {
            QVERIFY2(Ctl<QPushButton>(d, "NominalButton")->isEnabled() == *inputs,
                     qPrintable(where + " (Номиналы)"));
            QVERIFY2(Ctl<QPushButton>(d, "SetACHButton")->isEnabled() == *inputs,
                     qPrintable(where + " (>>>>)"));
            if (TestModel().graphOpen())
                QVERIFY2(Ctl<QAction>(GrafRef::get(), "mnuRef")->isEnabled() == *inputs,
                         qPrintable(where + " (Обновить)"));
        }
        Verdict range = true;
        if (ParGrafRef::loaded()) {
            frmParGraf *g = ParGrafRef::get();
            watchRange(g);
            // Until a range text changes no range check has run, and the dialog's own check
            // decides alone (a cut-off beyond single precision leaves the new window's range
            // empty without one).
            range = m_rangeChecked ? RangeValid(g, m_units, m_decimal) : Verdict(true);
        }
        if (inputs && (!*inputs || range)) {
            const bool expected = *inputs && *range;
            QVERIFY2(
                Ctl<QPushButton>(d, "WievACHButton")->isEnabled() == expected,
                qPrintable(
                    where +
                    QStringLiteral(" (view button, range [%1 %2] [%3 %4] depth [%5])")
                        .arg(ParGrafRef::loaded() ? Ctl<QLineEdit>(ParGrafRef::get(), "txtOt")->text() : "-")
                        .arg(m_units.from)
                        .arg(ParGrafRef::loaded() ? Ctl<QLineEdit>(ParGrafRef::get(), "txtDo")->text() : "-")
                        .arg(m_units.to)
                        .arg(ParGrafRef::loaded() ? Ctl<QLineEdit>(ParGrafRef::get(), "txtGlub")->text()
                                                  : "-")));
        }
    }

    QRandomGenerator m_random;
    QChar m_decimal;
    const ModalCanceller &m_canceller;
    SaveAnswerer &m_saves;
    int m_answeredBefore = 0;
    frmDialog *m_dialog = nullptr;
    QString m_lastAction;
    bool m_extension = false; // the dialog's extension opened and used as well
    bool m_rangeSeen = false, m_rangeChecked = false;
    RangeUnits m_units;
};

} // namespace

class tst_RandomGui : public QObject
{
    Q_OBJECT
  private slots:
    void randomUse_data()
    {
        QTest::addColumn<quint64>("seed");
        QTest::addColumn<bool>("russian");
        QTest::addColumn<bool>("extension");
        if (g_seedOverride >= 0) {
            QTest::newRow("seed from the command line")
                << quint64(g_seedOverride) << (g_seedOverride % 2 == 0) << g_extension;
            return;
        }
        QTest::newRow("seed 1, point locale") << quint64(1) << false << false;
        QTest::newRow("seed 2, Russian") << quint64(2) << true << false;
        QTest::newRow("seed 4, Russian") << quint64(4) << true << false;
        QTest::newRow("seed 3, Russian, extension") << quint64(3) << true << true;
        QTest::newRow("seed 5, point locale, extension") << quint64(5) << false << true;
    }
    void randomUse()
    {
        QFETCH(quint64, seed);
        QFETCH(bool, russian);
        QFETCH(bool, extension);
        QLocale::setDefault(russian ? QLocale(QLocale::Russian, QLocale::Russia) : QLocale::c());
        ModalCanceller canceller;
        SaveAnswerer saves;
        RandomRun run(seed, russian ? u',' : u'.', canceller, saves, extension);
        run.run(g_steps);
        const auto &s = run.stats;
        qInfo(
            "seed %llu, %d steps: inputs valid %d, invalid %d, undecided %d, extension's designs %d; open: "
            "values window %d, graph %d, range window %d, analysis %d; %d modal windows cancelled, %d files "
            "exported, %d refused",
            seed, g_steps, s.valid, s.invalid, s.open, s.extended, s.values, s.graph, s.range, s.analysis,
            canceller.answered, saves.saved, s.refused);
        for (auto kind = saves.savedKinds.cbegin(); kind != saves.savedKinds.cend(); ++kind) {
            qInfo("  %s: %d", qPrintable(kind.key()), kind.value());
            g_savedKinds[kind.key()] += kind.value();
        }
    }

    // The suite's seeds between them save every kind of export; a change that stops the run
    // reaching one asks for other seeds.
    void everyExportReached()
    {
        if (g_seedOverride >= 0 || g_steps < 300)
            QSKIP("a seed or a shorter run of one's own");
        for (const char *kind : {"html", "bmp", "cir", "csv", "png"})
            QVERIFY2(g_savedKinds.value(QLatin1String(kind)) > 0, kind);
    }
};

int main(int argc, char **argv)
{
    // --seed N and --steps N are ours; the rest goes to QtTest.
    if (qEnvironmentVariableIsSet("LCF_RANDOM_SEED"))
        g_seedOverride = qEnvironmentVariable("LCF_RANDOM_SEED").toLongLong();
    if (qEnvironmentVariableIsSet("LCF_RANDOM_STEPS"))
        g_steps = qEnvironmentVariableIntValue("LCF_RANDOM_STEPS");
    std::vector<char *> rest;
    for (int i = 0; i < argc; ++i) {
        const QByteArray a = argv[i];
        if (a == "--seed" && i + 1 < argc)
            g_seedOverride = QByteArray(argv[++i]).toLongLong();
        else if (a == "--steps" && i + 1 < argc)
            g_steps = QByteArray(argv[++i]).toInt();
        else if (a == "--extension")
            g_extension = true;
        else
            rest.push_back(argv[i]);
    }
    int restCount = int(rest.size());
    PrivateFolders();
    QApplication app(restCount, rest.data());
    ApplyApplicationFont(app);
    tst_RandomGui test;
    return QTest::qExec(&test, restCount, rest.data());
}

#include "tst_randomgui.moc"
