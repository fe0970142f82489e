// The optimize command as a user runs it: the README's Chebyshev, whose nearest E12 parts
// lose yield, gets parts of the published series that win it back by more than three
// standard errors; the same seed gives the same bytes; the Q retuning is reported; every
// bad input is refused with status 2 and nothing written.
#include "programrun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

namespace
{

// The README's design with E12 parts and 5 % tolerance on inductors and capacitors; several slots
// append options to it or swap one of its values.
const QStringList Readme{"--response",    "chebyshev", "--ripple", "0.5", "--order",       "5",
                         "--cutoff",      "10MHz",     "--series", "E12", "--tolerance-l", "5",
                         "--tolerance-c", "5"};

// Divides v by the power of ten at or below it: 4.7e-7 gives log10 ≈ -6.33, floor -7 and mantissa
// 4.7. The 1e-12 nudge keeps an exact power such as 1e-6 from flooring one decade low, and the
// check against 10·m still catches a mantissa that lands near 10. Both matches are relative, to
// 1e-9.
bool InSeries(double v, std::initializer_list<double> mantissas)
{
    const double mantissa = v / std::pow(10.0, std::floor(std::log10(v) + 1e-12));
    for (double m : mantissas)
        if (std::abs(mantissa / m - 1) < 1e-9 || std::abs(mantissa / (10 * m) - 1) < 1e-9)
            return true;
    return false;
}

// IEC 60063, as published.
bool InE12(double v)
{
    return InSeries(v, {1.0, 1.2, 1.5, 1.8, 2.2, 2.7, 3.3, 3.9, 4.7, 5.6, 6.8, 8.2});
}

// E6 keeps every other E12 member, starting from 1.0.
bool InE6(double v)
{
    return InSeries(v, {1.0, 1.5, 2.2, 3.3, 4.7, 6.8});
}

} // namespace

// All slots run in m_dir; only refused names an output file there, and it checks that the file
// never appears.
class tst_Optimize : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // The verb goes first and args follow as positional parameters of the script; exec keeps the
    // program's exit status.
    testsupport::ProgramResult run(const QStringList &args, const QString &verb = QStringLiteral("optimize"))
    {
        return testsupport::RunInShell(QStringLiteral(LCFILTER_BINARY), QStringLiteral(R"(exec "$0" "$@")"),
                                       m_dir.path(), QStringList{verb} + args);
    }
    // Appends --format json after args, so it is the last --format given.
    QJsonObject json(const QStringList &args, const QString &verb = QStringLiteral("optimize"))
    {
        return testsupport::QuietJson(run(args + QStringList{"--format", "json"}, verb));
    }

  private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void readmeChebyshevWinsYield();
    void sameSeedSameBytes();
    void compensatesQ();
    void pairsConnectedAsTheyAdd();
    void refused_data();
    void refused();
};

void tst_Optimize::readmeChebyshevWinsYield()
{
    const QJsonObject o = json(Readme);
    QCOMPARE(o.value("series").toString(), QStringLiteral("E12"));
    // With no --trials given, the run uses 1000 trials.
    QCOMPARE(o.value("trials").toInt(), 1000);
    // the nearest set's yield is the one the yield command gives for the series
    QCOMPARE(o.value("yieldNearest").toDouble(),
             json(Readme, QStringLiteral("yield")).value("yieldStandard").toDouble());
    const double gain = o.value("yieldChosen").toDouble() - o.value("yieldNearest").toDouble();
    const QJsonObject error = o.value("standardError").toObject();
    // The gain must exceed three standard errors of the difference; the gain is printed on
    // failure.
    QVERIFY2(gain > 3 * error.value("difference").toDouble(), qPrintable(QString::number(gain)));
    QVERIFY(error.value("nearest").toDouble() > 0 && error.value("chosen").toDouble() > 0);
    // The chosen set wins, so the nearest set is not kept.
    QCOMPARE(o.value("nearestKept").toBool(), false);
    // No pass-limit option is given, so 1 dB is the default criterion.
    QCOMPARE(o.value("criteria").toObject().value("passLimitDb").toDouble(), 1.0);

    const QJsonArray parts = o.value("parts").toArray();
    QCOMPARE(parts.size(), 5);
    // Parts are listed along the ladder, starting with an inductor and alternating.
    const char *names[] = {"L1", "C1", "L2", "C2", "L3"};
    bool differs = false;
    for (int i = 0; i < 5; ++i) {
        const QJsonObject p = parts[i].toObject();
        QCOMPARE(p.value("name").toString(), QString::fromLatin1(names[i]));
        const double calculated = p.value("calculated").toDouble();
        const double chosen = p.value("chosen").toDouble();
        QVERIFY(InE12(p.value("nearest").toDouble()) && InE12(chosen));
        // one of the two members around the calculated value
        QVERIFY2(chosen / calculated < 1.25 && calculated / chosen < 1.25,
                 qPrintable(QString::number(chosen)));
        // Without --combine no part is a pair.
        QVERIFY(p.value("combination").isNull());
        differs = differs || chosen != p.value("nearest").toDouble();
    }
    // At least one chosen part must differ from its nearest member, or the two sets could not
    // differ in yield.
    QVERIFY(differs);
}

void tst_Optimize::sameSeedSameBytes()
{
    // Trials are cut to 400 and the seed is fixed at 77.
    const QStringList args = Readme + QStringList{"--trials", "400", "--seed", "77"};
    const auto first = run(args);
    QCOMPARE(first.status, 0);
    // The text output of two identical runs is compared byte for byte.
    QCOMPARE(run(args).out, first.out);
    // Dropping --seed must change the JSON, so the seed does reach the draws.
    QVERIFY(run(args + QStringList{"--format", "json"}).out !=
            run(Readme + QStringList{"--trials", "400", "--format", "json"}).out);
}

