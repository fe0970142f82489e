// The yield command as a user runs it: its figures against closed forms, the same seed giving
// the same bytes, its JSON's keys and types, every bad input refused with status 2 and
// nothing written, progress only on a terminal, and Ctrl-C ending it with no file left.
#include "programrun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <csignal>

namespace
{

// One inductor between equal resistances, cut-off 15 kHz: its loss is
// 10 lg(1 + (f/fc)² (1 + e)²) for an inductor off by e, so a limit P at fc passes every
// e ≤ √(10^(P/10) − 1) − 1 and a demand S at 2 fc every e ≥ √((10^(S/10) − 1)/4) − 1.
const QStringList FirstOrder{"--order",       "1",  "--cutoff",      "15kHz",
                             "--tolerance-l", "10", "--tolerance-c", "0"};

// Solves the loss at f = fc for the inductor error: 10 lg(1 + (1 + e)²) ≤ P gives (1 + e)² ≤
// 10^(P/10) − 1. For P = 3.2 dB, 10^0.32 ≈ 2.089, so e ≈ √1.089 − 1 ≈ +0.0437; every larger
// inductor fails.
double PassEdge(double limitDb)
{
    return std::sqrt(std::pow(10, limitDb / 10) - 1) - 1;
}

// The same at f = 2 fc, where (f/fc)² = 4: a demand S = 6.5 dB gives 10^0.65 ≈ 4.467, (4.467 −
// 1)/4 ≈ 0.867, so e ≈ √0.867 − 1 ≈ −0.069; every smaller inductor fails.
double StopEdge(double demandDb)
{
    return std::sqrt((std::pow(10, demandDb / 10) - 1) / 4) - 1;
}

// Standard normal distribution function through erfc, Φ(z) = ½ erfc(−z/√2); z = 0 gives 0.5.
double NormalCdf(double z)
{
    return 0.5 * std::erfc(-z / std::sqrt(2.0));
}

} // namespace

// Every test runs the built program as a separate process in the one temporary folder m_dir, which
// lives for the whole test case, so relative output names land there and are gone afterwards.
class tst_Yield : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }
    // The shell script execs its $0 with yield and its positional arguments, so each argument
    // reaches the program as one word, without the shell's quoting, and the status returned is the
    // program's own.
    testsupport::ProgramResult run(const QStringList &args)
    {
        return testsupport::RunInShell(QStringLiteral(LCFILTER_BINARY),
                                       QStringLiteral(R"(exec "$0" yield "$@")"), m_dir.path(), args);
    }
    // The JSON form is asked for last, after the caller's options.
    QJsonObject json(const QStringList &args)
    {
        return testsupport::QuietJson(run(args + QStringList{"--format", "json"}));
    }

  private slots:
    // Without a valid folder every later path and working directory would be wrong, so the whole
    // case stops here.
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void exactPartsAllPass_data();
    void exactPartsAllPass();
    void firstOrderMatchesTheClosedForm_data();
    void firstOrderMatchesTheClosedForm();
    void sameSeedSameBytes();
    void jsonKeysAndTypes();
    void refused_data();
    void refused();
    void progressOnlyOnATerminal();
    void interruptLeavesNoFile();
};

// Parts at their exact values: every board is the nominal one, which the default criteria
// are made to pass, whatever the design.
void tst_Yield::exactPartsAllPass_data()
{
    // Options added to the program's defaults; the empty row is the default design itself.
    QTest::addColumn<QStringList>("design");
    QTest::newRow("classic low-pass") << QStringList{};
    QTest::newRow("Chebyshev high-pass")
        << QStringList{"--type", "high", "--response", "chebyshev", "--order", "6"};
    QTest::newRow("lossy band-pass") << QStringList{"--type",       "bandpass", "--order",     "4",
                                                    "--center",     "10MHz",    "--bandwidth", "1MHz",
                                                    "--q-inductor", "80"};
    QTest::newRow("Bessel band-stop") << QStringList{"--type", "bandstop", "--response", "bessel",  "--order",
                                                     "5",      "--lower",  "1MHz",       "--upper", "2MHz"};
    QTest::newRow("elliptic low-pass")
        << QStringList{"--response", "elliptic", "--order", "5", "--stopband", "50"};
}

