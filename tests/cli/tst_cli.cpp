// The command line as a user runs it: the built program started with no display, its
// output compared with the core's own functions for the same design, and every bad option
// refused with status 2 and nothing written. Each run also proves that no settings file and
// no lock file appear.
#include "designbuilder.h"
#include "filter/design.h"
#include "filter/eseries.h"
#include "filter/numbers.h"
#include "filter/response.h"
#include "filter/synthesis.h"
#include "filter/valuetext.h"
#include "formats/designformats.h"
#include "formats/exportformat.h"
#include "formats/spiceformat.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <complex>

namespace
{

// Outcome of one run of the program. status stays −1 when the process did not finish within the
// wait or did not exit normally, so a crash or hang fails any status comparison. out and err hold
// the raw bytes of standard output and standard error.
struct Result {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

using testsupport::inputs;
using testsupport::makeDesign;

// Whole contents of a file, or an empty array when it cannot be opened. A missing file therefore
// compares equal to an empty one.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every entry below dir at any depth, hidden and system entries included, without . and .. An
// empty list means the folder holds nothing, not even empty subfolders.
QStringList filesUnder(const QString &dir)
{
    QStringList found;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

// A shell runs the program as a user would; it prints the program's status and error text.
Result shell(const QString &script, const QString &dir)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    // bash -c takes the script, then sets $0 to the next argument, the built program's path, so
    // scripts start it as "$0". The shell inherits the test's own environment, not the one run()
    // builds.
    p.start(QStringLiteral("bash"), {QStringLiteral("-c"), script, QStringLiteral(LCFILTER_BINARY)});
    Result r;
    // After 60 seconds, or on an abnormal exit, the default Result with status −1 is returned.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.status = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

} // namespace

// Lets DesignInputs travel in QTest data columns.
Q_DECLARE_METATYPE(filter::DesignInputs)

class tst_Cli : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // A name inside the temporary folder, which every run uses as its working directory and
    // private home.
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // No display, no platform plug-in named, a private home, settings and runtime folder that
    // must stay empty.
    Result run(const QStringList &args, const QString &locale = QStringLiteral("C.UTF-8"))
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Removing the display and platform variables keeps the program from finding a windowing
        // system. Removing LANG and LC_NUMERIC leaves LC_ALL alone to choose the locale.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANG", "LC_NUMERIC"})
            env.remove(QLatin1String(name));
        // LC_ALL outranks the other locale variables, so the locale argument decides number
        // formatting; C.UTF-8 is the default.
        env.insert(QStringLiteral("LC_ALL"), locale);
        // HOME, the configuration folder inside it and the runtime folder all point into the
        // temporary folder, where leftNothingBehind can see any settings or lock file.
        env.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("home/config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("runtime")));
        QProcess p;
        p.setProcessEnvironment(env);
        // Relative output names such as -dash.txt or ./- land in the temporary folder.
        p.setWorkingDirectory(m_dir.path());
        p.start(QStringLiteral(LCFILTER_BINARY), args);
        Result r;
        // The same 60-second wait, and status −1 on failure, as in shell().
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
            return r;
        r.status = p.exitCode();
        r.out = p.readAllStandardOutput();
        r.err = p.readAllStandardError();
        return r;
    }
    // True only when home, with its configuration folder, and the runtime folder are both empty.
    bool leftNothingBehind() const
    {
        return filesUnder(path(QStringLiteral("home"))).isEmpty() &&
               filesUnder(path(QStringLiteral("runtime"))).isEmpty();
    }

    // Fills the columns shared by the two design comparisons.
    void designs();

    // args refused: status 2, nothing written to the output file or standard output, one
    // line of error naming the command; that line.
    QString refusedMessage(const QStringList &args)
    {
        // Every call reuses refused.txt, so the file must not survive from one row to the next.
        const QString out = path(QStringLiteral("refused.txt"));
        // An -o target is always added, so a refused run that still creates or writes a file is
        // caught.
        const Result r = run(args + QStringList{"-o", out});
        const QString message = QString::fromUtf8(r.err);
        const bool written = QFile::exists(out);
        QFile::remove(out); // a failure leaves no file that fails the next row
        // QCOMPARE and QVERIFY leave the enclosing function on failure. Wrapping them in a lambda
        // that is called at once lets refusedMessage still return the message; callers check
        // QTest::currentTestFailed to stop.
        [&] {
            QCOMPARE(r.status, 2);
            QCOMPARE(r.out, QByteArray());
            QVERIFY(!written);
            // The message opens with lcfilter, the command word, a colon and a space, for example
            // "lcfilter design: ".
            QVERIFY2(message.startsWith(QStringLiteral("lcfilter %1: ").arg(args.first())),
                     qPrintable(message));
            // Exactly one line: a single newline, at the end.
            QVERIFY2(message.endsWith(u'\n') && message.count(u'\n') == 1, qPrintable(message));
        }();
        return message;
    }

  private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // home and runtime must exist before any run, because the program's environment points at
        // them.
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("home")));
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("runtime")));
        // The runtime folder is made usable by its owner alone, as the XDG base directory rules
        // ask of a runtime folder.
        QFile::setPermissions(path(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // html() sets the default locale to Russian for its own formatting; every test function ends
    // with the C locale restored.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // Both comparisons read the eight rows of designs().
    void jsonAgreesWithTheWindowsTexts_data() { designs(); }
    void jsonAgreesWithTheWindowsTexts();
    void textIsWhatTheWindowShows_data() { designs(); }
    void textIsWhatTheWindowShows();
    void badOptions_data();
    void badOptions();
    void invalidOptionsKeepAnExistingFile();
    void html_data();
    void html();
    void csvUsesTheDecimalPointUnderAnyLocale();
    void spiceIsTheNetlistOverTheAutomaticRange();
    void outputFile();
    void unwritableOutput();
    void help();
    void valuesWithControlCharactersStayOneLine();
    void outputTakesNoOptionAsItsName();
    void closedPipeIsAWriteError();
    void fileSizeLimitIsAMessage();
    void specialFileTargets();

    void newOptionsRefused_data();
    void newOptionsRefused();
    void otherCommandsOptionNamed();
    void unitsInAnyCase_data();
    void unitsInAnyCase();
    void bandPassListsItsBranches();
    void ownLoadAskedGivesTheSameFile_data();
    void ownLoadAskedGivesTheSameFile();
    void ellipticReportsItsStopBand();
    void ellipticBandsReportBothStopEdges_data();
    void ellipticBandsReportBothStopEdges();
    void refusedByTheCalculation();
    void coupledResonators_data();
    void coupledResonators();
    void responseCsvIsTheCoreResponse();
    void responseStaysFiniteDeepInTheStopBand();
    void touchstoneIsTheLadderAlone();
    void missingValueStaysMissing();
    void unknownCommand_data();
    void unknownCommand();
    void dashIsStandardOutput();
    void decimalComma_data();
    void decimalComma();
    void refusedInputsNameValueAndLimit_data();
    void refusedInputsNameValueAndLimit();
    void bandEdgesFromCentreAndWidth();
    void orderTable();
    void ellipticOfOrderTwoHasNoFiniteZeros();
    void orderRefusals_data();
    void orderRefusals();
    void autoOrder_data();
    void autoOrder();
};

// The eight designs: both types and responses, odd and even N, both first elements, exact
// and E24 values.
void tst_Cli::designs()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<filter::DesignInputs>("in");
    QTest::addColumn<int>("series");
    QTest::addColumn<double>("ripple");
    // The series is carried as an int, and Calculated is treated as 0 throughout, so a non-zero
    // series means standard values are reported. With no options the program designs a third-order
    // Butterworth low-pass at 15 kHz into 50 ohms, inductor first.
    const auto E24 = int(filter::Series::E24), Exact = int(filter::Series::Calculated);
    // low-pass, Butterworth, inductor first, N, ripple, f, unit, R
    QTest::newRow("defaults: LP Bat N3 L")
        << QStringList{} << inputs(true, true, true, 3, 1, 15, 1, 50) << Exact << 1.0;
    // Unit index 0 is MHz, 1 is kHz and 2 is Hz, as 1.5MHz here and 3.3kHz and 800Hz below show.
    QTest::newRow("LP Bat N4 C first E24")
        << QStringList{"--first",      "C",  "--order",  "4",  "--cutoff", "1.5MHz",
                       "--resistance", "75", "--series", "E24"}
        << inputs(true, true, false, 4, 1, 1.5, 0, 75) << E24 << 1.0;
    QTest::newRow("HP Bat N5 C first")
        << QStringList{"--type", "high", "--first=C", "--order=5", "--cutoff", "800Hz", "--resistance", "600"}
        << inputs(false, true, false, 5, 1, 800, 2, 600) << Exact << 1.0;
    // Lower-case e24 is accepted as E24; with no --resistance the design uses 50 ohms.
    QTest::newRow("HP Bat N2 L first E24")
        << QStringList{"--type", "high", "--order", "2", "--cutoff", "3.3kHz", "--series", "e24"}
        << inputs(false, true, true, 2, 1, 3.3, 1, 50) << E24 << 1.0;
    // With no --first, a fourth-order Chebyshev low-pass starts with an inductor.
    QTest::newRow("LP Cheb 1 dB N4") << QStringList{"--response", "chebyshev", "--order", "4"}
                                     << inputs(true, false, true, 4, 1, 15, 1, 50) << Exact << 1.0;
    QTest::newRow("LP Cheb 0.5 dB N5 E24")
        << QStringList{"--response", "chebyshev", "--ripple", "0.5",      "--order",
                       "5",          "--cutoff",  "10MHz",    "--series", "E24"}
        << inputs(true, false, true, 5, 0.5f, 10, 0, 50) << E24 << 0.5;
    // A sixth-order Chebyshev high-pass comes out capacitor first with no --first given.
    QTest::newRow("HP Cheb 0.1 dB N6 E24, C forced")
        << QStringList{"--type", "high",     "--response", "chebyshev",    "--ripple", "0.1",      "--order",
                       "6",      "--cutoff", "2kHz",       "--resistance", "100",      "--series", "E24"}
        << inputs(false, false, false, 6, 0.1f, 2, 1, 100) << E24 << 0.1;
    QTest::newRow("HP Cheb 2 dB N3 C given")
        << QStringList{"--type", "high",     "--response", "chebyshev",    "--ripple", "2",       "--order",
                       "3",      "--cutoff", "250Hz",      "--resistance", "1000",     "--first", "C"}
        << inputs(false, false, false, 3, 2, 250, 2, 1000) << Exact << 2.0;
}

