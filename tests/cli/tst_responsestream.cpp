// The response verb as a user runs it, on the points where it works stretch by stretch: the
// document is the whole grid's whatever the stretches, a value that is no number is written
// as the format has it and never as the largest double, progress goes only to a terminal, and
// a write that fails half-way leaves the old file as it was.
#include "filter/response.h"
#include "filter/synthesis.h"
#include "formats/responseformats.h"
#include "programrun.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

namespace
{

using Result = testsupport::ProgramResult;

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Chebyshev 0.5 dB band-pass, N = 5, 10 MHz ± 0.5 MHz, 50 ohms; with inductors of Q 100 the
// response takes the lossy walk.
filter::Design bandPass(double qInductor)
{
    filter::DesignRequest r;
    r.type = filter::FilterType::BandPass;
    r.response = filter::ResponseType::Chebyshev;
    r.n = 5;
    r.rippleDb = 0.5;
    r.centerHz = 10e6;
    r.bandwidthHz = 1e6;
    r.qInductor = qInductor;
    return *filter::MakeDesign(r).design;
}

QStringList bandPassArgs(double qInductor)
{
    QStringList args{"--type",  "bandpass", "--response", "chebyshev", "--ripple",    "0.5",
                     "--order", "5",        "--center",   "10MHz",     "--bandwidth", "1MHz"};
    if (qInductor > 0)
        args << "--q-inductor" << QString::number(qInductor);
    return args;
}

// The JSON the verb wrote before it streamed: Qt's own writer over the whole grid, which
// writes what is no finite number as null.
QByteArray qtJson(const filter::Design &d, const std::vector<double> &hz)
{
    const filter::Response r = filter::ComputeResponse(d, hz);
    const auto array = [](const std::vector<double> &xs) {
        QJsonArray a;
        for (double x : xs)
            a.append(x);
        return a;
    };
    const QJsonObject o{
        {"frequencyHz", array(hz)}, {"lossDb", array(r.lossDb)},     {"returnLossDb", array(r.returnLossDb)},
        {"vswr", array(r.vswr)},    {"phaseDeg", array(r.phaseDeg)}, {"groupDelayS", array(r.groupDelay)}};
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

} // namespace

class tst_ResponseStream : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // bash -c script, the program as $0 and args after it, with a private home, in folder dir
    // (the test's own when empty), with env's NAME=VALUE pairs added.
    Result shell(const QString &script, const QStringList &args = {}, const QString &dir = {},
                 const QStringList &env = {})
    {
        return testsupport::RunInShell(QStringLiteral(LCFILTER_BINARY), script,
                                       dir.isEmpty() ? m_dir.path() : dir, args, env);
    }
    Result run(const QStringList &args) { return shell(QStringLiteral(R"(exec "$0" "$@")"), args); }

  private slots:
    void noLargestDouble_data();
    void noLargestDouble();
    void infiniteLossIsNoNumber();
    void stretchesMakeTheWholeGrid_data();
    void stretchesMakeTheWholeGrid();
    void progressOnlyOnATerminal();
    void failedWriteKeepsTheOldFile();
    void closedPipeEndsTheWorkers();
};

// Where the response meets an infinity or a value it has not: 0 Hz through a high-pass or a
// band-pass (infinite loss and VSWR), a lossy band-stop's open capacitors at 0 Hz (no delay),
// stop bands deep enough to round the reflection to 1, an elliptic ladder at its zeros.
void tst_ResponseStream::noLargestDouble_data()
{
    QTest::addColumn<QStringList>("args");
    const QList<QPair<const char *, QStringList>> cases{
        {"high-pass from 0 Hz", {"--type", "high", "--from", "0Hz", "--to", "30kHz", "--points", "3"}},
        {"band-pass from 0 Hz",
         bandPassArgs(0) + QStringList{"--from", "0", "--to", "20MHz", "--points", "5"}},
        {"lossy band-stop at 0 Hz",
         {"--type", "bandstop", "--center", "1kHz", "--bandwidth", "1kHz", "--q-inductor", "100", "--points",
          "2"}},
        {"N = 300 deep stop band", {"--order", "300", "--from", "100kHz", "--to", "160kHz", "--points", "4"}},
        {"N = 1000 from 26 kHz", {"--order", "1000", "--from", "26kHz", "--to", "100kHz", "--points", "9"}},
        {"elliptic at its zeros",
         {"--response", "elliptic", "--order", "5", "--ripple", "0.5", "--stopband", "40", "--from", "1Hz",
          "--to", "10GHz", "--points", "2001", "--scale", "log"}},
    };
    for (const auto &[name, args] : cases)
        for (const char *format : {"csv", "json", "touchstone"})
            QTest::newRow(
                qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(name), QLatin1String(format))))
                << QStringList{"response", "--format", format} + args;
}

