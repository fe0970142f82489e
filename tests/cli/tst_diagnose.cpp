// The diagnose command as a user runs it: a measurement of the filter at another cut-off
// names every part off by the ratio of the cut-offs, its JSON has the keys the manual page
// gives, and every bad input is refused with status 2 and nothing written.
#include "programrun.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace
{

const QStringList Chebyshev{"--response", "chebyshev", "--ripple", "0.5", "--order", "5"};

} // namespace

// All slots share m_dir as their working folder; initTestCase writes built.s2p there and every
// later slot reads it, so initTestCase must pass first.
class tst_Diagnose : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }
    // The binary is $0 of the shell script, the verb is spliced into the script text and args
    // follow as positional parameters; exec makes the program's exit status the shell's status.
    testsupport::ProgramResult run(const QString &verb, const QStringList &args)
    {
        return testsupport::RunInShell(QStringLiteral(LCFILTER_BINARY),
                                       QStringLiteral(R"(exec "$0" %1 "$@")").arg(verb), m_dir.path(), args);
    }

  private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // the 10 MHz filter as built, its S-parameters as the response command writes them
        const auto r = run(QStringLiteral("response"),
                           Chebyshev + QStringList{"--cutoff", "10MHz", "--from", "100kHz", "--to", "30MHz",
                                                   "--points", "600", "--format", "touchstone", "-o",
                                                   path(QStringLiteral("built.s2p"))});
        // A non-zero status here leaves built.s2p unwritten, so the diagnose slots would fail on
        // the missing file and not on what they test.
        QCOMPARE(r.status, 0);
    }

    // Every L and C of a ladder scales as 1/fc: the filter asked at 11 MHz, measured at 10 MHz,
    // has each part 10 % above its design value.
    void otherCutoffNamesEveryPart()
    {
        // Tolerances of 9 % and 11 % sit either side of the expected 10 %, so one run checks both
        // outcomes of the tolerance test.
        const auto r = run(QStringLiteral("diagnose"),
                           QStringList{path(QStringLiteral("built.s2p"))} + Chebyshev +
                               QStringList{"--cutoff", "11MHz", "--tolerance-l", "9", "--tolerance-c", "11",
                                           "--format", "json"});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err, QByteArray());
        const QJsonObject o = QJsonDocument::fromJson(r.out).object();
        const QJsonArray parts = o.value("parts").toArray();
        // Order 5 gives five parts, and each is checked below.
        QCOMPARE(parts.size(), 5);
        for (const QJsonValue &v : parts) {
            const QJsonObject p = v.toObject();
            const QString name = p.value("name").toString();
            // The part's name is the failure message, so a failure says which part.
            QVERIFY2(std::abs(p.value("deviationPercent").toDouble() - 10) < 0.01, qPrintable(name));
            // fitted/design must be 11/10 = 1.1 to within 1e-4, which agrees with the 10 % checked
            // above.
            QVERIFY(std::abs(p.value("fitted").toDouble() / p.value("design").toDouble() - 1.1) < 1e-4);
            // 10 % is outside the inductors' 9 % and inside the capacitors' 11 %
            QCOMPARE(p.value("outsideTolerance").toBool(), name.startsWith(u'L'));
        }
        // Scaling every part reproduces the measurement exactly, so the fit leaves almost no
        // residual.
        QVERIFY(o.value("residualDb").toDouble() < 1e-3);
        // A missing key would read as Undefined, not Null, so the key must be present and null
        // when --fit-q is not given.
        QCOMPARE(o.value("qInductor").type(), QJsonValue::Null);
        // Only the file name is reported, although the argument is a full path in m_dir.
        QCOMPARE(o.value("measurement").toString(), QStringLiteral("built.s2p"));
        QVERIFY(o.value("warnings").isArray());
    }

    void asDesignedNamesNone()
    {
        // The cutoff is the same as the measurement's and no --format is given, so the text report
        // is expected.
        const auto r = run(QStringLiteral("diagnose"),
                           QStringList{path(QStringLiteral("built.s2p"))} + Chebyshev + QStringList{"--cutoff", "10MHz"});
        QCOMPARE(r.status, 0);
        // The report's line saying that all parts are in tolerance, newline included; on failure
        // the whole output is shown.
        QVERIFY2(r.out.contains("Все детали в допуске.\n"), r.out.constData());
        // No line of the text report may end in a space.
        QVERIFY(!r.out.contains(" \n"));
    }

    void refused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        const QString built = path(QStringLiteral("built.s2p"));
        // Options with no leading measurement path are refused.
        QTest::newRow("no file") << QStringList{"--order", "3"} << "первым задаётся файл измерения .s2p";
        QTest::newRow("a file that is not there")
            << QStringList{path(QStringLiteral("none.s2p"))} << "не открывается";
        QTest::newRow("one port") << QStringList{path(QStringLiteral("one.s1p"))} << "нужен файл .s2p";
        QTest::newRow("a malformed line") << QStringList{path(QStringLiteral("bad.s2p"))}
                                          << "bad.s2p: Строка 2: «x» — не число";
        QTest::newRow("tolerance past 100") << QStringList{built, "--tolerance-c", "101"}
                                            << "--tolerance-c: ожидается число процентов от 0 до 100";
        QTest::newRow("a flag with a value") << QStringList{built, "--fit-q=1"} << "--fit-q: параметр без значения";
        // Only the option name is matched, so the check does not depend on how the design error is
        // worded.
        QTest::newRow("a bad design option") << QStringList{built, "--order", "0"} << "--order";
        QTest::newRow("another format") << QStringList{built, "--format", "csv"} << "--format: ожидается text или json";
    }
    void refused()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const auto write = [&](const QString &name, const QByteArray &bytes) {
            QFile f(path(name));
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        };
        // Both fixture files are rewritten for every row, so rows do not depend on their order.
        write(QStringLiteral("one.s1p"), "1 0 0\n2 0 0\n");
        write(QStringLiteral("bad.s2p"), "# Hz S RI\n1 x\n");
        const QString out = path(QStringLiteral("out.txt"));
        // -o comes after the bad input, so the refusal must win over creating any output file.
        const auto r = run(QStringLiteral("diagnose"), args + QStringList{"-o", out});
        QCOMPARE(r.status, 2);
        QVERIFY2(QString::fromUtf8(r.err).contains(message), r.err.constData());
        // After a refusal the output file must not exist, not even in part.
        QVERIFY(!QFile::exists(out));
    }
};

// Main creates a core application without a GUI and runs every slot.
QTEST_GUILESS_MAIN(tst_Diagnose)
#include "tst_diagnose.moc"