void tst_Cli::jsonAgreesWithTheWindowsTexts()
{
    QFETCH(QStringList, args);
    QFETCH(filter::DesignInputs, in);
    QFETCH(int, series);
    QFETCH(double, ripple);
    const filter::Design d = makeDesign(in);
    // StandardDesign gives the design with values from the row's series, the texts the window
    // would show; it must succeed for every row.
    const auto parts = filter::StandardDesign(d, filter::Series(series));
    QVERIFY(parts);

    const Result r = run(QStringList{"design", "--format", "json"} + args);
    QCOMPARE(r.status, 0);
    // A successful run prints nothing to standard error.
    QCOMPARE(r.err, QByteArray());
    QVERIFY(leftNothingBehind());
    QJsonParseError error;
    const QJsonObject root = QJsonDocument::fromJson(r.out, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);

    const QJsonObject given = root[QStringLiteral("inputs")].toObject();
    QCOMPARE(given[QStringLiteral("type")].toString(),
             in.lowPass ? QStringLiteral("low") : QStringLiteral("high"));
    QCOMPARE(given[QStringLiteral("response")].toString(),
             in.butterworth ? QStringLiteral("butterworth") : QStringLiteral("chebyshev"));
    QCOMPARE(given[QStringLiteral("order")].toInt(), int(in.n));
    // cutoffHz is the entered number scaled by its unit, so 1.5 with unit 0 gives 1.5e6.
    QCOMPARE(given[QStringLiteral("cutoffHz")].toDouble(), filter::FreqHz(in.f, in.unit));
    QCOMPARE(given[QStringLiteral("resistance")].toDouble(), in.r);
    QCOMPARE(given[QStringLiteral("first")].toString(),
             in.inductorFirst ? QStringLiteral("L") : QStringLiteral("C"));
    // The series name, or calculated when no series was asked for.
    QCOMPARE(given[QStringLiteral("series")].toString(),
             series ? filter::SeriesName(filter::Series(series)) : QStringLiteral("calculated"));
    // The ripple key appears only for Chebyshev designs.
    QCOMPARE(given.contains(QStringLiteral("ripple")), !in.butterworth);
    if (!in.butterworth)
        QCOMPARE(given[QStringLiteral("ripple")].toDouble(), ripple);
    // Full precision: the very doubles of the design, not a rounded text of them.
    QCOMPARE(root[QStringLiteral("sourceResistance")].toDouble(), d.sourceOhms());
    QCOMPARE(root[QStringLiteral("loadResistance")].toDouble(), d.loadOhms());

    const QJsonArray elements = root[QStringLiteral("elements")].toArray();
    QCOMPARE(elements.size(), qsizetype(in.n));
    int inductors = 0, capacitors = 0;
    // Each kind is numbered on its own, so a ladder that starts with an inductor reads L1, C1, L2
    // and so on.
    for (int16_t i = 1; i <= in.n; ++i) {
        const QJsonObject e = elements[i - 1].toObject();
        const bool inductor = d.isInductor(i);
        QCOMPARE(e[QStringLiteral("name")].toString(),
                 inductor ? QStringLiteral("L%1").arg(++inductors) : QStringLiteral("C%1").arg(++capacitors));
        QCOMPARE(e[QStringLiteral("kind")].toString(),
                 inductor ? QStringLiteral("inductor") : QStringLiteral("capacitor"));
        // A low-pass puts its inductors in series and a high-pass its capacitors. An element is
        // therefore series exactly when being an inductor matches being low-pass.
        QCOMPARE(e[QStringLiteral("connection")].toString(),
                 inductor == in.lowPass ? QStringLiteral("series") : QStringLiteral("shunt"));
        QCOMPARE(e[QStringLiteral("value")].toDouble(), d.value(i));
        // text is the exact value's text. standard and standardText exist only when a series is
        // asked for, and hold the rounded part.
        QCOMPARE(e[QStringLiteral("text")].toString(), filter::ValueText(i, d.koef(), d.isInd()));
        QCOMPARE(e.contains(QStringLiteral("standard")), series != 0);
        if (series) {
            QCOMPARE(e[QStringLiteral("standard")].toDouble(), parts->value(i));
            QCOMPARE(e[QStringLiteral("standardText")].toString(),
                     filter::ValueText(i, parts->koef(), parts->isInd()));
        }
    }
}

void tst_Cli::textIsWhatTheWindowShows()
{
    QFETCH(QStringList, args);
    QFETCH(filter::DesignInputs, in);
    QFETCH(int, series);
    const filter::Design d = makeDesign(in);
    // The text output shows the series values, so its lines are built from the standard design,
    // not from d.
    const auto shown = filter::StandardDesign(d, filter::Series(series));
    QVERIFY(shown);
    QStringList lines;
    int inductors = 0, capacitors = 0;
    // One line per element: the name, " = ", the value text, and the series-branch or shunt-branch
    // suffix, chosen as in the JSON connection.
    for (int16_t i = 1; i <= in.n; ++i)
        lines << (d.isInductor(i) ? QStringLiteral("L%1").arg(++inductors)
                                  : QStringLiteral("C%1").arg(++capacitors)) +
                     QStringLiteral(" = ") + filter::ValueText(i, shown->koef(), shown->isInd()) +
                     (d.isInductor(i) == in.lowPass ? QStringLiteral(" — продольная ветвь")
                                                    : QStringLiteral(" — поперечная ветвь"));
    // The load resistance line and the design notes follow the elements.
    lines << filter::LoadResistanceText(d.loadOhms()) << formats::DesignNotes(d);

    const Result r = run(QStringList{"design"} + args);
    QCOMPARE(r.status, 0);
    // Lines are joined by LF, with one LF after the last.
    QCOMPARE(QString::fromUtf8(r.out), lines.join(u'\n') + u'\n');
    QVERIFY(leftNothingBehind());
}

void tst_Cli::badOptions_data()
{
    // Each row gives the arguments that follow design -o refused.txt, and the option the message
    // must name.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("option");
    QTest::newRow("unknown option") << QStringList{"--bogus", "1"} << "--bogus";
    // A word with no option before it is refused and named as it stands.
    QTest::newRow("stray argument") << QStringList{"stray"} << "stray";
    // An option at the end, without its value.
    QTest::newRow("missing value") << QStringList{"--format", "json", "--order"} << "--order";
    QTest::newRow("empty value") << QStringList{"--resistance="} << "--resistance";
    // An option repeated in either spelling is refused, rather than the last one winning.
    QTest::newRow("given twice") << QStringList{"--order", "3", "--order=4"} << "--order";
    QTest::newRow("type") << QStringList{"--type", "band"} << "--type";
    QTest::newRow("response") << QStringList{"--response", "gaussian"} << "--response";
    QTest::newRow("ripple 0") << QStringList{"--response", "chebyshev", "--ripple", "0"} << "--ripple";
    QTest::newRow("ripple negative") << QStringList{"--ripple", "-1"} << "--ripple";
    // A comma is a decimal separator elsewhere (see decimalComma), yet 1,000 and 12,500kHz must be
    // refused rather than read as 1 or 12.5.
    QTest::newRow("resistance with a group comma") << QStringList{"--resistance", "1,000"} << "--resistance";
    QTest::newRow("cut-off with a group comma") << QStringList{"--cutoff", "12,500kHz"} << "--cutoff";
    QTest::newRow("ripple beyond the working range")
        << QStringList{"--response", "chebyshev", "--ripple", "1000", "--order", "5"} << "--ripple";
    QTest::newRow("order 0") << QStringList{"--order", "0"} << "--order";
    QTest::newRow("order 2.5") << QStringList{"--order", "2.5"} << "--order";
    // Order 16383 is accepted in closedPipeIsAWriteError, so 16384 is the first order over the
    // top.
    QTest::newRow("order 16384") << QStringList{"--order", "16384"} << "--order";
    // The exponent form of an order is refused.
    QTest::newRow("order 1e9") << QStringList{"--order", "1e9"} << "--order";
    QTest::newRow("order word") << QStringList{"--order", "three"} << "--order";
    QTest::newRow("order group separator") << QStringList{"--order", "1,000"} << "--order";
    // A cut-off needs a unit; a bare number is not taken as hertz.
    QTest::newRow("cut-off without unit") << QStringList{"--cutoff", "15"} << "--cutoff";
    // mHz in exactly this case is refused, while unitsInAnyCase reads mhz as megahertz.
    QTest::newRow("cut-off millihertz") << QStringList{"--cutoff", "15mHz"} << "--cutoff";
    QTest::newRow("cut-off 0") << QStringList{"--cutoff", "0kHz"} << "--cutoff";
    QTest::newRow("cut-off negative") << QStringList{"--cutoff=-5Hz"} << "--cutoff";
    QTest::newRow("two decimal separators") << QStringList{"--cutoff", "1,5.0kHz"} << "--cutoff";
    // 1e308 MHz is past the largest double once scaled to hertz.
    QTest::newRow("cut-off overflowing") << QStringList{"--cutoff", "1e308MHz"} << "--cutoff";
    QTest::newRow("resistance 0") << QStringList{"--resistance", "0"} << "--resistance";
    QTest::newRow("resistance infinite") << QStringList{"--resistance", "1e999"} << "--resistance";
    // Each value fits a double, but the design built from them would not; the message names
    // --resistance.
    QTest::newRow("values beyond doubles")
        << QStringList{"--resistance", "1e300", "--cutoff", "1e-300Hz"} << "--resistance";
    QTest::newRow("first") << QStringList{"--first", "R"} << "--first";
    // --first is refused where the chosen Chebyshev type fixes the first element: C for the
    // default low-pass and L for the high-pass.
    QTest::newRow("first against Chebyshev low-pass")
        << QStringList{"--response", "chebyshev", "--first", "C"} << "--first";
    QTest::newRow("first against Chebyshev high-pass")
        << QStringList{"--type", "high", "--response", "chebyshev", "--first", "L"} << "--first";
    QTest::newRow("series") << QStringList{"--series", "E7"} << "--series";
    QTest::newRow("format") << QStringList{"--format", "xml"} << "--format";
}

void tst_Cli::badOptions()
{
    QFETCH(QStringList, args);
    QFETCH(QString, option);
    const QString out = path(QStringLiteral("refused.txt"));
    // -o comes before the row's arguments, so the refusal must still prevent the write.
    const Result r = run(QStringList{"design", "-o", out} + args);
    QCOMPARE(r.status, 2);
    QCOMPARE(r.out, QByteArray());
    QVERIFY(!QFile::exists(out));
    const QString message = QString::fromUtf8(r.err);
    QVERIFY2(message.endsWith(u'\n') && message.count(u'\n') == 1, qPrintable(message));
    QVERIFY2(message.contains(option), qPrintable(message));
    // Four Cyrillic letters in a row show the message carries its Russian explanation, not only
    // the option name.
    QVERIFY2(message.contains(QRegularExpression(QStringLiteral("[а-яА-ЯёЁ]{4}"))), qPrintable(message));
    QVERIFY(leftNothingBehind());
}

void tst_Cli::invalidOptionsKeepAnExistingFile()
{
    const QString out = path(QStringLiteral("kept.txt"));
    QFile file(out);
    // The file starts with twelve bytes. The run refused for order 0 must leave them neither
    // truncated nor rewritten.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("the old file") == 12);
    file.close();
    QCOMPARE(run({"design", "--order", "0", "--output", out}).status, 2);
    QCOMPARE(contents(out), QByteArray("the old file"));
}

void tst_Cli::html_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<filter::DesignInputs>("in");
    QTest::addColumn<QStringList>("texts"); // ripple, cut-off, resistance as the dialog shows them
    QTest::newRow("first start") << QStringList{} << "C.UTF-8" << inputs(true, true, true, 3, 1, 15, 1, 50)
                                 << QStringList{"1", "15", "50"};
    // Under ru_RU the dialog shows decimal commas, 0,5 and 1,5, while the command line still takes
    // points.
    QTest::newRow("Chebyshev N4 with its load, Russian locale")
        << QStringList{"--response", "chebyshev", "--ripple", "0.5", "--order", "4", "--cutoff", "1.5kHz"}
        << "ru_RU.UTF-8" << inputs(true, false, true, 4, 0.5f, 1.5, 1, 50) << QStringList{"0,5", "1,5", "50"};
    // 75.5 ohms with a cut-off in hertz, unit index 2.
    QTest::newRow("high-pass C first in Hz")
        << QStringList{"--type",   "high",  "--first",      "C",   "--order", "5",
                       "--cutoff", "800Hz", "--resistance", "75.5"}
        << "C.UTF-8" << inputs(false, true, false, 5, 1, 800, 2, 75.5) << QStringList{"1", "800", "75.5"};
}

// The same bytes as the values window's HTML export of the same design, typed into the dialog
// under the same locale.
void tst_Cli::html()
{
    QFETCH(QStringList, args);
    QFETCH(QString, locale);
    QFETCH(filter::DesignInputs, in);
    QFETCH(QStringList, texts);
    // The expected HTML is made in this process, so its default locale is set as the program's
    // would be; cleanup restores C.
    if (locale.startsWith(QLatin1String("ru")))
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const filter::Design d = makeDesign(in);
    // DesignTexts holds the dialog's fields as typed, which HtmlTable prints alongside the values.
    formats::DesignTexts t;
    t.lowPass = in.lowPass;
    t.butterworth = in.butterworth;
    t.chebyshev = !in.butterworth;
    t.capacitorFirst = !in.inductorFirst;
    t.ripple = texts[0];
    t.order = QString::number(in.n);
    t.cutoff = texts[1];
    t.unitIndex = in.unit;
    // The shown unit follows the unit index: 0 is MHz, 1 is kHz, 2 is Hz.
    t.unitShown = QStringList{"МГц", "кГц", "Гц"}[in.unit];
    t.resistance = texts[2];
    const QByteArray expected = formats::HtmlTable(t, in.n, d.koef(), d.isInd());

    // Standard output and an -o file must hold the same bytes.
    const Result r = run(QStringList{"design", "--format", "html"} + args, locale);
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, expected);
    const QString out = path(QStringLiteral("table.html"));
    QCOMPARE(run(QStringList{"design", "--format=html", "-o", out} + args, locale).status, 0);
    QCOMPARE(contents(out), expected);
}