void tst_Yield::exactPartsAllPass()
{
    QFETCH(QStringList, design);
    // With both tolerances at zero each of the 200 trials is the nominal board, so the yield must
    // be exactly 100, not merely close to it.
    const QJsonObject o =
        json(design + QStringList{"--tolerance-l", "0", "--tolerance-c", "0", "--trials", "200"});
    QCOMPARE(o.value("yield").toDouble(), 100.0);
    QCOMPARE(o.value("trials").toInt(), 200);
    QVERIFY(o.value("nominal").toObject().value("passes").toBool());
    // Every design type here, band-stop included, gets a stop-band check from the default
    // criteria.
    QVERIFY(o.value("criteria").toObject().value("stopHz").toDouble() > 0);
    const QJsonArray parts = o.value("sensitivity").toArray();
    QVERIFY(!parts.isEmpty());
    // Each part alone has zero tolerance, so its own yield is the nominal board's too.
    for (const QJsonValue &p : parts) {
        QCOMPARE(p.toObject().value("yieldAlone").toDouble(), 100.0);
        QVERIFY(p.toObject().value("yieldWithoutIt").isNull()); // no tolerance to take away
    }
}

// 20000 trials: the share is within five standard deviations of the binomial's mean. The part
// alone is swept at 32 evenly spaced quantiles, (k + ½)/32, so its own share is a count.
void tst_Yield::firstOrderMatchesTheClosedForm_data()
{
    QTest::addColumn<QStringList>("criteria");
    QTest::addColumn<double>("expected"); // a fraction
    QTest::addColumn<double>("alone");    // the part alone, a fraction
    // The tolerance as a fraction; it must match --tolerance-l 10 in FirstOrder, or every expected
    // figure is off.
    const double t = 0.10;
    // Share of a uniform spread over [−t, t] that lies in [lo, hi]; bounds of ±1 are outside ±t
    // and stand for no bound. Both edges: (0.0437 + 0.069)/0.2 ≈ 0.56.
    const auto uniform = [t](double lo, double hi) {
        return (std::clamp(hi, -t, t) - std::clamp(lo, -t, t)) / (2 * t);
    };
    // Counts the 32 quantile points e = t((2k + 1)/32 − 1), from −0.096875 to +0.096875 in steps
    // of 0.00625, that fall in [lo, hi]. For the pass edge 0.0437 the points k = 0 … 22 qualify:
    // 23/32 = 0.71875.
    const auto swept = [t](double lo, double hi) {
        int n = 0;
        for (int k = 0; k < 32; ++k) {
            const double e = t * (2 * (k + 0.5) / 32 - 1);
            n += e >= lo && e <= hi;
        }
        return n / 32.0;
    };
    // pass ≈ +0.0437 and stop ≈ −0.069, the edges of the passing errors for these limits.
    const double pass = PassEdge(3.2), stop = StopEdge(6.5);
    // With no stop check only the upper edge counts: (0.0437 + 0.1)/0.2 ≈ 0.718.
    QTest::newRow("pass limit, uniform")
        << QStringList{"--pass-limit", "3.2", "--stop-freq", "none"} << uniform(-1, pass) << swept(-1, pass);
    // A 100 dB limit cannot fail here, since at fc even e = +0.1 loses only 10 lg(1 + 1.21) ≈ 3.4
    // dB; 30 kHz is twice the cut-off, the factor 4 in StopEdge. Expected (0.1 + 0.069)/0.2 ≈
    // 0.845.
    QTest::newRow("stop demand, uniform")
        << QStringList{"--pass-limit", "100", "--stop-freq", "30kHz", "--stop-loss", "6.5"}
        << uniform(stop, 1) << swept(stop, 1);
    QTest::newRow("both, uniform") << QStringList{"--pass-limit", "3.2",         "--stop-freq",
                                                  "30kHz",        "--stop-loss", "6.5"}
                                   << uniform(stop, pass) << swept(stop, pass);
    // σ = tolerance / 3
    QTest::newRow("pass limit, normal")
        << QStringList{"--pass-limit", "3.2", "--stop-freq", "none", "--distribution", "normal"}
        << NormalCdf(pass / (t / 3)) << -1.0;
}

