// The values window with the designs that are not classic: band-pass and band-stop,
// Bessel, elliptic in both forms, lossy parts. The labels hold the core's values, the
// drawing joins the rails, the window scrolls a long ladder, and the exports write what
// the command line writes for the same inputs.
#include "../common/wiredwindows.h"
#include "branchdesigns.h"
#include "cli/cli.h"
#include "controls.h"
#include "dialog/frmdialog.h"
#include "filter/eseries.h"
#include "filter/numbers.h"
#include "filter/valuetext.h"
#include "formats/designformats.h"
#include "formats/exportformat.h"
#include "platform/appfont.h"
#include "platform/savedialog.h"
#include "scheme/frmpar.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

namespace
{

const QRgb Black = qRgb(0, 0, 0);

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// "2,459 µH", "807,6 мОм", "1,5 кОм": the number with its prefix, read back on its own.
double ReadValue(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^(?:[rR]=)?([0-9]+(?:,[0-9]+)?) (\\S*?)(H|F|Ом)$"));
    const auto m = form.match(text);
    if (!m.hasMatch())
        return std::nan("");
    const QString prefix = m.captured(2);
    const QList<std::pair<QString, double>> scales = {{QString(), 1},
                                                      {QStringLiteral("p"), 1e-12},
                                                      {QStringLiteral("n"), 1e-9},
                                                      {QStringLiteral("µ"), 1e-6},
                                                      {QStringLiteral("m"), 1e-3},
                                                      {QStringLiteral("k"), 1e3},
                                                      {QStringLiteral("м"), 1e-3},
                                                      {QStringLiteral("к"), 1e3},
                                                      {QStringLiteral("М"), 1e6}};
    for (const auto &[p, scale] : scales)
        if (p == prefix)
            return QLocale(QLocale::Russian).toDouble(m.captured(1)) * scale;
    return std::nan("");
}

bool Near(double shown, double value)
{
    return std::fabs(shown / value - 1) < 5e-4; // four significant digits
}

int BlackIn(const QImage &image, const QRect &rect)
{
    int count = 0;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            count += image.pixel(x, y) == Black;
    return count;
}

QMessageBox *messageBox()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
            return box;
    return nullptr;
}

frmPar *Open(const filter::DesignRequest &request)
{
    TestModel().setDesign(schemetest::MadeDesign(request));
    frmPar *par = ParRef::get();
    par->Show();
    return par;
}

QByteArray CommandLine(const QStringList &args, const QString &format, const QString &path)
{
    if (cli::Run(QStringList{QStringLiteral("design")} + args +
                 QStringList{QStringLiteral("--format"), format, QStringLiteral("-o"), path}) != 0)
        return "failed";
    return contents(path);
}

} // namespace

class tst_BranchDrawing : public QObject
{
    Q_OBJECT
    QTemporaryDir m_out;
    QString m_answer;
    QStringList m_offered;

    void designs()
    {
        QTest::addColumn<int>("index");
        const auto all = schemetest::BranchDesigns();
        for (size_t i = 0; i < all.size(); ++i)
            QTest::newRow(all[i].name) << int(i);
    }

  private slots:
    void initTestCase()
    {
        QVERIFY(m_out.isValid());
        QStandardPaths::setTestModeEnabled(true);
        QLocale::setDefault(QLocale(QLocale::Russian));
        ApplyApplicationFont(*qApp);
        DialogRef::get()->Show();
        QTRY_COMPARE(QGuiApplication::focusWindow(), DialogRef::get()->windowHandle());
        platform::SetSaveDialog([this](QWidget *, const platform::SaveDialogRequest &request) {
            m_offered << request.defaultName;
            return m_answer;
        });
    }
    void cleanup()
    {
        TestModel().setSeries(filter::Series::Calculated);
        ParRef::unload();
        QTRY_VERIFY(!ParRef::loaded());
        m_offered.clear();
    }