void tst_Cli::csvUsesTheDecimalPointUnderAnyLocale()
{
    const filter::Design d = makeDesign(inputs(true, false, true, 4, 1, 15, 1, 50));
    // The E12 values that the standard column must hold.
    const auto parts = filter::StandardDesign(d, filter::Series::E12);
    QVERIFY(parts);
    // Under the Russian locale the fields still use decimal points, so the comma stays purely the
    // field separator.
    const Result r =
        run({"design", "--response", "chebyshev", "--order", "4", "--series", "E12", "--format", "csv"},
            QStringLiteral("ru_RU.UTF-8"));
    QCOMPARE(r.status, 0);
    const QList<QByteArray> lines = r.out.split('\n');
    QCOMPARE(lines.size(), 4 + 2 + 2); // header, Rs, four elements, RL, the empty text after the last LF
    QCOMPARE(lines[0], QByteArray("name,kind,connection,value,standard,branch"));
    // The source resistor row: kind resistor, connection source, both value columns 50 and an
    // empty branch field.
    QCOMPARE(lines[1], QByteArray("Rs,resistor,source,50,50,"));
    // The first 28 characters cover name, kind, connection and the leading digits of L1, about
    // 1.1136 mH.
    QCOMPARE(lines[2].left(28), QByteArray("L1,inductor,series,0.0011136"));
    const QList<QByteArray> load = lines[6].split(',');
    QCOMPARE(load.mid(0, 3), (QList<QByteArray>{"RL", "resistor", "load"}));
    QCOMPARE(load[3].toDouble(), d.loadOhms()); // 132.99… ohms, no comma inside a field
    for (int16_t i = 1; i <= 4; ++i) {
        const QList<QByteArray> cells = lines[1 + i].split(',');
        QCOMPARE(cells.size(), 6);
        QCOMPARE(cells[3].toDouble(), d.value(i));
        QCOMPARE(cells[4].toDouble(), parts->value(i));
        // In a ladder each part is its own branch, so the branch field repeats the kind. Band-pass
        // resonators put seriesLC or parallelLC there instead.
        QCOMPARE(cells[5], cells[1]); // each part its own branch
    }
}

void tst_Cli::spiceIsTheNetlistOverTheAutomaticRange()
{
    // A fifth-order 0.25 dB Chebyshev high-pass at 2.5 MHz into 75 ohms, capacitor first. The
    // sweep from 25 kHz to 5 MHz runs from a hundredth of the cut-off to twice it.
    const filter::Design d = makeDesign(inputs(false, false, false, 5, 0.25f, 2.5, 0, 75));
    const auto expected = formats::SpiceNetlist(d, filter::Series::E96, 25e3, 5e6);
    QVERIFY(expected);
    const Result r =
        run({"design", "--type", "high", "--response", "chebyshev", "--ripple", "0.25", "--order", "5",
             "--cutoff", "2.5MHz", "--resistance", "75", "--series", "E96", "--format", "spice"});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, *expected);
}

void tst_Cli::outputFile()
{
    // A seventh-order design in JSON, once to standard output and once to a file. The file must
    // hold the same bytes, and that run prints nothing.
    const QStringList args{"design", "--order", "7", "--format", "json"};
    const Result toStdout = run(args);
    QCOMPARE(toStdout.status, 0);
    const QString out = path(QStringLiteral("design.json"));
    const Result toFile = run(args + QStringList{"--output", out});
    QCOMPARE(toFile.status, 0);
    QCOMPARE(toFile.out, QByteArray());
    QCOMPARE(toFile.err, QByteArray());
    QCOMPARE(contents(out), toStdout.out);
}

void tst_Cli::unwritableOutput()
{
    // The folder named missing does not exist, so the file cannot be created.
    const QString out = path(QStringLiteral("missing/design.txt"));
    const Result r = run({"design", "-o", out});
    // The status is 1, not 2: the options are valid and the failure comes at writing. The message
    // names the path.
    QCOMPARE(r.status, 1);
    QVERIFY(QString::fromUtf8(r.err).contains(out));
    QVERIFY(!QFile::exists(out));
}

void tst_Cli::help()
{
    // --help applies even after other options, with status 0 and nothing on standard error.
    const Result design = run({"design", "--order", "5", "--help"});
    QCOMPARE(design.status, 0);
    QCOMPARE(design.err, QByteArray());
    const Result program = run({"--help"});
    QCOMPARE(program.status, 0);
    QVERIFY(QString::fromUtf8(program.out).contains(QStringLiteral("lcfilter design")));
    // Every option name, and a few sample values, must appear in both the command's help and the
    // program's help.
    for (const char *option :
         {"--type", "--response", "--ripple", "--order", "--cutoff", "--resistance", "--first", "--series",
          "--format", "--output", "-o", "E192", "chebyshev", "spice"}) {
        QVERIFY2(design.out.contains(option), option);
        QVERIFY2(program.out.contains(option), option);
    }
    QVERIFY(leftNothingBehind());
}

void tst_Cli::valuesWithControlCharactersStayOneLine()
{
    // The order value contains a newline and a terminal colour escape.
    const Result r = run({"design", "--order", "3\n4\x1b[31m"});
    QCOMPARE(r.status, 2);
    const QString message = QString::fromUtf8(r.err);
    QVERIFY2(message.endsWith(u'\n') && message.count(u'\n') == 1, qPrintable(message));
    // The message shows the value between « », with the newline written as backslash n and the
    // escape byte as backslash x1b. Neither reaches the terminal raw, and the message stays one
    // line.
    QVERIFY2(message.contains(QStringLiteral("«3\\n4\\x1b[31m»")), qPrintable(message));
}

// "-o --help" forgot the file name; it does not create a file called "--help".
void tst_Cli::outputTakesNoOptionAsItsName()
{
    // Three spellings where -o or --output is followed by another option. Each is refused with
    // status 2 and a message naming the output option.
    for (const QStringList &args :
         {QStringList{"design", "-o", "--help"}, QStringList{"design", "--output", "-h"},
          QStringList{"design", "-o", "--order", "5"}}) {
        const Result r = run(args);
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains("-o") || r.err.contains("--output"), r.err.constData());
        QCOMPARE(r.out, QByteArray());
        // args[2] is the option that followed; no file of that name may appear.
        QVERIFY(!QFile::exists(path(args[2])));
    }
    // A name that starts with a dash is still possible.
    QCOMPARE(run({"design", "--output=-dash.txt"}).status, 0);
    QVERIFY(QFile::exists(path(QStringLiteral("-dash.txt"))));
}

// Piped into head, which stops reading: status 1 and a message, not death by SIGPIPE.
void tst_Cli::closedPipeIsAWriteError()
{
    // Order 16383 gives JSON far longer than head reads, so writing goes on after head has exited.
    // PIPESTATUS[0] is the program's own status, and the error text is then printed from err.
    const Result r =
        shell(QStringLiteral(R"("$0" design --order 16383 --format json 2>err | head -c 10 >/dev/null;
                                            echo "${PIPESTATUS[0]}"; cat err)"),
              m_dir.path());
    // Status 1 and one message line naming standard output: two lines in all.
    QVERIFY2(r.out.startsWith("1\n"), r.out.constData());
    QVERIFY2(r.out.contains("стандартный вывод"), r.out.constData());
    QCOMPARE(r.out.count('\n'), 2);
}

// Under a file-size limit: the ordinary message, status 1, no partial file.
void tst_Cli::fileSizeLimitIsAMessage()
{
    // A folder of its own, so filesUnder can prove nothing is left behind, not even a partial
    // x.json.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("limit")));
    // ulimit -f caps the size of files the shell and its children may write, and exec replaces the
    // shell so the status is the program's. An order-3000 JSON is far over the cap. A death by
    // signal would fail shell()'s NormalExit check and leave status −1.
    const Result r =
        shell(QStringLiteral(R"(ulimit -f 1; exec "$0" design --order 3000 --format json -o x.json)"),
              path(QStringLiteral("limit")));
    QCOMPARE(r.status, 1);
    QVERIFY2(QString::fromUtf8(r.err).contains(QStringLiteral("Файл больше допустимого размера.")),
             r.err.constData());
    QCOMPARE(filesUnder(path(QStringLiteral("limit"))), QStringList());
}

// A pipe gets the bytes and stays a pipe; a file in /proc, which takes no new files, is not
// reported as a missing folder.
void tst_Cli::specialFileTargets()
{
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("special")));
    // mkfifo makes a named pipe and cat copies it into got in the background while the program
    // writes to it. The script then prints the status, waits for cat, and prints pipe if fifo is
    // still a named pipe rather than a regular file.
    const Result r =
        shell(QStringLiteral(R"(mkfifo fifo && { cat fifo >got & } && "$0" design -o fifo; echo "$?";
                                            wait; [ -p fifo ] && echo pipe)"),
              path(QStringLiteral("special")));
    QCOMPARE(r.out, QByteArray("0\npipe\n"));
    // What went through the pipe must equal the default design's standard output.
    QCOMPARE(contents(path(QStringLiteral("special/got"))), run({"design"}).out);

    // /proc/version exists but cannot be written. The run fails with status 1 and a message other
    // than the missing-folder one.
    const Result proc = run({"design", "-o", "/proc/version"});
    QCOMPARE(proc.status, 1);
    QVERIFY2(!QString::fromUtf8(proc.err).contains(QStringLiteral("Папка не найдена")), proc.err.constData());
}

namespace
{

// Builds a design from a request that must succeed. A refusal ends the whole test program through
// qFatal, printing the core's error.
filter::Design made(const filter::DesignRequest &r)
{
    const filter::DesignOutcome o = filter::MakeDesign(r);
    if (!o.design)
        qFatal("%s", qPrintable(o.error));
    return *o.design;
}

// The band-pass of the published check: Chebyshev 0.5 dB, N = 3, capacitor first, 50 ohms,
// centre 10 MHz, bandwidth 1 MHz.
filter::DesignRequest bandPassRequest()
{
    filter::DesignRequest r;
    r.type = filter::FilterType::BandPass;
    r.response = filter::ResponseType::Chebyshev;
    r.n = 3;
    r.rippleDb = 0.5;
    // Capacitor first, so the first branch is a shunt parallel resonator, as
    // bandPassListsItsBranches checks.
    r.inductorFirst = false;
    r.centerHz = 10e6;
    r.bandwidthHz = 1e6;
    return r;
}
// The same band-pass as bandPassRequest in command-line form; the two must stay in step.
const QStringList BandPassArgs{"--type",   "bandpass", "--response",  "chebyshev", "--ripple",
                               "0.5",      "--order",  "3",           "--first",   "C",
                               "--center", "10MHz",    "--bandwidth", "1MHz"};

// A fifth-order elliptic low-pass with 0.1 dB ripple and a 60 dB stop band. The cut-off is 1 with
// unit 0, that is 1 MHz, matching EllipticArgs.
filter::DesignRequest ellipticRequest()
{
    filter::DesignRequest r;
    r.response = filter::ResponseType::Elliptic;
    r.n = 5;
    r.rippleDb = 0.1;
    r.stopbandDb = 60;
    r.cutoff = 1;
    r.unit = 0;
    return r;
}
const QStringList EllipticArgs{"--response", "elliptic",   "--order", "5",        "--ripple",
                               "0.1",        "--stopband", "60",      "--cutoff", "1MHz"};

QList<QList<double>> csvRows(const QByteArray &csv)
{
    QList<QList<double>> rows;
    for (const QByteArray &line : csv.split('\n').mid(1)) {
        if (line.isEmpty())
            continue;
        QList<double> row;
        for (const QByteArray &cell : line.split(','))
            row << cell.toDouble();
        rows << row;
    }
    return rows;
}

} // namespace