void tst_Yield::firstOrderMatchesTheClosedForm()
{
    QFETCH(QStringList, criteria);
    QFETCH(double, expected);
    QFETCH(double, alone);
    // 20000 is the top of the range the program allows for --trials.
    const int trials = 20000;
    const QJsonObject o = json(FirstOrder + criteria + QStringList{"--trials", QString::number(trials)});
    // Binomial standard deviation of the share: for 0.718 it is √(0.718 · 0.282 / 20000) ≈ 0.0032,
    // so the allowance of 5σ is about 0.016.
    const double sigma = std::sqrt(expected * (1 - expected) / trials);
    // The program reports the yield in percent.
    const double got = o.value("yield").toDouble() / 100;
    QVERIFY2(std::fabs(got - expected) <= 5 * sigma,
             qPrintable(QStringLiteral("%1 against %2").arg(got).arg(expected)));
    QVERIFY(expected > 0.3 && expected < 0.95); // a test that a wrong edge would fail
    // FirstOrder gives the capacitor no tolerance, so the inductor L1 is expected to head the
    // ranking.
    const QJsonObject part = o.value("sensitivity").toArray().at(0).toObject();
    QCOMPARE(part.value("part").toString(), QStringLiteral("L1"));
    // The normal row passes −1 to skip this check, since the sweep count above assumes evenly
    // spaced quantiles of the uniform spread.
    if (alone >= 0)
        QCOMPARE(part.value("yieldAlone").toDouble(), 100 * alone);
    // the one part exact: the nominal board, which passes
    QCOMPARE(part.value("yieldWithoutIt").toDouble(), 100.0);
}

// The seed alone decides the draws: the same seed gives the same bytes, another seed other
// figures.
void tst_Yield::sameSeedSameBytes()
{
    // A seventh-order Chebyshev with both tolerances and E24 values, so both the random draws and
    // the rounding to the series reach the output.
    const QStringList args{"--order",       "7",   "--response",    "chebyshev", "--ripple", "0.5",
                           "--tolerance-l", "3",   "--tolerance-c", "5",         "--series", "E24",
                           "--trials",      "1000"};
    // Each format writes its own bytes, so both are held to the seed.
    for (const char *format : {"text", "json"}) {
        const auto first = run(args + QStringList{"--seed", "12345", "--format", format});
        const auto again = run(args + QStringList{"--seed", "12345", "--format", format});
        const auto other = run(args + QStringList{"--seed", "12346", "--format", format});
        QCOMPARE(first.status, 0);
        QCOMPARE(again.out, first.out);
        // One step in the seed must change the output; were the seed ignored, the three runs would
        // match.
        QVERIFY(other.out != first.out);
    }
}