    // With a standard series the loss resistors and the loss figures are the standard parts'
    // own: the same Q on the values shown.
    void lossesOfTheShownParts()
    {
        filter::DesignRequest request = schemetest::BranchDesigns()[7].request; // lossy band-pass N=3
        frmPar *par = Open(request);
        TestModel().setSeries(filter::Series::E6);
        const filter::Design e6 = *filter::StandardDesign(*TestModel().design(), filter::Series::E6);
        QStringList resistors, expected;
        for (const auto &label : par->labelAreas())
            if (label.text.startsWith(QStringLiteral("r=")) || label.text.startsWith(QStringLiteral("R=")))
                resistors << label.text;
        for (const filter::Branch &b : e6.branches()) {
            if (b.rL > 0)
                expected << QStringLiteral("r=") + scheme::OhmsText(b.rL);
            if (b.gC > 0)
                expected << QStringLiteral("R=") + scheme::OhmsText(1 / b.gC);
        }
        QVERIFY(!expected.isEmpty());
        QCOMPARE(resistors, expected);
        const QString q = formats::DesignNotes(e6).filter(QStringLiteral("Добротность")).join(QString());
        QVERIFY(par->notes().join(u' ').contains(q.section(u';', 1).trimmed()));
    }

    // Every part's name and value, and its loss resistor, as the core made them; each line
    // printed where no other line is, inside the window.
    void labelsHoldTheCoreValues_data() { designs(); }
    void labelsHoldTheCoreValues()
    {
        QFETCH(int, index);
        const filter::DesignRequest request = schemetest::BranchDesigns()[size_t(index)].request;
        frmPar *par = Open(request);
        const filter::Design &d = *TestModel().design();
        QVERIFY(!d.classic());
        QVERIFY(par->drawsBranches());
        QVERIFY(!Ctl<QLabel>(par, "LabelInp")->isVisible());

        QStringList expectedNames;
        std::vector<double> expectedValues; // NaN under a name
        int inductors = 0, capacitors = 0;
        for (const filter::Branch &b : d.branches()) {
            if (b.hasL()) {
                expectedNames << QStringLiteral("L%1").arg(++inductors) << QString();
                expectedValues.insert(expectedValues.end(), {std::nan(""), b.l});
                if (b.rL > 0) {
                    expectedNames << QStringLiteral("r=");
                    expectedValues.push_back(b.rL);
                }
            }
            if (b.hasC()) {
                expectedNames << QStringLiteral("C%1").arg(++capacitors) << QString();
                expectedValues.insert(expectedValues.end(), {std::nan(""), b.c});
                if (b.gC > 0) {
                    expectedNames << QStringLiteral("R=");
                    expectedValues.push_back(1 / b.gC);
                }
            }
        }
        const auto &labels = par->labelAreas();
        QCOMPARE(int(labels.size()), expectedNames.size());
        const QImage image = par->canvas().image();
        for (size_t k = 0; k < labels.size(); ++k) {
            const QString &text = labels[k].text;
            if (std::isnan(expectedValues[k]))
                QCOMPARE(text, expectedNames[int(k)]);
            else
                QVERIFY2(text.startsWith(expectedNames[int(k)]) && Near(ReadValue(text), expectedValues[k]),
                         qPrintable(text));
            QVERIFY2(image.rect().contains(labels[k].rect), qPrintable(text));
            QVERIFY2(BlackIn(image, labels[k].rect) > 0, qPrintable(text));
            for (size_t j = 0; j < k; ++j)
                QVERIFY2(!labels[j].rect.intersects(labels[k].rect),
                         qPrintable(labels[j].text + QStringLiteral(" / ") + text));
        }
        // the value lines are the core's texts; a tool tip needs a series
        for (int16_t i = 1; i <= d.partCount(); ++i)
            QCOMPARE(par->ValueLine(i), filter::ValueText(i, d.koef(), d.isInd()));
        QVERIFY(par->ValueToolTip(int16_t(d.partCount())).isEmpty());

        // the notes at the top: what the design is, and both resistances
        QStringList notes = formats::DesignNotes(d);
        // wrapped at blanks to fit the window
        QCOMPARE(par->notes().join(u' '), (notes + par->notes().mid(par->notes().size() - 1)).join(u' '));
        // a narrow band warns of its ladder's spread; coupled resonators have none to warn of
        const bool narrow = request.type == filter::FilterType::BandPass && request.bandwidthHz < 1e6 &&
                            request.topology == filter::Topology::Ladder;
        QCOMPARE(notes.filter(QStringLiteral("Внимание: ")).size(), narrow ? 1 : 0);
        const bool evenElliptic = request.response == filter::ResponseType::Elliptic && request.n % 2 == 0;
        QCOMPARE(notes.filter(QStringLiteral("изменённой форме")).size(), evenElliptic ? 1 : 0);
        QVERIFY(par->notes().last().contains(
            QStringLiteral("Rвых=") + filter::NumberText(filter::RoundDecimals(d.loadOhms(), 2)) + " Ом"));
        const QFontMetrics metrics(par->canvas().font());
        for (const QString &note : par->notes())
            QVERIFY2(metrics.horizontalAdvance(note) + 10 < par->width(), qPrintable(note));
        QVERIFY(BlackIn(image, QRect(0, 0, image.width(), metrics.height())) > 0);
        QVERIFY(par->canvas().scaleWidth() <= par->SchemeWidth);
    }