// Q = 50 on every part: the retuned values come out beside the chosen ones, with the
// departure from the lossless shape smaller than before.
void tst_Optimize::compensatesQ()
{
    const QJsonObject o = json(Readme + QStringList{"--q-inductor", "50", "--q-capacitor", "50",
                                                    "--compensate-q", "--trials", "300"});
    const QJsonArray compensated = o.value("compensated").toArray();
    // One retuned value per part.
    QCOMPARE(compensated.size(), 5);
    const double before = o.value("maxDeviationBeforeDb").toDouble();
    const double after = o.value("maxDeviationDb").toDouble();
    // The worst departure must fall from above 0.5 dB to below 0.3 dB; both values are printed on
    // failure.
    QVERIFY2(before > 0.5 && after < 0.3, qPrintable(QStringLiteral("%1 → %2").arg(before).arg(after)));
    // A flat loss above 0.5 dB is still reported beside the shape.
    QVERIFY(o.value("flatLossDb").toDouble() > 0.5);
    // the choice starts from the retuned values
    for (int i = 0; i < 5; ++i) {
        const double start = compensated[i].toDouble();
        const double nearest = o.value("parts").toArray()[i].toObject().value("nearest").toDouble();
        // The nearest member must lie within 10 % of the retuned value, not of the lossless
        // calculated one.
        QVERIFY(nearest / start < 1.1 && start / nearest < 1.1);
    }
    // Without --compensate-q the key is absent from the JSON.
    QVERIFY(!json(Readme + QStringList{"--trials", "50"}).contains("compensated"));
}

// E6 with pairs: inductors in series and capacitors in parallel add up, the others combine as
// reciprocals; each pair of E6 members, the table naming the same connection.
void tst_Optimize::pairsConnectedAsTheyAdd()
{
    QStringList args = Readme;
    // Replaces E12 in place, so --series now reads E6.
    args[args.indexOf("E12")] = "E6";
    const QJsonObject o = json(args + QStringList{"--combine", "--trials", "300"});
    int pairs = 0;
    for (const QJsonValue &v : o.value("parts").toArray()) {
        const QJsonObject p = v.toObject();
        if (p.value("combination").isNull())
            continue;
        ++pairs;
        const QJsonObject c = p.value("combination").toObject();
        const double a = c.value("values").toArray().at(0).toDouble();
        const double b = c.value("values").toArray().at(1).toDouble();
        QVERIFY(InE6(a) && InE6(b));
        const bool inductor = p.value("name").toString().startsWith(u'L');
        // adds is true for inductors in series and for capacitors in parallel; for a = 1.5 and b =
        // 2.2, adding gives 3.7 and the reciprocal rule gives 1.5·2.2/3.7 ≈ 0.892.
        const bool adds = (c.value("connection").toString() == QLatin1String("series")) == inductor;
        QCOMPARE(p.value("chosen").toDouble(), adds ? a + b : a * b / (a + b));
    }
    // At least one part must be a pair, or the loop above checked nothing.
    QVERIFY(pairs > 0);
    const auto text = run(args + QStringList{"--combine", "--trials", "300"});
    // The text table names the connection, in series or in parallel.
    QVERIFY(text.out.contains("последовательно") || text.out.contains("параллельно"));
}

void tst_Optimize::refused_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("says");
    // Tolerances alone, with no --series, so the missing series is what gets refused.
    const QStringList tol{"--tolerance-l", "5", "--tolerance-c", "5"};
    QTest::newRow("no series") << tol << "--series: не задан ряд номиналов";
    QTest::newRow("Q to compensate not given")
        << (Readme + QStringList{"--compensate-q"}) << "--compensate-q: добротность деталей не задана";
    QTest::newRow("flag with a value")
        << (Readme + QStringList{"--combine=yes"}) << "--combine: параметр без значения";
    QTest::newRow("flag twice") << (Readme + QStringList{"--combine", "--combine"})
                                << "--combine: параметр задан дважды";
    // Only the capacitor tolerance is given.
    QTest::newRow("no inductor tolerance")
        << QStringList{"--series", "E12", "--tolerance-c", "5"} << "--tolerance-l: не задан";
    QTest::newRow("unknown design option")
        << (Readme + QStringList{"--poles", "3"})
        << "неизвестный параметр --poles (справка: lcfilter optimize --help)";
    // 5 MHz lies below the 10 MHz cutoff, and the message gives it as 5000000 Hz.
    QTest::newRow("stop frequency in the pass band") << (Readme + QStringList{"--stop-freq", "5MHz"})
                                                     << "--stop-freq: 5000000 Гц лежит в полосе пропускания";
}

void tst_Optimize::refused()
{
    QFETCH(QStringList, args);
    QFETCH(QString, says);
    const QString out = m_dir.filePath("out.json");
    const auto r = run(args + QStringList{"-o", out});
    QCOMPARE(r.status, 2);
    // A refusal writes nothing to standard output either.
    QCOMPARE(r.out, QByteArray());
    const QString err = QString::fromUtf8(r.err);
    // Every refusal message starts with the program and the verb.
    QVERIFY2(err.startsWith(QStringLiteral("lcfilter optimize: ")) && err.contains(says), qPrintable(err));
    QVERIFY(!QFile::exists(out));
}

// Main creates a core application without a GUI and runs every slot.
QTEST_GUILESS_MAIN(tst_Optimize)
#include "tst_optimize.moc"