void tst_Yield::jsonKeysAndTypes()
{
    const QStringList args{"--type",   "bandpass", "--order",       "3", "--lower",       "9MHz",
                           "--upper",  "11MHz",    "--tolerance-l", "2", "--tolerance-c", "2",
                           "--trials", "500"};
    // No --series and no --seed: the calculated values and the default seed.
    const QJsonObject plain = json(args);
    QVERIFY(plain.value("yield").isDouble());
    QVERIFY(plain.value("yieldStandard").isNull());
    QCOMPARE(plain.value("series").toString(), QStringLiteral("calculated"));
    QCOMPARE(plain.value("trials").toInt(), 500);
    const QJsonObject c = plain.value("criteria").toObject();
    const QJsonArray band = c.value("passBandsHz").toArray().at(0).toArray();
    // Band edges come back in Hz exactly as given, so exact comparison holds.
    QCOMPARE(band.at(0).toDouble(), 9e6);
    QCOMPARE(band.at(1).toDouble(), 11e6);
    QVERIFY(c.value("passLimitDb").toDouble() > 0);
    // The default stop frequency lies above the upper band edge.
    QVERIFY(c.value("stopHz").toDouble() > 11e6);
    QVERIFY(c.value("stopMinDb").isDouble());
    QCOMPARE(c.value("distribution").toString(), QStringLiteral("uniform"));
    // The seed comes as a string, which holds any 64-bit value exactly, where a JSON double stops
    // being exact past 2^53.
    QCOMPARE(c.value("seed").toString(), QStringLiteral("1"));
    // Six entries, as many as the ranking holds below.
    QCOMPARE(c.value("tolerances").toArray().size(), 6);
    const QJsonArray ranking = plain.value("sensitivity").toArray();
    QCOMPARE(ranking.size(), 6);
    for (int k = 0; k < ranking.size(); ++k) {
        const QJsonObject p = ranking[k].toObject();
        // Both tolerances were 2 %, so every part reports 2.
        QVERIFY(p.value("part").isString() && p.value("tolerancePercent").toDouble() == 2);
        QVERIFY(p.value("yieldAlone").isDouble() && p.value("worstPassLossDb").isDouble() &&
                p.value("worstStopLossDb").isDouble());
        // the three that matter most with their yield were they exact
        QCOMPARE(p.value("yieldWithoutIt").isDouble(), k < 3);
    }

    // A standard series adds the yield with standard values, and with no stop frequency the stop
    // figures turn null.
    const QJsonObject standard = json(args + QStringList{"--series", "E6", "--stop-freq", "none"});
    QVERIFY(standard.value("yieldStandard").isDouble());
    QCOMPARE(standard.value("series").toString(), QStringLiteral("E6"));
    QVERIFY(standard.value("criteria").toObject().value("stopHz").isNull());
    QVERIFY(standard.value("sensitivity").toArray().at(0).toObject().value("worstStopLossDb").isNull());

    // the text says the same yield and ranks the same part first
    const auto text = run(args);
    // The same options and the default seed as the JSON run, so the figures must agree.
    QCOMPARE(text.status, 0);
    const QStringList lines = QString::fromUtf8(text.out).split(u'\n');
    // The second line carries the yield rounded to one decimal, the same as arg with 'f' and 1.
    QCOMPARE(lines.at(1),
             QStringLiteral("  %1 % — расчётные номиналы").arg(plain.value("yield").toDouble(), 0, 'f', 1));
    const QString first = ranking.at(0).toObject().value("part").toString();
    // The line after the ranking's heading must begin with the first part's name and a space, so a
    // name that only starts with it does not pass.
    const qsizetype heading = lines.indexOf(QRegularExpression(QStringLiteral("Деталь .*")));
    QVERIFY(heading > 0);
    QVERIFY2(lines.at(heading + 1).startsWith(first + u' '), qPrintable(lines.at(heading + 1)));
}