void tst_Cli::newOptionsRefused_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("option");
    const QString design = QStringLiteral("design"), response = QStringLiteral("response");
    // Builds a row from the command word and its arguments, plus the option the refusal must name.
    const auto row = [](const char *name, const QString &verb, QStringList args, const char *option) {
        QTest::newRow(name) << (QStringList{verb} + args) << QString::fromLatin1(option);
    };
    // --ripple belongs only to the Chebyshev and elliptic responses; with the others it is
    // refused.
    row("ripple with Butterworth", design, {"--ripple", "0.5"}, "--ripple");
    row("ripple with Bessel", design, {"--response", "bessel", "--ripple", "0.5"}, "--ripple");
    row("stop band with Chebyshev", design, {"--response", "chebyshev", "--stopband", "40"}, "--stopband");
    // An elliptic response needs --stopband, and a stop band of 0 is refused.
    row("elliptic without stop band", design, {"--response", "elliptic"}, "--stopband");
    row("stop band 0", design, {"--response", "elliptic", "--stopband", "0"}, "--stopband");
    // Band types take --center with --bandwidth, or --lower with --upper, never --cutoff. A half
    // pair, both forms together, or reversed edges are refused.
    row("cut-off of a band", design, {"--type", "bandpass", "--cutoff", "1kHz"}, "--cutoff");
    row("band missing", design, {"--type", "bandstop"}, "--center");
    row("centre without width", design, {"--type", "bandpass", "--center", "1kHz"}, "--bandwidth");
    row("upper edge missing", design, {"--type", "bandpass", "--lower", "1kHz"}, "--upper");
    row("centre and edges", design,
        {"--type", "bandpass", "--center", "1kHz", "--bandwidth", "1kHz", "--lower", "1kHz"}, "--center");
    row("edges reversed", design, {"--type", "bandpass", "--lower", "2kHz", "--upper", "1kHz"}, "--lower");
    row("band width without unit", design, {"--type", "bandpass", "--center", "1kHz", "--bandwidth", "5"},
        "--bandwidth");
    row("centre of a low-pass", design, {"--center", "1kHz"}, "--center");
    row("load 0", design, {"--load", "0"}, "--load");
    // With a fourth-order design into 100 ohms a capacitor first is refused, and into 25 ohms an
    // inductor first.
    row("capacitor first, but the load needs the inductor", design,
        {"--order", "4", "--load", "100", "--first", "C"}, "--first");
    row("inductor first, but the load needs the capacitor", design,
        {"--order", "4", "--load", "25", "--first", "L"}, "--first");
    row("load word", design, {"--load", "fifty"}, "--load");
    row("Q of inductors negative", design, {"--q-inductor", "-5"}, "--q-inductor");
    row("Q of capacitors empty", design, {"--q-capacitor="}, "--q-capacitor");
    row("type", design, {"--type", "allpass"}, "--type");
    // Millihertz and terahertz are not accepted units.
    row("millihertz", design, {"--cutoff", "15mHz"}, "--cutoff");
    row("terahertz", design, {"--cutoff", "1THz"}, "--cutoff");
    // Options of one command given to the other are refused, and the message names them.
    row("response options with design", design, {"--points", "10"}, "--points");
    row("series with response", response, {"--series", "E12"}, "--series");
    row("format of design with response", response, {"--format", "spice"}, "--format");
    row("Touchstone with design", design, {"--format", "touchstone"}, "--format");
    row("from without to", response, {"--from", "1kHz"}, "--from");
    row("range reversed", response, {"--from", "2kHz", "--to", "1kHz"}, "--from");
    // --to needs a unit; only a start of 0 may go without one (see responseCsvIsTheCoreResponse).
    row("to without unit", response, {"--from", "0", "--to", "30"}, "--to");
    row("points 1", response, {"--points", "1"}, "--points");
    row("points fraction", response, {"--points", "2.5"}, "--points");
    row("scale", response, {"--scale", "db"}, "--scale");
    // A logarithmic sweep cannot start at 0, with or without a unit, and a 0 in THz, which is no
    // unit, is refused too.
    row("logarithmic from 0", response, {"--from", "0", "--to", "1kHz", "--scale", "log"}, "--from");
    row("logarithmic from 0 Hz", response, {"--from", "0Hz", "--to", "1kHz", "--scale", "log"}, "--from");
    row("from 0 in no unit", response, {"--from", "0THz", "--to", "1kHz"}, "--from");
    row("ripple in response", response, {"--response", "bessel", "--ripple", "1"}, "--ripple");
    const QStringList band{"--type", "bandpass", "--center", "10MHz", "--bandwidth", "500kHz"};
    // With a band-pass given, the topology star, an inductance for a plain ladder, and an
    // inductance of 0 or in farads are all refused.
    row("topology", design, band + QStringList{"--topology", "star"}, "--topology");
    row("resonator inductance of a ladder", design, band + QStringList{"--resonator-inductance", "1uH"},
        "--resonator-inductance");
    row("resonator inductance 0", design,
        band + QStringList{"--topology", "coupled", "--resonator-inductance", "0nH"},
        "--resonator-inductance");
    row("resonator inductance in farads", design,
        band + QStringList{"--topology", "coupled", "--resonator-inductance", "1uF"},
        "--resonator-inductance");
}

// An option of the other command is named as such, not as unknown.
void tst_Cli::otherCommandsOptionNamed()
{
    // Each command knows the other's options, so the message says the option does not belong to
    // that command, while a misspelt option is called unknown.
    const Result series = run({"response", "--series", "E12"});
    QCOMPARE(series.status, 2);
    QVERIFY2(series.err.contains("параметр --series не относится к команде response"),
             series.err.constData());
    const Result points = run({"design", "--points=10"});
    QCOMPARE(points.status, 2);
    QVERIFY2(points.err.contains("параметр --points не относится к команде design"), points.err.constData());
    QVERIFY(run({"design", "--pointz", "10"}).err.contains("неизвестный параметр --pointz"));
}

void tst_Cli::newOptionsRefused()
{
    QFETCH(QStringList, args);
    QFETCH(QString, option);
    const QString message = refusedMessage(args);
    // refusedMessage's own checks have failed, so the message is not tested further.
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(message.contains(option), qPrintable(message));
    QVERIFY2(message.contains(QRegularExpression(QStringLiteral("[а-яА-ЯёЁ]{4}"))), qPrintable(message));
}

void tst_Cli::unitsInAnyCase_data()
{
    // Each spelling is paired with its canonical form; gigahertz is accepted and must equal the
    // same frequency in MHz, such as 1.2GHz and 1200MHz.
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("canonical");
    QTest::newRow("mhz") << "10mhz"
                         << "10MHz";
    QTest::newRow("GHz") << "1.2GHz"
                         << "1200MHz";
    QTest::newRow("ghz") << "0.5ghz"
                         << "500MHz";
    QTest::newRow("KHZ") << "15KHZ"
                         << "15kHz";
    QTest::newRow("hZ") << "800hZ"
                        << "800Hz";
}

void tst_Cli::unitsInAnyCase()
{
    QFETCH(QString, given);
    QFETCH(QString, canonical);
    // Both spellings must give the same JSON bytes.
    const Result a = run({"design", "--format", "json", "--cutoff", given});
    const Result b = run({"design", "--format", "json", "--cutoff", canonical});
    QCOMPARE(a.status, 0);
    QCOMPARE(b.status, 0);
    QCOMPARE(a.out, b.out);
    // The same holds for a band-stop's centre and width, both given that frequency, compared as
    // CSV.
    const Result bandA =
        run({"design", "--type", "bandstop", "--format", "csv", "--center", given, "--bandwidth", given});
    const Result bandB = run(
        {"design", "--type", "bandstop", "--format", "csv", "--center", canonical, "--bandwidth", canonical});
    QCOMPARE(bandA.status, 0);
    QCOMPARE(bandA.out, bandB.out);
}

// The published example: branches, kinds, arms and values as the core gives them, in every
// format.
void tst_Cli::bandPassListsItsBranches()
{
    // The core design to compare against, the same band as BandPassArgs.
    const filter::Design d = made(bandPassRequest());
    const Result json = run(QStringList{"design", "--format", "json"} + BandPassArgs);
    QCOMPARE(json.status, 0);
    const QJsonObject root = QJsonDocument::fromJson(json.out).object();
    const QJsonArray branches = root.value(QStringLiteral("branches")).toArray();
    // Three branches, capacitor first: a shunt parallel resonator, a series resonator in the
    // series arm, and another shunt parallel resonator.
    QCOMPARE(branches.size(), 3);
    const char *const kinds[] = {"parallelLC", "seriesLC", "parallelLC"};
    const char *const arms[] = {"shunt", "series", "shunt"};
    for (int b = 0; b < 3; ++b) {
        const QJsonObject o = branches[b].toObject();
        QCOMPARE(o.value(QStringLiteral("kind")).toString(), QString::fromLatin1(kinds[b]));
        QCOMPARE(o.value(QStringLiteral("connection")).toString(), QString::fromLatin1(arms[b]));
        QCOMPARE(o.value(QStringLiteral("inductor")).toObject().value(QStringLiteral("value")).toDouble(),
                 d.branches()[size_t(b)].l);
        QCOMPARE(o.value(QStringLiteral("capacitor")).toObject().value(QStringLiteral("value")).toDouble(),
                 d.branches()[size_t(b)].c);
    }
    QCOMPARE(branches[1].toObject().value(QStringLiteral("name")).toString(),
             QStringLiteral("L2, C2 (последовательный контур)"));
    // the published values, to their printed digits
    const double published[][2] = {{d.branches()[0].c, 5.0812e-9},
                                   {d.branches()[0].l, 49.851e-9},
                                   {d.branches()[1].l, 8.7273e-6},
                                   {d.branches()[1].c, 29.024e-12}};
    // The published values have five significant digits; a relative error under 2e-5 holds each
    // value to them.
    for (const auto &[value, printed] : published)
        QVERIFY2(std::fabs(value / printed - 1) < 2e-5, qPrintable(QString::number(value)));
    // lowerHz and the number of warnings come straight from the core's info.
    const QJsonObject inputs = root.value(QStringLiteral("inputs")).toObject();
    QCOMPARE(inputs.value(QStringLiteral("lowerHz")).toDouble(), d.info().lowerHz);
    QCOMPARE(inputs.value(QStringLiteral("warnings")).toArray().size(), d.info().warnings.size());
    // the flat list of parts as well, from the source, each with the arm of its branch
    const QJsonArray elements = root.value(QStringLiteral("elements")).toArray();
    // The flat list has six parts, each branch's inductor and then its capacitor, so names run L1,
    // C1, L2, C2, L3, C3. Each part takes its branch's connection.
    QCOMPARE(elements.size(), 6);
    for (int k = 0; k < 6; ++k) {
        const QJsonObject e = elements[k].toObject();
        const QJsonObject part =
            branches[k / 2].toObject().value(k % 2 ? "capacitor" : "inductor").toObject();
        QCOMPARE(e.value(QStringLiteral("name")).toString(),
                 QStringLiteral("%1%2").arg(k % 2 ? 'C' : 'L').arg(k / 2 + 1));
        QCOMPARE(e.value(QStringLiteral("kind")).toString(),
                 k % 2 ? QStringLiteral("capacitor") : QStringLiteral("inductor"));
        QCOMPARE(e.value(QStringLiteral("connection")).toString(), QString::fromLatin1(arms[k / 2]));
        QCOMPARE(e.value(QStringLiteral("value")).toDouble(), part.value(QStringLiteral("value")).toDouble());
        QCOMPARE(e.value(QStringLiteral("text")).toString(), part.value(QStringLiteral("text")).toString());
    }
    QCOMPARE(elements[2].toObject().value(QStringLiteral("value")).toDouble(), d.branches()[1].l);
    QVERIFY(!inputs.contains(QStringLiteral("first"))); // a resonator first: no single first part

    const Result text = run(QStringList{"design"} + BandPassArgs);
    QCOMPARE(text.status, 0);
    const QStringList lines = QString::fromUtf8(text.out).split(u'\n');
    QVERIFY2(lines[1].startsWith(
                 QStringLiteral("L2 = 8.727 µH, C2 = 29.02 pF — продольная ветвь, последовательный контур")),
             qPrintable(lines[1]));
    // The design must have warnings, or the loop below would prove nothing.
    QVERIFY(!d.info().warnings.isEmpty());
    for (const QString &w : d.info().warnings)
        QVERIFY(text.out.contains(w.toUtf8()));

    const Result csv = run(QStringList{"design", "--format", "csv"} + BandPassArgs);
    QCOMPARE(csv.status, 0);
    const QList<QByteArray> l2 = csv.out.split('\n')[4].split(',');
    QCOMPARE(l2.mid(0, 3), (QList<QByteArray>{"L2", "inductor", "series"}));
    QCOMPARE(l2[3].toDouble(), d.branches()[1].l);
    QCOMPARE(l2[4], QByteArray("seriesLC"));
    // Nine lines: the header, Rs, six parts and RL.
    QCOMPARE(csv.out.count('\n'), 1 + 1 + 6 + 1);

    const Result html = run(QStringList{"design", "--format", "html"} + BandPassArgs);
    QCOMPARE(html.status, 0);
    // The HTML equals the core's table of calculated values.
    QCOMPARE(html.out, formats::HtmlTable(d, filter::Series::Calculated));
    QCOMPARE(html.out.count("<tr>"), 6);
}