    // Junction dots and a lower rail without a gap from the first junction to the last, the
    // resonators' second paths beside their coils.
    void drawingJoinsTheRails_data() { designs(); }
    void drawingJoinsTheRails()
    {
        QFETCH(int, index);
        frmPar *par = Open(schemetest::BranchDesigns()[size_t(index)].request);
        const filter::Design &d = *TestModel().design();
        const scheme::BranchLadder &ladder = par->branchLadder();
        QCOMPARE(ladder.cells.size(), d.branches().size());
        const Canvas &c = par->canvas();
        const auto black = [&c](double x, double y) { return c.image().pixel(c.toPixel(x, y)) == Black; };
        const int y = par->RailY;
        const int lower = y - ladder.railHeight;
        QVERIFY(lower >= 2);
        const int first = ladder.leftPort ? 10 : ladder.cells.front().x;
        const scheme::BranchCell &lastCell = ladder.cells.back();
        const int last = ladder.rightPortX >= 0 ? ladder.rightPortX + 25 : lastCell.x + lastCell.advance;
        for (int x = first; x <= last; ++x)
            QVERIFY2(black(x, lower), qPrintable(QString::number(x)));
        for (const scheme::BranchCell &cell : ladder.cells) {
            const filter::Branch &b = d.branches()[size_t(cell.branch)];
            for (int dx = -1; dx <= 1; ++dx)
                QVERIFY(black(cell.x + dx, y) && black(cell.x + dx, lower));
            if (b.part != filter::Part::ParallelLC)
                continue;
            // the tank's capacitor on its own path: above a series coil, right of a shunt one
            if (b.arm == filter::Arm::Series)
                QVERIFY(black(cell.x + 10, y + scheme::piece::PathStep));
            else
                QVERIFY(black(cell.x + scheme::piece::PathStep, y - 2));
        }
    }

    // A long band-pass ladder scrolls: every step draws only what it shows, the last one
    // the end of the ladder, and scrolling back gives the first picture again.
    void scrollsALongLadder()
    {
        filter::DesignRequest r = schemetest::BranchDesigns()[0].request;
        r.n = 41;
        frmPar *par = Open(r);
        QVERIFY(Ctl<QScrollBar>(par, "HScroll1")->isVisible());
        QVERIFY(par->ScrollMax() > 3);
        const QImage start = par->canvas().image();
        const int parts = TestModel().design()->partCount();
        const QString lastValue = par->ValueLine(int16_t(parts));
        size_t most = 0;
        for (int v = 1; v <= par->ScrollMax(); ++v) {
            Ctl<QScrollBar>(par, "HScroll1")->setValue(v);
            most = std::max(most, par->labelAreas().size());
            QVERIFY(!par->labelAreas().empty());
        }
        // what one view holds, not the ladder: the cost of a step does not grow with N
        QVERIFY(most < size_t(parts));
        QCOMPARE(par->canvas().scaleLeft() + par->canvas().scaleWidth(), double(par->SchemeWidth));
        QCOMPARE(par->labelAreas().back().text, lastValue);
        Ctl<QScrollBar>(par, "HScroll1")->setValue(0);
        QCOMPARE(par->canvas().image(), start);
    }