void tst_Yield::refused_data()
{
    // The options given, and a piece of the message that must appear in standard error.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("says");
    // Both tolerances, so in each row that adds to them the added option is the only fault.
    const QStringList tol{"--tolerance-l", "5", "--tolerance-c", "5"};
    QTest::newRow("no capacitor tolerance") << QStringList{"--tolerance-l", "5"} << "--tolerance-c: не задан";
    QTest::newRow("tolerance over 100")
        << QStringList{"--tolerance-l", "150", "--tolerance-c", "5"}
        << "--tolerance-l: ожидается число процентов от 0 до 100, получено «150»";
    QTest::newRow("negative tolerance") << QStringList{"--tolerance-l", "5", "--tolerance-c", "-1"}
                                        << "--tolerance-c: ожидается число процентов от 0 до 100";
    QTest::newRow("no trials") << (tol + QStringList{"--trials", "0"})
                               << "--trials: ожидается целое число от 1 до 20000";
    // 1e9 is both past the range and not written as an integer; only the shared prefix is checked.
    QTest::newRow("absurd trials") << (tol + QStringList{"--trials", "1e9"}) << "--trials: ожидается целое";
    QTest::newRow("half a trial") << (tol + QStringList{"--trials", "2.5"}) << "--trials: ожидается целое";
    QTest::newRow("negative seed") << (tol + QStringList{"--seed", "-1"})
                                   << "--seed: ожидается целое число от 0";
    // One past the largest unsigned 64-bit value; only the option's name is checked.
    QTest::newRow("seed past 64 bits") << (tol + QStringList{"--seed", "18446744073709551616"}) << "--seed:";
    QTest::newRow("unknown distribution")
        << (tol + QStringList{"--distribution", "gauss"}) << "--distribution: ожидается uniform или normal";
    QTest::newRow("no pass limit") << (tol + QStringList{"--pass-limit", "0"})
                                   << "--pass-limit: ожидается число дБ";
    // The default design's cut-off is 15000 Hz, so 10 kHz lies in its pass band.
    QTest::newRow("stop frequency in the pass band")
        << (tol + QStringList{"--stop-freq", "10kHz"})
        << "--stop-freq: 10000 Гц лежит в полосе пропускания; ожидается частота выше 15000 Гц";
    // For a band-pass the stop frequency must lie outside the band; for a band-stop, inside the
    // notch.
    QTest::newRow("stop frequency inside the band-pass")
        << (tol +
            QStringList{"--type", "bandpass", "--lower", "1MHz", "--upper", "2MHz", "--stop-freq", "1.5MHz"})
        << "ожидается частота вне полосы 1000000 Гц … 2000000 Гц";
    QTest::newRow("stop frequency outside the notch")
        << (tol +
            QStringList{"--type", "bandstop", "--lower", "1MHz", "--upper", "2MHz", "--stop-freq", "3MHz"})
        << "ожидается частота между 1000000 Гц и 2000000 Гц";
    QTest::newRow("stop frequency beyond twelve decades")
        << (tol + QStringList{"--stop-freq", "1e20Hz"}) << "--stop-freq: 1e+20 Гц дальше 12 декад";
    QTest::newRow("stop frequency without a unit")
        << (tol + QStringList{"--stop-freq", "30"}) << "--stop-freq: ожидается частота";
    QTest::newRow("stop loss too deep")
        << (tol + QStringList{"--stop-loss", "20000"}) << "--stop-loss: ожидается число дБ от 0 до 10000";
    // A stop loss with the stop check turned off is refused, not ignored.
    QTest::newRow("stop loss unchecked") << (tol + QStringList{"--stop-freq", "none", "--stop-loss", "20"})
                                         << "--stop-loss: полоса задерживания не проверяется";
    QTest::newRow("design's format") << (tol + QStringList{"--format", "csv"})
                                     << "--format: ожидается text или json, получено «csv»";
    // Both spellings of one option count as giving it twice.
    QTest::newRow("given twice") << (tol + QStringList{"--trials", "10", "--trials=20"})
                                 << "--trials: параметр задан дважды";
    // refused() appends its own -o, so this --output is the second.
    QTest::newRow("output given twice")
        << (tol + QStringList{"--output", "other.txt"}) << "-o/--output: параметр задан дважды";
    QTest::newRow("unknown option") << (tol + QStringList{"--tolerance", "5"})
                                    << "неизвестный параметр --tolerance (справка: lcfilter yield --help)";
    QTest::newRow("the response's option")
        << (tol + QStringList{"--points", "5"}) << "параметр --points не относится к команде yield";
    // A fault in the design is reported under the design's own option.
    QTest::newRow("bad design") << (tol + QStringList{"--order", "0"}) << "--order:";
}