void tst_Cli::ownLoadAskedGivesTheSameFile_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("load"); // empty: the one the design without --load ends in
    QTest::addColumn<filter::DesignInputs>("in");
    // The load texts spell 50 ohms in several ways: plain, with a decimal comma, and with an
    // exponent.
    QTest::newRow("LP Cheb 0.1 dB N5 10 MHz")
        << QStringList{"--response", "chebyshev", "--ripple", "0.1", "--order", "5", "--cutoff", "10MHz"}
        << "50" << inputs(true, false, true, 5, 0.1f, 10, 0, 50);
    QTest::newRow("HP Cheb N3, its capacitor first without --first")
        << QStringList{"--type", "high", "--response", "chebyshev", "--order", "3"} << "50,0"
        << inputs(false, false, false, 3, 1, 15, 1, 50);
    // With no load text, the test prints the classic design's own load to 17 significant digits,
    // enough for the double to be read back exactly.
    QTest::newRow("LP Cheb 0.5 dB N4 with its own load")
        << QStringList{"--response", "chebyshev", "--ripple", "0.5", "--order", "4", "--resistance", "75"}
        << "" << inputs(true, false, true, 4, 0.5f, 15, 1, 75);
    // A 150 dB ripple still has its classic design into 50 ohms; into 75 ohms it is refused (see
    // refusedInputsNameValueAndLimit).
    QTest::newRow("LP Cheb 150 dB N3, a ripple the classic prototype holds")
        << QStringList{"--response", "chebyshev", "--ripple", "150", "--order", "3"} << "50"
        << inputs(true, false, true, 3, 150, 15, 1, 50);
    QTest::newRow("HP Bat N4 C first")
        << QStringList{"--type", "high", "--order", "4", "--first", "C", "--cutoff", "2.5MHz"} << "5e1"
        << inputs(false, true, false, 4, 1, 2.5, 0, 50);
}

// A load equal to the one the response takes by itself is the same filter: the classic
// numbers and the same bytes in every format of the command.
void tst_Cli::ownLoadAskedGivesTheSameFile()
{
    QFETCH(QStringList, args);
    QFETCH(QString, load);
    QFETCH(filter::DesignInputs, in);
    const filter::Design classic = makeDesign(in);
    if (load.isEmpty())
        load = QString::number(classic.loadOhms(), 'g', 17);
    // In json, csv, text and html with E24 values, adding --load with the design's own load must
    // not change a byte.
    for (const char *format : {"json", "csv", "text", "html"}) {
        const QStringList asked = QStringList{"design", "--series", "E24", "--format", format} + args;
        const Result plain = run(asked);
        const Result loaded = run(asked + QStringList{"--load", load});
        QCOMPARE(plain.status, 0);
        QCOMPARE(loaded.status, 0);
        QCOMPARE(loaded.out, plain.out);
    }
    // The element values with --load are the classic ones.
    const Result json = run(QStringList{"design", "--format", "json", "--load", load} + args);
    const QJsonArray elements =
        QJsonDocument::fromJson(json.out).object().value(QStringLiteral("elements")).toArray();
    QCOMPARE(elements.size(), qsizetype(in.n));
    for (int16_t i = 1; i <= in.n; ++i)
        QCOMPARE(elements[i - 1].toObject().value(QStringLiteral("value")).toDouble(), classic.value(i));
}

// The stop edges are scipy's elliptic prototype's stop edge under the band transform (the
// table of tst_synthesis' ellipticBands).
void tst_Cli::ellipticBandsReportBothStopEdges_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<double>("stopLowerHz");
    QTest::addColumn<double>("stopUpperHz");
    QTest::addColumn<int>("parts");
    // Each note is a whole line the text output must contain.
    QTest::addColumn<QStringList>("notes");
    // The stop edges are symmetric about the centre on a log scale. For example, 8.6249 MHz ×
    // 11.5943 MHz ≈ (10 MHz)² and 943.94 kHz × 1.0594 MHz ≈ (1 MHz)². Likewise 597.37 Hz × 5022.0
    // Hz ≈ 3e6 Hz², the square of the geometric centre of 1 to 3 kHz.
    QTest::newRow("band-pass N5")
        << QStringList{"--type",   "bandpass", "--response",  "elliptic", "--order", "5",
                       "--ripple", "0.5",      "--stopband",  "50",       "--first", "C",
                       "--center", "10MHz",    "--bandwidth", "2MHz"}
        << 8624926.966558827 << 11594301.074980348 << 14
        << QStringList{
               "Полоса задерживания: ниже 8.624927 МГц и выше 11.5943 МГц, затухание в ней не меньше 50 дБ"};
    QTest::newRow("band-stop N3")
        << QStringList{"--type",   "bandstop", "--response",  "elliptic", "--order", "3",
                       "--ripple", "1",        "--stopband",  "30",       "--first", "C",
                       "--center", "1MHz",     "--bandwidth", "200kHz"}
        << 943944.5190536767 << 1059384.2962322829 << 8
        << QStringList{"Полоса задерживания: 943.9445 кГц … 1.059384 МГц, затухание в ней не меньше 30 дБ"};
    // the prototype's zero frequency and infinity where the band puts them
    QTest::newRow("band-pass N4, modified even")
        << QStringList{"--type", "bandpass",   "--response", "elliptic", "--order", "4",       "--ripple",
                       "0.1",    "--stopband", "40",         "--lower",  "1kHz",    "--upper", "3kHz"}
        << 597.370585706619 << 5022.008233718695 << 10
        << QStringList{"Полоса задерживания: ниже 597.3706 Гц и выше 5.022008 кГц",
                       "Чётный порядок в изменённой форме: затухание 0 в центре полосы, старший нуль "
                       "перенесён на нулевую частоту и в бесконечность"};
}

void tst_Cli::ellipticBandsReportBothStopEdges()
{
    QFETCH(QStringList, args);
    QFETCH(double, stopLowerHz);
    QFETCH(double, stopUpperHz);
    QFETCH(int, parts);
    QFETCH(QStringList, notes);
    const Result json = run(QStringList{"design", "--format", "json"} + args);
    QCOMPARE(json.status, 0);
    const QJsonObject top = QJsonDocument::fromJson(json.out).object();
    const QJsonObject inputs = top.value(QStringLiteral("inputs")).toObject();
    // Both edges must match within a relative 1e-9; a band reports two edges and no single
    // stopEdgeHz.
    QVERIFY(std::fabs(inputs.value(QStringLiteral("stopLowerHz")).toDouble() / stopLowerHz - 1) < 1e-9);
    QVERIFY(std::fabs(inputs.value(QStringLiteral("stopUpperHz")).toDouble() / stopUpperHz - 1) < 1e-9);
    QVERIFY(!inputs.contains(QStringLiteral("stopEdgeHz")));
    // The part counts per row are 14, 8 and 10.
    QCOMPARE(top.value(QStringLiteral("elements")).toArray().size(), parts);
    const Result text = run(QStringList{"design"} + args);
    QCOMPARE(text.status, 0);
    for (const QString &note : notes)
        QVERIFY2(QString::fromUtf8(text.out).contains(note), text.out.constData());
}

void tst_Cli::ellipticReportsItsStopBand()
{
    const filter::Design d = made(ellipticRequest());
    const Result json = run(QStringList{"design", "--format", "json"} + EllipticArgs);
    QCOMPARE(json.status, 0);
    const QJsonObject inputs =
        QJsonDocument::fromJson(json.out).object().value(QStringLiteral("inputs")).toObject();
    // The stop edge and the transmission zeros equal the core's, and this fifth-order elliptic has
    // two finite zeros.
    QCOMPARE(inputs.value(QStringLiteral("stopEdgeHz")).toDouble(), d.info().stopEdgeHz);
    const QJsonArray zeros = inputs.value(QStringLiteral("zerosHz")).toArray();
    QCOMPARE(size_t(zeros.size()), d.info().zerosHz.size());
    QCOMPARE(zeros.size(), 2);
    for (int k = 0; k < zeros.size(); ++k)
        QCOMPARE(zeros[k].toDouble(), d.info().zerosHz[size_t(k)]);
    const Result text = run(QStringList{"design"} + EllipticArgs);
    // The text lists the zeros and describes a shunt branch that is a series resonator.
    QVERIFY(text.out.contains("Нули передачи: "));
    QVERIFY(text.out.contains("поперечная ветвь, последовательный контур"));
    const Result spice = run(QStringList{"design", "--format", "spice"} + EllipticArgs);
    QCOMPARE(spice.status, 0);
    // The netlist spans the core's automatic sweep and carries the zeros as a comment line.
    const auto sweep = formats::AutomaticSweep(d);
    QCOMPARE(spice.out, *formats::SpiceNetlist(d, filter::Series::Calculated, sweep.fromHz, sweep.toHz));
    QVERIFY(spice.out.contains("* transmission zeros, Hz: "));
}

// Options each valid, the design not: the core's own reason, status 2, nothing written.
void tst_Cli::refusedByTheCalculation()
{
    const QString out = path(QStringLiteral("refused.txt"));
    // an elliptic band whose prototype no ladder realises
    const Result r =
        run({"design", "--type", "bandpass", "--response", "elliptic", "--order", "7", "--ripple", "0.01",
             "--stopband", "20", "--center", "1MHz", "--bandwidth", "100kHz", "-o", out});
    // Status 2, as for a bad option, with the core's reason about a negative value. The error is a
    // single line starting with "lcfilter design: ", and no file is written.
    QCOMPARE(r.status, 2);
    QVERIFY(r.err.contains("отрицательным"));
    QVERIFY(!QFile::exists(out));
    QVERIFY2(r.err.startsWith("lcfilter design: ") && r.err.count('\n') == 1, r.err.constData());
    // A 30th-order Bessel is refused by the calculation with a message naming Bessel.
    const Result bessel = run({"design", "--response", "bessel", "--order", "30"});
    QCOMPARE(bessel.status, 2);
    QVERIFY(bessel.err.contains("Бессел"));
}

void tst_Cli::coupledResonators_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("reason"); // empty: designed
    QTest::addColumn<double>("inductance");
    // A third-order 0.5 dB Chebyshev band-pass at 10 MHz, 200 kHz wide, in the coupled-resonator
    // topology.
    const QStringList band{"design",      "--type",  "bandpass",   "--center",   "10MHz",
                           "--bandwidth", "200kHz",  "--response", "chebyshev",  "--ripple",
                           "0.5",         "--order", "3",          "--topology", "coupled"};
    // Without --resonator-inductance the inductors come out at 0.82 µH.
    QTest::newRow("chosen inductance") << band << QString() << 0.82e-6;
    QTest::newRow("1.5 uH") << band + QStringList{"--resonator-inductance", "1.5uH"} << QString() << 1.5e-6;
    // A bare number is read as henries.
    QTest::newRow("in henries") << band + QStringList{"--resonator-inductance=3.3e-7"} << QString() << 3.3e-7;
    // Inductances of 1 pH and 1 H are refused with the core's too-small and too-large reasons. A
    // low-pass and an elliptic response cannot use this topology.
    QTest::newRow("too small") << band + QStringList{"--resonator-inductance", "1pH"} << "слишком мала"
                               << 0.0;
    QTest::newRow("too large") << band + QStringList{"--resonator-inductance", "1H"} << "слишком велика"
                               << 0.0;
    QTest::newRow("low-pass") << QStringList{"design", "--topology", "coupled"} << "только полосовым" << 0.0;
    QTest::newRow("elliptic") << QStringList{"design",   "--type",      "bandpass", "--center",
                                             "1MHz",     "--bandwidth", "10kHz",    "--response",
                                             "elliptic", "--stopband",  "40",       "--topology",
                                             "coupled"}
                              << "эллиптический" << 0.0;
}