void tst_ResponseStream::noLargestDouble()
{
    QFETCH(QStringList, args);
    const Result r = run(args);
    QCOMPARE(r.status, 0);
    QVERIFY2(!r.out.contains("e+308"), r.out.left(2000).constData());
    const QByteArray lower = r.out.toLower();
    QVERIFY(!lower.contains("inf") && !lower.contains("nan"));
    // every field a finite number or, where the format has one, the mark of no number
    if (args[2] == "json") {
        QJsonParseError error;
        const QJsonObject o = QJsonDocument::fromJson(r.out, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(o.size(), 6);
        for (const QJsonValue &column : o)
            for (const QJsonValue &x : column.toArray())
                QVERIFY(x.isNull() || (x.isDouble() && std::isfinite(x.toDouble())));
        return;
    }
    const bool csv = args[2] == "csv";
    for (const QByteArray &line : r.out.split('\n').mid(csv ? 1 : 0)) {
        if (line.isEmpty() || line.startsWith('!') || line.startsWith('#'))
            continue;
        const QList<QByteArray> fields = line.split(csv ? ',' : ' ');
        QCOMPARE(fields.size(), csv ? 6 : 9);
        for (const QByteArray &field : fields) {
            bool number = false;
            const double x = field.toDouble(&number);
            QVERIFY2((csv && field.isEmpty()) || (number && std::isfinite(x)), line.constData());
        }
    }
}

// At 0 Hz a high-pass passes nothing: the loss and the VSWR are infinite, the match is total
// reflection (0 dB), the phase and the delay are none.
void tst_ResponseStream::infiniteLossIsNoNumber()
{
    const QStringList args{"response", "--type", "high", "--from", "0Hz", "--to", "30kHz", "--points", "3"};
    const Result csv = run(args);
    QCOMPARE(csv.status, 0);
    QCOMPARE(csv.out.split('\n').value(1), QByteArray("0,,0,,,"));
    const Result json = run(args + QStringList{"--format", "json"});
    const QJsonObject o = QJsonDocument::fromJson(json.out).object();
    QVERIFY(o.value("lossDb").toArray().first().isNull());
    QVERIFY(o.value("vswr").toArray().first().isNull());
    QCOMPARE(o.value("returnLossDb").toArray().first().toDouble(), 0.0);
    QCOMPARE(o.value("lossDb").toArray().last().toDouble(), 0.06733382658968402);
    // Touchstone: total reflection at 0 Hz, S11 = S22 = −1, no transmission
    const Result s2p = run(args + QStringList{"--format", "touchstone"});
    QVERIFY2(s2p.out.contains("\n0 -1 0 0 0 0 0 -1 0\n"), s2p.out.constData());
}

// 5000 points are three stretches, more than one per worker: the document is the one the
// whole grid gives at once, byte for byte, JSON as Qt's own writer lays it out.
void tst_ResponseStream::stretchesMakeTheWholeGrid_data()
{
    QTest::addColumn<double>("qInductor");
    QTest::addColumn<QString>("format");
    for (double q : {0.0, 100.0})
        for (const char *format : {"csv", "json", "touchstone"})
            QTest::newRow(qPrintable(QStringLiteral("Q %1, %2").arg(q).arg(QLatin1String(format))))
                << q << QString::fromLatin1(format);
}

void tst_ResponseStream::stretchesMakeTheWholeGrid()
{
    QFETCH(double, qInductor);
    QFETCH(QString, format);
    const Result r = run(QStringList{"response", "--from", "1MHz", "--to", "100MHz", "--points", "5000",
                                     "--scale", "log", "--format", format} +
                         bandPassArgs(qInductor));
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QByteArray());
    const filter::Design d = bandPass(qInductor);
    const std::vector<double> hz = filter::FrequencyGrid(1e6, 100e6, 5000, true);
    if (format == "json") {
        QCOMPARE(r.out, qtJson(d, hz));
        return;
    }
    const formats::ResponseFormat f =
        format == "csv" ? formats::ResponseFormat::Csv : formats::ResponseFormat::Touchstone;
    QCOMPARE(r.out, formats::WholeResponse(f, d, hz));
    QCOMPARE(r.out.count('\n'), format == "csv" ? 5001 : 5003);
}