    // A standard series: the value lines and tool tips of every part, the last one included.
    void standardSeries()
    {
        frmPar *par = Open(schemetest::BranchDesigns()[0].request);
        TestModel().setSeries(filter::Series::E24);
        const filter::Design &d = *TestModel().design();
        for (int16_t i = 1; i <= d.partCount(); ++i) {
            filter::KoefArray k = d.koef();
            k[size_t(i)] = filter::NearestStandard(d.value(i), filter::Series::E24);
            QCOMPARE(par->ValueLine(i), filter::ValueText(i, k, d.isInd()));
            QVERIFY(par->ValueToolTip(i).startsWith(QStringLiteral("Расчётное значение: ") +
                                                    filter::ValueText(i, d.koef(), d.isInd())));
        }
        QVERIFY(par->labelAreas().size() > 2);
        QCOMPARE(par->labelAreas()[1].text, par->ValueLine(1));
    }

    // The picture is what the window shows, pixel for pixel in black and white.
    void pictureShowsTheWindow()
    {
        frmPar *par = Open(schemetest::BranchDesigns()[2].request);
        m_answer = m_out.filePath(QStringLiteral("elliptic.bmp"));
        par->mnuS_P_Click();
        QImage saved;
        QVERIFY(saved.loadFromData(contents(m_answer), "BMP"));
        const QImage shown = par->canvas().image();
        QCOMPARE(saved.size(), shown.size());
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                QCOMPARE(saved.pixel(x, y) == Black, shown.pixel(x, y) == Black);
    }

    // The window's table and netlist are the command line's bytes for the same inputs.
    void exportsAreTheCommandLines_data() { designs(); }
    void exportsAreTheCommandLines()
    {
        QFETCH(int, index);
        const schemetest::BranchDesign design = schemetest::BranchDesigns()[size_t(index)];
        frmPar *par = Open(design.request);
        const QString name = formats::DefaultName(*TestModel().design());
        m_answer = m_out.filePath(QStringLiteral("window.cir"));
        par->mnuSpice_Click();
        const QByteArray netlist = contents(m_answer);
        QVERIFY(netlist.startsWith('*'));
        QCOMPARE(netlist, CommandLine(design.cli, QStringLiteral("spice"), m_out.filePath("cli.cir")));
        m_answer = m_out.filePath(QStringLiteral("window.html"));
        par->mnuHTML_Click();
        const QByteArray table = contents(m_answer);
        QVERIFY(table.startsWith("<HTML>\r\n"));
        QCOMPARE(table, CommandLine(design.cli, QStringLiteral("html"), m_out.filePath("cli.html")));
        QCOMPARE(m_offered, QStringList({name, name}));
        // with a series chosen the name says it, and both files follow it
        TestModel().setSeries(filter::Series::E12);
        m_answer = m_out.filePath(QStringLiteral("window-e12.cir"));
        par->mnuSpice_Click();
        QCOMPARE(m_offered.last(), name + QStringLiteral("_E12"));
        QCOMPARE(contents(m_answer), CommandLine(design.cli + QStringList{"--series", "E12"},
                                                 QStringLiteral("spice"), m_out.filePath("cli-e12.cir")));
    }

    // A part at the top of the double range has no standard value: neither file is made, and
    // the message says why.
    void valuesBeyondTheSeriesMakeNoFile()
    {
        const filter::DesignPtr made = schemetest::MadeDesign(schemetest::BranchDesigns()[0].request);
        std::vector<double> values;
        for (int i = 1; i <= made->partCount(); ++i)
            values.push_back(made->value(int16_t(i)));
        values[0] = 1.79e308; // E24 rounds it to 1.8e308
        const auto huge = made->withValues(values);
        QVERIFY(huge);
        TestModel().setDesign(std::make_shared<filter::Design>(*huge));
        TestModel().setSeries(filter::Series::E24);
        frmPar *par = ParRef::get();
        par->Show();
        for (const QString &name : {QStringLiteral("huge.html"), QStringLiteral("huge.cir")}) {
            m_answer = m_out.filePath(name);
            if (name.endsWith(u"html"))
                par->mnuHTML_Click();
            else
                par->mnuSpice_Click();
            QTRY_VERIFY(messageBox());
            QMessageBox *box = messageBox();
            QVERIFY(box->text().contains(name));
            QVERIFY(box->text().contains(QStringLiteral("номиналы вне допустимого диапазона")));
            box->close();
            QTRY_VERIFY(!messageBox());
            QVERIFY(!QFile::exists(m_answer));
        }
    }
};

QTEST_MAIN(tst_BranchDrawing)
#include "tst_branchdrawing.moc"