// Equal inductors, series capacitors between them; refused with the core's reason.
void tst_Cli::coupledResonators()
{
    QFETCH(QStringList, args);
    QFETCH(QString, reason);
    QFETCH(double, inductance);
    // Refusal rows check only the shared refusal rules and the reason.
    if (!reason.isEmpty()) {
        const QString message = refusedMessage(args);
        QVERIFY2(message.contains(reason), qPrintable(message));
        return;
    }
    const Result r = run(args + QStringList{"--format", "json"});
    QCOMPARE(r.status, 0);
    const QJsonArray branches =
        QJsonDocument::fromJson(r.out).object().value(QStringLiteral("branches")).toArray();
    // Seven branches: coupling capacitors at even indices and parallel resonators at odd ones, C,
    // LC, C, LC, C, LC, C. That gives three resonators, all with the asked inductance.
    QCOMPARE(branches.size(), 7);
    for (int b = 0; b < branches.size(); ++b) {
        const QJsonObject o = branches[b].toObject();
        QCOMPARE(o.value(QStringLiteral("kind")).toString(),
                 b % 2 ? QStringLiteral("parallelLC") : QStringLiteral("capacitor"));
        if (b % 2)
            QCOMPARE(o.value(QStringLiteral("inductor")).toObject().value(QStringLiteral("value")).toDouble(),
                     inductance);
    }
}

void tst_Cli::responseCsvIsTheCoreResponse()
{
    const filter::Design d = made(bandPassRequest());
    // 41 points over the automatic range, in CSV.
    const Result r = run(QStringList{"response", "--points", "41"} + BandPassArgs);
    QCOMPARE(r.status, 0);
    QVERIFY(r.out.startsWith("frequency_Hz,loss_dB,return_loss_dB,vswr,phase_deg,group_delay_s\n"));
    const auto rows = csvRows(r.out);
    QCOMPARE(rows.size(), 41);
    // the graph's automatic range of a band: two bandwidths either side of the centre
    const double width = d.info().upperHz - d.info().lowerHz;
    // For a 10 MHz centre and 1 MHz between the edges, the sweep runs from 8 MHz to 12 MHz.
    const double from = d.info().centerHz - 2 * width, to = d.info().centerHz + 2 * width;
    QCOMPARE(rows.first()[0], from);
    QCOMPARE(rows.last()[0], to);
    // The frequencies read back from the CSV are fed to ComputeResponse, so the printed
    // frequencies must also reproduce the grid.
    std::vector<double> hz;
    for (const auto &row : rows)
        hz.push_back(row[0]);
    const filter::Response core = filter::ComputeResponse(d, hz);
    for (size_t k = 0; k < hz.size(); ++k) {
        const auto &row = rows[int(k)];
        QCOMPARE(row.size(), 6);
        QCOMPARE(row[1], core.lossDb[k]);
        QCOMPARE(row[2], core.returnLossDb[k]);
        QCOMPARE(row[3], core.vswr[k]);
        QCOMPARE(row[4], core.phaseDeg[k]);
        QCOMPARE(row[5], core.groupDelay[k]);
    }
    // a linear sweep may start at 0 with any unit or none
    const Result zero =
        run(QStringList{"response", "--from", "0", "--to", "20MHz", "--points", "3"} + BandPassArgs);
    QCOMPARE(zero.status, 0);
    QCOMPARE(csvRows(zero.out).first()[0], 0.0);
    // 0Hz, 0 kHz with a space, and 0.0MHz must give the same bytes as a bare 0.
    for (const char *start : {"0Hz", "0 kHz", "0.0MHz"}) {
        const Result same =
            run(QStringList{"response", "--from", start, "--to", "20MHz", "--points", "3"} + BandPassArgs);
        QCOMPARE(same.status, 0);
        QCOMPARE(same.out, zero.out);
    }
    // 73.442 dB at 5 and 20 MHz
    const Result at =
        run(QStringList{"response", "--from", "5MHz", "--to", "20MHz", "--points", "2"} + BandPassArgs);
    const auto ends = csvRows(at.out);
    QCOMPARE(ends.size(), 2);
    // These are equal because 5 MHz × 20 MHz = (10 MHz)², the centre squared, about which the
    // band's response is symmetric.
    QCOMPARE(qRound(ends[0][1] * 1000), 73442);
    QCOMPARE(qRound(ends[1][1] * 1000), 73442);
    // A logarithmic JSON sweep has 41 loss values, and its last frequency is the top of the range.
    // The step ratio between points 19 and 20 must equal the one between points 1 and 2.
    const Result json =
        run(QStringList{"response", "--points", "41", "--format", "json", "--scale", "log"} + BandPassArgs);
    QCOMPARE(json.status, 0);
    const QJsonObject o = QJsonDocument::fromJson(json.out).object();
    QCOMPARE(o.value(QStringLiteral("lossDb")).toArray().size(), 41);
    const QJsonArray f = o.value(QStringLiteral("frequencyHz")).toArray();
    QCOMPARE(f[40].toDouble(), to);
    QVERIFY(std::fabs(f[20].toDouble() / f[19].toDouble() - f[2].toDouble() / f[1].toDouble()) < 1e-9);
}

// An elliptic ladder at its zeros and far out: every number finite, and the return loss and
// VSWR still consistent with each other.
void tst_Cli::responseStaysFiniteDeepInTheStopBand()
{
    // An elliptic low-pass over ten decades in 2001 logarithmic points: no inf or nan anywhere in
    // the text.
    const Result elliptic =
        run(QStringList{"response", "--from", "1Hz", "--to", "10GHz", "--points", "2001", "--scale", "log"} +
            EllipticArgs);
    QCOMPARE(elliptic.status, 0);
    QVERIFY(!elliptic.out.contains("inf") && !elliptic.out.contains("nan"));
    // A ninth-order Butterworth up to 10 GHz goes much deeper in loss.
    const Result r = run(
        {"response", "--order", "9", "--from", "1Hz", "--to", "10GHz", "--points", "2001", "--scale", "log"});
    QCOMPARE(r.status, 0);
    const auto rows = csvRows(r.out);
    QCOMPARE(rows.size(), 2001);
    QVERIFY(!r.out.contains("inf") && !r.out.contains("nan"));
    int deep = 0;
    for (const auto &row : rows) {
        for (double x : row)
            QVERIFY(std::isfinite(x));
        // The VSWR is never under 1.
        QVERIFY(row[3] >= 1);
        // Past 150 dB of loss, |Γ| is within about 1e-15 of 1. expm1 keeps the digits of x = 1 −
        // |Γ|, and the VSWR must equal (2 − x)/x, that is (1 + |Γ|)/(1 − |Γ|), to 1e-9.
        if (row[1] > 150) {
            ++deep;
            // 1 − |Γ| from the return loss, without forming |Γ|
            const double oneMinus = -std::expm1(-row[2] * std::log(10.0) / 20);
            QVERIFY(row[2] > 0);
            QVERIFY2(std::fabs((2 - oneMinus) / oneMinus / row[3] - 1) < 1e-9,
                     qPrintable(QStringLiteral("%1 Hz").arg(row[0])));
        }
    }
    // At least one row must be this deep, or the check never ran.
    QVERIFY(deep > 0);
}

void tst_Cli::touchstoneIsTheLadderAlone()
{
    const filter::Design d = made(bandPassRequest());
    // 101 points from 5 to 15 MHz in Touchstone form.
    const Result r = run(QStringList{"response", "--format", "touchstone", "--from", "5MHz", "--to", "15MHz",
                                     "--points", "101"} +
                         BandPassArgs);
    QCOMPARE(r.status, 0);
    const QList<QByteArray> lines = r.out.split('\n');
    // The option line: frequencies in Hz, S parameters as real and imaginary pairs, and a 50 ohm
    // reference.
    QVERIFY(lines.contains("# HZ S RI R 50"));
    std::vector<double> hz;
    QList<QList<double>> data;
    for (const QByteArray &line : lines) {
        // Comment lines start with ! and the option line with #.
        if (line.isEmpty() || line.startsWith('!') || line.startsWith('#'))
            continue;
        QList<double> v;
        for (const QByteArray &cell : line.split(' '))
            v << cell.toDouble();
        // Each data line holds a frequency and four complex numbers, read in two-port order S11,
        // S21, S12, S22.
        QCOMPARE(v.size(), 9);
        hz.push_back(v[0]);
        data << v;
    }
    QCOMPARE(data.size(), 101);
    const filter::Response core = filter::ComputeResponse(d, hz);
    for (int k = 0; k < data.size(); ++k) {
        const std::complex<double> s11(data[k][1], data[k][2]), s21(data[k][3], data[k][4]),
            s12(data[k][5], data[k][6]), s22(data[k][7], data[k][8]);
        // Loss from |S21| must match the core within 1e-6 dB, and |S11| must match the core's
        // return loss within 1e-9.
        const double loss = -20 * std::log10(std::abs(s21));
        const double returnLoss = -20 * std::log10(std::abs(s11));
        const double coreLoss = core.lossDb[size_t(k)];
        QVERIFY2(std::fabs(loss - coreLoss) < 1e-6,
                 qPrintable(
                     QStringLiteral("%1 Hz: %2 dB, core %3 dB").arg(hz[size_t(k)]).arg(loss).arg(coreLoss)));
        QVERIFY2(std::fabs(std::abs(s11) - std::pow(10.0, -core.returnLossDb[size_t(k)] / 20)) < 1e-9,
                 qPrintable(QStringLiteral("%1 Hz: %2 dB, core %3 dB")
                                .arg(hz[size_t(k)])
                                .arg(returnLoss)
                                .arg(core.returnLossDb[size_t(k)])));
        QVERIFY(std::abs(s12 - s21) <= 1e-9 * std::abs(s21));           // reciprocal
        QVERIFY(std::fabs(std::abs(s11) - std::abs(s22)) < 1e-9);       // a symmetric ladder
        QVERIFY(std::fabs(std::norm(s11) + std::norm(s21) - 1) < 1e-9); // lossless
    }
}

// At 0 Hz a lossy band-stop's capacitors are open: the delay there is no number the response
// has, and it is written as none, not as 0.
void tst_Cli::missingValueStaysMissing()
{
    // A band-stop with inductor Q 100 at two points; the first row is at 0 Hz.
    const QStringList args{"response", "--type",       "bandstop", "--center", "1kHz", "--bandwidth",
                           "1kHz",     "--q-inductor", "100",      "--points", "2"};
    const Result csv = run(args);
    QCOMPARE(csv.status, 0);
    const QList<QByteArray> lines = csv.out.split('\n');
    // The 0 Hz row ends in a comma because its delay field is empty; the second row has a delay.
    QVERIFY2(lines.value(1).startsWith("0,") && lines.value(1).endsWith(','), lines.value(1).constData());
    QVERIFY(!lines.value(2).endsWith(','));
    const Result json = run(args + QStringList{"--format", "json"});
    QCOMPARE(json.status, 0);
    const QJsonArray delay = QJsonDocument::fromJson(json.out).object().value("groupDelayS").toArray();
    QCOMPARE(delay.size(), 2);
    // JSON writes the missing delay as null and the other as a positive number.
    QVERIFY(delay[0].isNull());
    QVERIFY(delay[1].toDouble() > 0);
}