void tst_Yield::refused()
{
    QFETCH(QStringList, args);
    QFETCH(QString, says);
    // The -o goes last, after each row's options.
    const QString out = path(QStringLiteral("refused.txt"));
    const auto r = run(args + QStringList{"-o", out});
    const QString message = QString::fromUtf8(r.err);
    // Existence is read and the file removed before any check, since a failing QCOMPARE returns at
    // once and a leftover file would spoil the next row.
    const bool written = QFile::exists(out);
    QFile::remove(out);
    QCOMPARE(r.status, 2);
    QCOMPARE(r.out, QByteArray());
    QVERIFY(!written);
    // Exactly one line, ending in a newline and opening with the command's name.
    QVERIFY2(message.startsWith(QStringLiteral("lcfilter yield: ")) && message.count(u'\n') == 1 &&
                 message.endsWith(u'\n'),
             qPrintable(message));
    QVERIFY2(message.contains(says), qPrintable(message));
}

// Under a pseudo-terminal (script) standard error shows the percentage and wipes it before
// the output; into a pipe the same run says nothing and writes the same bytes.
void tst_Yield::progressOnlyOnATerminal()
{
    if (QStandardPaths::findExecutable(QStringLiteral("script")).isEmpty())
        QSKIP("script (util-linux) is not installed");
    // The binary is single-quoted because the whole command goes inside script's double-quoted -c
    // string; %1 takes the output file's name.
    const QString run =
        QStringLiteral("'" LCFILTER_BINARY "' yield --order 200 --tolerance-l 1 --tolerance-c 1 "
                       "--trials 2500 -o %1");
    // script gives the program a pseudo-terminal for both streams and hands them back as
    // terminal.out, so the progress is looked for there; -e passes the program's status on, and
    // the typescript goes to /dev/null.
    const auto terminal = testsupport::RunInShell(
        QStringLiteral(LCFILTER_BINARY),
        QStringLiteral(R"(script -qec "%1" /dev/null)").arg(run.arg("tty.txt")), m_dir.path());
    QCOMPARE(terminal.status, 0);
    // The progress line opens with a carriage return, and the last one is erased with the
    // erase-to-end-of-line sequence, so nothing remains on screen.
    QVERIFY2(terminal.out.contains("\rlcfilter yield: ") && terminal.out.endsWith("\r\x1b[K"),
             terminal.out.constData());
    // The same command with plain pipes, writing another file.
    const auto pipe =
        testsupport::RunInShell(QStringLiteral(LCFILTER_BINARY), run.arg("pipe.txt"), m_dir.path());
    QCOMPARE(pipe.status, 0);
    QCOMPARE(pipe.err, QByteArray());
    QFile tty(path("tty.txt")), piped(path("pipe.txt"));
    QVERIFY(tty.open(QIODevice::ReadOnly) && piped.open(QIODevice::ReadOnly));
    // Progress or not, the output file must hold the same bytes.
    QCOMPARE(tty.readAll(), piped.readAll());
}

// Ctrl-C ends a long run at once, as it does any tool, and leaves no output file.
void tst_Yield::interruptLeavesNoFile()
{
    // Started directly, not through a shell, so the signal reaches the program itself.
    QProcess p;
    p.setWorkingDirectory(m_dir.path());
    p.start(QStringLiteral(LCFILTER_BINARY),
            {"yield", "--order", "2000", "--q-inductor", "100", "--tolerance-l", "2", "--tolerance-c", "2",
             "--trials", "20000", "-o", "interrupted.txt"});
    QVERIFY(p.waitForStarted());
    QTest::qWait(500);
    ::kill(pid_t(p.processId()), SIGINT);
    QVERIFY(p.waitForFinished(5000));
    // On Unix QProcess reports death by a signal as CrashExit with the signal number as the exit
    // code, so this checks the program was ended by SIGINT itself.
    QCOMPARE(p.exitStatus(), QProcess::CrashExit);
    QCOMPARE(p.exitCode(), SIGINT);
    // Checked only once the process is gone, so no write can still be pending.
    QVERIFY(!QFile::exists(path("interrupted.txt")));
}

// A test main with no GUI application; every test talks only to separate processes.
QTEST_GUILESS_MAIN(tst_Yield)
#include "tst_yield.moc"