// Under a pseudo-terminal (script) standard error shows the percentage and wipes it at the
// end; the same run into a pipe says nothing, and output to the terminal itself is not mixed
// with it.
void tst_ResponseStream::progressOnlyOnATerminal()
{
    if (QStandardPaths::findExecutable(QStringLiteral("script")).isEmpty())
        QSKIP("script (util-linux) is not installed");
    // script runs its command with sh -c: the program named by its path
    const QString program = QStringLiteral("'" LCFILTER_BINARY "'");
    const QString run = program + QStringLiteral(" response --order 200 --points 20000 -o %1");
    const Result terminal = shell(QStringLiteral(R"(script -qec "%1" /dev/null)").arg(run.arg("tty.csv")));
    QCOMPARE(terminal.status, 0);
    QVERIFY2(terminal.out.contains("\rlcfilter response: 10 %") &&
                 terminal.out.contains("lcfilter response: 100 %"),
             terminal.out.constData());
    QVERIFY(terminal.out.endsWith("\r\x1b[K"));
    const Result pipe = shell(run.arg("pipe.csv"));
    QCOMPARE(pipe.status, 0);
    QCOMPARE(pipe.err, QByteArray());
    QCOMPARE(contents(path("tty.csv")), contents(path("pipe.csv")));
    const Result toTerminal =
        shell(QStringLiteral(R"(script -qec "%1 response --points 3000" /dev/null)").arg(program));
    QCOMPARE(toTerminal.status, 0);
    QVERIFY(toTerminal.out.contains("frequency_Hz"));
    QVERIFY(!toTerminal.out.contains("lcfilter response:"));
}

// A write that fails after some stretches (a file-size limit, a scratch folder that is not
// there) is status 1 with its reason; the old file stays byte for byte and nothing is left
// beside it.
void tst_ResponseStream::failedWriteKeepsTheOldFile()
{
    const QString folder = path(QStringLiteral("kept"));
    QVERIFY(QDir().mkpath(folder));
    const QByteArray old = "old content\n";
    QFile f(folder + QStringLiteral("/x.out"));
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(old) == old.size());
    f.close();
    for (const char *format : {"csv", "json", "touchstone"}) {
        const Result r =
            shell(QStringLiteral(R"(ulimit -f 200; exec "$0" response --points 100000 --format %1 -o x.out)")
                      .arg(QLatin1String(format)),
                  {}, folder);
        QCOMPARE(r.status, 1);
        QVERIFY2(QString::fromUtf8(r.err).contains(QStringLiteral("Файл больше допустимого размера.")),
                 r.err.constData());
        QCOMPARE(contents(f.fileName()), old);
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"x.out"});
    }
    // JSON puts its later arrays aside in TMPDIR; CSV needs no room there
    const QStringList noTemp{QStringLiteral("TMPDIR=") + path(QStringLiteral("missing"))};
    const Result json =
        shell(QStringLiteral(R"(exec "$0" response --format json -o x.out)"), {}, folder, noTemp);
    QCOMPARE(json.status, 1);
    QVERIFY2(QString::fromUtf8(json.err).contains(QStringLiteral("не удалось записать временный файл")),
             json.err.constData());
    QCOMPARE(contents(f.fileName()), old);
    const Result csv = shell(QStringLiteral(R"(exec "$0" response -o x.out)"), {}, folder, noTemp);
    QCOMPARE(csv.status, 0);
    QVERIFY(contents(f.fileName()).startsWith("frequency_Hz,"));
}

// A reader that goes away stops the workers at once: status 1 and the reason, no hang.
void tst_ResponseStream::closedPipeEndsTheWorkers()
{
    const Result r =
        shell(QStringLiteral(R"("$0" response --order 2000 --points 1000000 2>err | head -c 10 >/dev/null;
                                             echo "${PIPESTATUS[0]}"; cat err)"));
    QVERIFY2(r.out.startsWith("1\n"), r.out.constData());
    QVERIFY2(QString::fromUtf8(r.out).contains(QStringLiteral("стандартный вывод")), r.out.constData());
}

QTEST_GUILESS_MAIN(tst_ResponseStream)
#include "tst_responsestream.moc"