// Creates a QCoreApplication and runs tst_Cli's slots. The test functions defined below are
// declared in the class, so they run as well.
QTEST_GUILESS_MAIN(tst_Cli)
// A mistyped command is an error with the nearest command suggested, never the windows:
// with no display they would abort.
void tst_Cli::unknownCommand_data()
{
    // Each mistyped word comes with the advice expected: the nearest command, or the list of all
    // six.
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("advice");
    QTest::newRow("letters swapped") << "desing"
                                     << "может быть, design?";
    QTest::newRow("a letter missing") << "respons"
                                      << "может быть, response?";
    // Commands are case-sensitive: Design is unknown but suggests design.
    QTest::newRow("capitals") << "Design"
                              << "может быть, design?";
    QTest::newRow("a letter missing from order") << "ordr"
                                                 << "может быть, order?";
    QTest::newRow("letters swapped in yield") << "yeild"
                                              << "может быть, yield?";
    // optimise suggests optimize, the command's spelling.
    QTest::newRow("British optimise") << "optimise"
                                      << "может быть, optimize?";
    QTest::newRow("nothing like one") << "plot"
                                      << "команды: design, response, order, yield, optimize, diagnose";
    QTest::newRow("empty") << ""
                           << "команды: design, response, order, yield, optimize, diagnose";
}

void tst_Cli::unknownCommand()
{
    QFETCH(QString, word);
    QFETCH(QString, advice);
    // The options after the unknown word are not acted on, and the -o file must not appear.
    const Result r = run({word, "--order", "5", "-o", "out.txt"});
    QCOMPARE(r.status, 2);
    QCOMPARE(r.out, QByteArray());
    // The whole error line is compared exactly: the word in « », the advice, and a pointer to
    // lcfilter --help.
    QCOMPARE(QString::fromUtf8(r.err),
             QStringLiteral("lcfilter: неизвестная команда «%1»; %2 (справка: lcfilter "
                            "--help)\n")
                 .arg(word, advice));
    QVERIFY(!QFile::exists(path(QStringLiteral("out.txt"))));
    QVERIFY(leftNothingBehind());
}

// "-o -" is standard output, as with most tools; "./-" still names a file.
void tst_Cli::dashIsStandardOutput()
{
    // For both commands, -o - and --output=- give the same bytes as no -o at all, and create no
    // file called -.
    for (const QString &verb : {QStringLiteral("design"), QStringLiteral("response")}) {
        const Result plain = run({verb, "--format", "json"});
        QCOMPARE(plain.status, 0);
        for (const QStringList &dash : {QStringList{"-o", "-"}, QStringList{"--output=-"}}) {
            const Result r = run(QStringList{verb, "--format", "json"} + dash);
            QCOMPARE(r.status, 0);
            QCOMPARE(r.out, plain.out);
        }
        QVERIFY(!QFile::exists(path(QStringLiteral("-"))));
    }
    // ./- names a file in the working folder. It holds the default design's text and is removed so
    // later tests do not see it.
    const Result file = run({"design", "-o", "./-"});
    QCOMPARE(file.status, 0);
    QCOMPARE(file.out, QByteArray());
    QCOMPARE(contents(path(QStringLiteral("-"))), run({"design"}).out);
    QVERIFY(QFile::remove(path(QStringLiteral("-"))));
}

// A decimal comma reads as the point does, under any locale.
void tst_Cli::decimalComma_data()
{
    QTest::addColumn<QStringList>("comma");
    QTest::addColumn<QStringList>("point");
    QTest::newRow("ripple") << QStringList{"design", "--response", "chebyshev", "--ripple", "0,5"}
                            << QStringList{"design", "--response", "chebyshev", "--ripple", "0.5"};
    QTest::newRow("cut-off and resistance")
        << QStringList{"design", "--cutoff", "1,5kHz", "--resistance", "75,5"}
        << QStringList{"design", "--cutoff", "1.5kHz", "--resistance", "75.5"};
    // A leading comma, as in ,5MHz, and a comma before an exponent, as in 1,5e2, read as .5 and
    // 1.5e2.
    QTest::newRow("band, load, Q, exponent")
        << QStringList{"design", "--type", "bandpass", "--center",     "10,7MHz", "--bandwidth",
                       ",5MHz",  "--load", "62,5",     "--q-inductor", "1,5e2"}
        << QStringList{"design", "--type", "bandpass", "--center",     "10.7MHz", "--bandwidth",
                       ".5MHz",  "--load", "62.5",     "--q-inductor", "1.5e2"};
    QTest::newRow("sweep") << QStringList{"response", "--from", "0,5kHz", "--to", "20,25kHz", "--points", "5"}
                           << QStringList{"response", "--from",   "0.5kHz", "--to",
                                          "20.25kHz", "--points", "5"};
}

void tst_Cli::decimalComma()
{
    QFETCH(QStringList, comma);
    QFETCH(QStringList, point);
    const QStringList json{"--format", "json"};
    // Under both C and ru_RU, the comma and point forms must give the same JSON.
    for (const QString &locale : {QStringLiteral("C.UTF-8"), QStringLiteral("ru_RU.UTF-8")}) {
        const Result expected = run(point + json, locale);
        QCOMPARE(expected.status, 0);
        const Result r = run(comma + json, locale);
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, expected.out);
    }
}

// Inputs a double cannot carry meaningfully: refused before anything is written, the message
// naming the value and the limit, one line.
void tst_Cli::refusedInputsNameValueAndLimit_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("says");
    // Row helper taking the arguments and the pieces of text the one-line refusal must contain.
    const auto row = [](const char *name, QStringList args, QStringList says) {
        QTest::newRow(name) << args << says;
    };
    // 1.0000000000000002 is the next double after 1, so a million steps between them cannot be
    // distinct numbers; the message quotes 1e-13.
    row("steps not distinct",
        {"response", "--from", "1Hz", "--to", "1.0000000000000002Hz", "--points", "1000000"},
        {"--from, --to", "1000000 точках", "1e-13"});
    // The automatic range of a 1 Hz band at 1 GHz spans 4 Hz, from 1e9 − 2 to 1e9 + 2. A million
    // points are then 4e-6 Hz apart, 4e-15 of the frequency, under 1e-13.
    row("automatic range of the narrowest band in a million points",
        {"response", "--type", "bandpass", "--center", "1GHz", "--bandwidth", "1Hz", "--points", "1000000"},
        {"--points", "автоматического", "1e-13"});
    // From 1 MHz to 1.000000001 MHz in 100000 logarithmic steps, each step ratio differs from 1 by
    // about 1e-14.
    row("logarithmic steps not distinct",
        {"response", "--from", "1MHz", "--to", "1.000000001MHz", "--points", "100000", "--scale", "log"},
        {"--from, --to", "1e-13"});
    // 1e-7 Hz at 1 GHz is 1e-16 of the centre; the message quotes the ratio 1e-09, which at 1 GHz
    // is 1 Hz.
    row("band 1e-16 of its centre",
        {"design", "--type", "bandpass", "--center", "1GHz", "--bandwidth", "1e-7Hz"},
        {"1e-07 Гц", "1e-09", "1 Гц"});
    // A 1e-300 ohm load against 50 ohms costs 10 lg((50 + 1e-300)² / (4 · 50 · 1e-300)) = 10 lg
    // 1.25e301 ≈ 3011 dB. The message compares this with 40 dB.
    row("load giving 3011 dB", {"design", "--response", "chebyshev", "--order", "5", "--load", "1e-300"},
        {"1e-300 Ом", "3011 дБ", "40 дБ"});
    row("ripple 150 dB into another load",
        {"design", "--response", "chebyshev", "--ripple", "150", "--order", "3", "--load", "75"},
        {"меньше 100 дБ"});
    // 1 milliohm costs 10 lg(50.001² / 0.2) ≈ 40.97 dB. 39998:1 is the resistance ratio r at which
    // (1 + r)²/(4r) reaches 1e4, that is 40 dB.
    row("load giving 41 dB", {"design", "--load", "1e-3"}, {"0.001 Ом", "40.97 дБ", "40 дБ", "39998:1"});
    // 1e9 ohms is 2e7 times 50, far past that ratio.
    row("load of a response", {"response", "--load", "1e9"}, {"1e+09 Ом", "40 дБ"});
    // The input resistance is over the 1e+300 limit the message quotes.
    row("resistance 1e308", {"design", "--resistance", "1e308"},
        {"--resistance", "R вх. = 1e+308 Ом", "1e+300"});
    // At 1e299 ohms the default third-order Butterworth at 15 kHz has C1 = 2 / (2π · 15 kHz ·
    // 1e299) ≈ 2.12e-304 F, under 1e-300.
    row("resistance 1e299: C1 = 2e-304 F", {"design", "--resistance", "1e299"},
        {"--resistance", "C1 = 2.12e-304 Ф", "1e-300"});
    row("values of a band beyond doubles",
        {"design", "--type", "bandstop", "--center", "1Hz", "--bandwidth", "1Hz", "--resistance", "1e-299"},
        {"1e-300", "1e+300"});
    // Between 1e290 and 1e300 Hz every response value is empty, so the sweep is refused.
    row("response all empty", {"response", "--from", "1e290Hz", "--to", "1e300Hz", "--scale", "log"},
        {"1e+290", "1e+300", "пустыми"});
    // At 1e-300 Hz this band-pass's S parameters all come out as zero, and the Touchstone output
    // is refused.
    row("Touchstone all zero",
        {"response", "--type", "bandpass", "--center", "1MHz", "--bandwidth", "100kHz", "--from", "1e-300Hz",
         "--to", "2e-300Hz", "--format", "touchstone"},
        {"1e-300", "2e-300", "S-параметры"});
}

void tst_Cli::refusedInputsNameValueAndLimit()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, says);
    const QString message = refusedMessage(args);
    if (QTest::currentTestFailed())
        return;
    // Each expected piece is checked on its own, so a failure names the piece that is missing.
    for (const QString &word : says)
        QVERIFY2(message.contains(word), qPrintable(word + QStringLiteral(" not in: ") + message));
}

// Centre and width however they compare: the edges to full precision (product the centre
// squared, difference the width), in the JSON and apart in the text.
void tst_Cli::bandEdgesFromCentreAndWidth()
{
    QByteArray texts[2];
    for (int k = 0; k < 2; ++k) {
        // First a centre of 1 Hz with a width of 1 GHz, then a centre of 1 GHz with a width of 1
        // Hz.
        const QStringList band = k == 0 ? QStringList{"--center", "1Hz", "--bandwidth", "1GHz"}
                                        : QStringList{"--center", "1GHz", "--bandwidth", "1Hz"};
        const double center = k == 0 ? 1 : 1e9, width = k == 0 ? 1e9 : 1;
        const QStringList args = QStringList{"design", "--type", "bandpass", "--order", "3"} + band;
        const Result json = run(args + QStringList{"--format", "json"});
        QCOMPARE(json.status, 0);
        const QJsonObject in =
            QJsonDocument::fromJson(json.out).object().value(QStringLiteral("inputs")).toObject();
        const double lower = in.value(QStringLiteral("lowerHz")).toDouble();
        const double upper = in.value(QStringLiteral("upperHz")).toDouble();
        // With a 1 Hz centre and a 1 GHz width, lower·upper = 1 and upper − lower = 1e9 give lower
        // ≈ 1e-9 Hz. Taking half the width from the centre would go negative.
        QVERIFY2(lower > 0, json.out.constData());
        // The product is formed in long double, so rounding in the check itself stays under the
        // 4e-16 allowed.
        QVERIFY2(std::fabs(double((long double)lower * upper / ((long double)center * center) - 1)) < 4e-16,
                 qPrintable(QString::number(lower, 'g', 17)));
        QVERIFY2(std::fabs((upper - lower) / width - 1) < 4e-16, qPrintable(QString::number(upper, 'g', 17)));
        texts[k] = run(args).out;
    }
    QVERIFY(!texts[0].isEmpty() && !texts[1].isEmpty());
    // The text calls the band too wide in the first case and too narrow in the second.
    QVERIFY(texts[0].contains("слишком широкая"));
    QVERIFY(texts[1].contains("слишком узкая"));
}

// The mask of the README: at most 0.5 dB to 10 MHz, at least 40 dB from 14 MHz. The orders
// are scipy.signal's buttord, cheb1ord and ellipord for it; no Bessel filter of up to 25
// poles reaches 40 dB at 1.4 times its 0.5 dB point.
void tst_Cli::orderTable()
{
    // The 0,5 also tests the decimal comma in the order command.
    const QStringList mask{"order", "--pass-loss", "0,5", "--stop-loss", "40", "--cutoff", "10MHz", "--stop-freq",
                           "14MHz"};
    const Result json = run(mask + QStringList{"--format", "json"});
    QCOMPARE(json.status, 0);
    QCOMPARE(json.err, QByteArray());
    const QJsonObject root = QJsonDocument::fromJson(json.out).object();
    const QJsonArray orders = root.value("orders").toArray();
    QCOMPARE(orders.size(), 4);
    // Expected orders for Butterworth, Chebyshev, Bessel and elliptic. 0 marks Bessel, which
    // reports a null order and an error.
    const int expected[] = {17, 8, 0, 5};
    const char *const names[] = {"butterworth", "chebyshev", "bessel", "elliptic"};
    for (int i = 0; i < 4; ++i) {
        const QJsonObject o = orders[i].toObject();
        QCOMPARE(o.value("response").toString(), QString::fromLatin1(names[i]));
        if (expected[i] == 0) {
            QVERIFY(o.value("order").isNull());
            QVERIFY(!o.value("error").toString().isEmpty());
            continue;
        }
        QCOMPARE(o.value("order").toInt(), expected[i]);
        // Each order found meets the mask: a pass loss of 0.5 dB and at least 40 dB at the stop
        // edge.
        QCOMPARE(o.value("passLossDb").toDouble(), 0.5);
        QVERIFY(o.value("stopLossDb").toDouble() >= 40);
    }
    // five poles and two zeros: seven parts against the Chebyshev ladder's eight
    QCOMPARE(orders[3].toObject().value("parts").toInt(), 7);
    QCOMPARE(root.value("recommended").toString(), QStringLiteral("elliptic"));
    // Butterworth N = 17: 10 lg(1 + (10^0.05 - 1) 1.4^34) at the stop edge
    QVERIFY(qAbs(orders[0].toObject().value("stopLossDb").toDouble() -
                 10 * std::log10(1 + (std::pow(10, 0.05) - 1) * std::pow(1.4, 34))) < 1e-9);

    const Result text = run(mask);
    QCOMPARE(text.status, 0);
    // Five non-empty text lines, the elliptic one last and marked as recommended; the Butterworth
    // line carries no such mark.
    const QStringList lines = QString::fromUtf8(text.out).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 5);
    QVERIFY2(lines[4].startsWith(QStringLiteral("эллиптический")) && lines[4].endsWith(QStringLiteral("← рекомендуется")),
             qPrintable(lines[4]));
    QVERIFY(!lines[1].contains(QStringLiteral("рекомендуется")));
}

void tst_Cli::orderRefusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("says");
    // The pass and stop losses shared by the order-command rows.
    const QStringList loss{"--pass-loss", "1", "--stop-loss", "40"};
    QTest::newRow("stop edge in the pass band")
        << (QStringList{"order", "--cutoff", "10MHz", "--stop-freq", "9MHz"} + loss)
        << "Граница полосы задерживания должна быть выше границы пропускания";
    QTest::newRow("stop loss below the pass loss")
        << QStringList{"order", "--pass-loss", "3", "--stop-loss", "2", "--cutoff", "1kHz", "--stop-freq", "2kHz"}
        << "Затухание в полосе задерживания должно быть больше допустимого";
    QTest::newRow("a band's options for a low-pass")
        << (QStringList{"order", "--lower", "1kHz", "--cutoff", "1kHz", "--stop-freq", "2kHz"} + loss)
        << "--lower: не относится к фильтру этого типа";
    QTest::newRow("a stop edge missing")
        << (QStringList{"order", "--type", "bandpass", "--lower", "9MHz", "--upper", "11MHz", "--stop-lower", "7MHz"} +
            loss)
        << "--stop-upper: не задан";
    QTest::newRow("no unit") << (QStringList{"order", "--cutoff", "10", "--stop-freq", "20kHz"} + loss)
                             << "--cutoff: ожидается частота";
    // the same mask given to the design command with --order auto
    const QStringList design{"design", "--order", "auto"};
    QTest::newRow("auto: stop edge in the pass band")
        << (design + QStringList{"--cutoff", "10MHz", "--stop-freq", "9MHz", "--stop-loss", "40"})
        << "Граница полосы задерживания должна быть выше границы пропускания";
    QTest::newRow("auto: no stop loss") << (design + QStringList{"--cutoff", "10MHz", "--stop-freq", "20MHz"})
                                  << "--stop-loss: нужно";
    QTest::newRow("auto: no stop edge") << (design + QStringList{"--cutoff", "10MHz", "--stop-loss", "40"})
                                  << "--stop-freq: у фильтров нижних и верхних частот нужна";
    QTest::newRow("auto: a band without its upper stop edge")
        << (design + QStringList{"--type", "bandpass", "--center", "10MHz", "--bandwidth", "1MHz", "--stop-lower",
                                 "8MHz", "--stop-loss", "40"})
        << "--stop-lower, --stop-upper: у полосового и режекторного фильтров нужны обе";
    QTest::newRow("auto: a Chebyshev's pass loss is its ripple")
        << (design + QStringList{"--response", "chebyshev", "--cutoff", "10MHz", "--stop-freq", "20MHz",
                                 "--stop-loss", "40", "--pass-loss", "1"})
        << "--pass-loss: у характеристик Чебышева и эллиптической";
    // A mask option is refused without --order auto.
    QTest::newRow("auto: a mask without --order auto")
        << QStringList{"design", "--order", "5", "--stop-loss", "40"} << "только с --order auto";
    QTest::newRow("auto: beyond the Bessel's largest order")
        << (design + QStringList{"--response", "bessel", "--cutoff", "10MHz", "--stop-freq", "11MHz",
                                 "--stop-loss", "80"})
        << "--order auto: ";
}

void tst_Cli::orderRefusals()
{
    QFETCH(QStringList, args);
    QFETCH(QString, says);
    // Every row goes through the shared refusal rules: status 2, nothing written, one line.
    const QString message = refusedMessage(args);
    QVERIFY2(message.contains(says), qPrintable(message));
}

// "--order auto": the order of the closed forms (Butterworth: the pass loss's and the stop
// loss's excess powers; Chebyshev: their ratio through acosh) and, with another pass loss,
// the cut-off where the loss at the given edge is that loss, seen in the first inductor
// g1·R/ωc with g1 = 2 sin(π/2N).
void tst_Cli::autoOrder_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("order");
    QTest::addColumn<double>("cutoffHz");
    // The excess power of a loss, 10^(dB/10) − 1; for the pass loss this is ε².
    const auto excess = [](double db) { return std::pow(10.0, db / 10) - 1; };
    // Butterworth order: N = ⌈lg(excess(stop)/excess(pass)) / (2 lg ratio)⌉. For 1 dB, 40 dB and
    // ratio 2, lg(9999/0.2589) ≈ 4.587, over 0.602, gives 7.62, so N = 8.
    const auto butterworth = [&](double pass, double stop, double ratio) {
        return int(std::ceil(std::log10(excess(stop) / excess(pass)) / (2 * std::log10(ratio))));
    };
    // Chebyshev order: N = ⌈acosh(√(excess(stop)/excess(pass))) / acosh(ratio)⌉. For 0.5 dB, 40 dB
    // and 1.4 this gives 6.35 / 0.867 ≈ 7.3, so N = 8, the orderTable figure.
    const auto chebyshev = [&](double pass, double stop, double ratio) {
        return int(std::ceil(std::acosh(std::sqrt(excess(stop) / excess(pass))) / std::acosh(ratio)));
    };
    const int b = butterworth(1, 40, 2);
    // A 1 dB pass loss moves the cut-off up to fc / excess(1)^(1/2N). For N = 8, 10 MHz /
    // 0.2589^(1/16) ≈ 10.9 MHz, and the loss at 10 MHz is then 1 dB.
    QTest::newRow("Butterworth, 1 dB to 10 MHz, 40 dB from 20 MHz")
        << QStringList{"--cutoff", "10MHz", "--stop-freq", "20MHz", "--stop-loss", "40", "--pass-loss", "1"} << b
        << 10e6 / std::pow(excess(1), 1.0 / (2 * b));
    // A pass loss of 10 lg 2 has an excess of 1, so the cut-off stays at 15 kHz; 60 dB at three
    // times the cut-off needs N = 7.
    const int b3 = butterworth(10 * std::log10(2.0), 60, 3);
    QTest::newRow("Butterworth at its cut-off, 60 dB from 3 times it")
        << QStringList{"--cutoff", "15kHz", "--stop-freq", "45kHz", "--stop-loss", "60"} << b3 << 15e3;
    // A Chebyshev's pass loss is its ripple, so the cut-off stays at 10 MHz.
    QTest::newRow("Chebyshev 0.5 dB, 40 dB from 1.4 times the cut-off")
        << QStringList{"--response", "chebyshev", "--ripple", "0.5", "--cutoff", "10MHz", "--stop-freq", "14MHz",
                       "--stop-loss", "40"}
        << chebyshev(0.5, 40, 1.4) << 10e6;
    const int h = butterworth(2, 50, 2.5);
    // A high-pass moves the other way: the cut-off is 1 MHz × excess(2)^(1/2h), and excess(2) ≈
    // 0.585 is below 1, so it drops. With h = 7 it is about 962 kHz.
    QTest::newRow("Butterworth high-pass, 2 dB from 1 MHz, 50 dB below 400 kHz")
        << QStringList{"--type", "high", "--cutoff", "1MHz", "--stop-freq", "400kHz", "--stop-loss", "50",
                       "--pass-loss", "2"}
        << h << 1e6 * std::pow(excess(2), 1.0 / (2 * h));
}

void tst_Cli::autoOrder()
{
    QFETCH(QStringList, args);
    QFETCH(int, order);
    QFETCH(double, cutoffHz);
    const Result r = run(QStringList{"design", "--order", "auto", "--format", "json"} + args);
    QCOMPARE(r.status, 0);
    const QJsonObject root = QJsonDocument::fromJson(r.out).object();
    const QJsonObject given = root[QStringLiteral("inputs")].toObject();
    // The order must be exact and the cut-off within a relative 1e-12.
    QCOMPARE(given[QStringLiteral("order")].toInt(), order);
    QVERIFY2(std::fabs(given[QStringLiteral("cutoffHz")].toDouble() / cutoffHz - 1) < 1e-12,
             qPrintable(QString::number(given[QStringLiteral("cutoffHz")].toDouble(), 'g', 17)));
    // For Butterworth, the first element is checked against g1 = 2 sin(π/2N) at the expected
    // cut-off and 50 ohms. It should be g1·R/ω for the low-pass and R/(g1·ω) for the high-pass.
    if (given[QStringLiteral("response")].toString() == QLatin1String("butterworth")) {
        const double g1 = 2 * std::sin(3.14159265358979323846 / (2 * order));
        const QJsonObject first = root[QStringLiteral("elements")].toArray().first().toObject();
        const bool low = given[QStringLiteral("type")].toString() == QLatin1String("low");
        const double w = 2 * 3.14159265358979323846 * cutoffHz;
        const double want = low ? g1 * 50 / w : 50 / (g1 * w); // L1, series or a high-pass's shunt
        QVERIFY2(std::fabs(first[QStringLiteral("value")].toDouble() / want - 1) < 1e-12,
                 qPrintable(QString::number(first[QStringLiteral("value")].toDouble(), 'g', 17)));
    }
}

// The modified form of N = 2 moves its only zero to infinity: the notes say so instead of an
// empty list.
void tst_Cli::ellipticOfOrderTwoHasNoFiniteZeros()
{
    // A second-order elliptic with 1 dB ripple and a 20 dB stop band. Both the text and the
    // netlist must state that there are no finite transmission zeros and list none.
    const QStringList design{"design", "--response", "elliptic", "--order", "2", "--ripple", "1", "--stopband", "20"};
    const Result text = run(design);
    QCOMPARE(text.status, 0);
    QVERIFY(text.out.contains("Нулей передачи на конечных частотах нет\n"));
    QVERIFY(!text.out.contains("Нули передачи:"));
    const Result spice = run(design + QStringList{"--format", "spice"});
    QCOMPARE(spice.status, 0);
    QVERIFY(spice.out.contains("\n* no transmission zeros at finite frequencies\n"));
    QVERIFY(!spice.out.contains("transmission zeros, Hz"));
}

#include "tst_cli.moc"
