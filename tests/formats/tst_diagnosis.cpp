// The diagnosis of a built filter from its measurement. The measurements are made apart from
// the program's own response: the design's SPICE netlist with two parts moved, simulated by
// ngspice, with 0.05 dB of noise, written as Touchstone here and read by the reader.
#include "filter/diagnosis.h"
#include "filter/synthesis.h"
#include "formats/spiceformat.h"
#include "formats/touchstonereader.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <random>

namespace
{

using Complex = std::complex<double>;

filter::Design made(const filter::DesignRequest &r)
{
    const filter::DesignOutcome o = filter::MakeDesign(r);
    if (!o.design)
        qFatal("%s", qPrintable(o.error));
    return *o.design;
}

// The netlist as a network analyser sees the ladder: 50 ohms at both ports whatever the
// design's load, and the loss printout swapped for S21 and S11 (the source's EMF is 1 V:
// S21 = 2·V(out), S11 = 2·V(n1) − 1).
QByteArray SParameterNetlist(QByteArray netlist, const QString &table)
{
    const qsizetype load = netlist.indexOf("\nRL out 0 ") + 1;
    netlist.replace(load, netlist.indexOf('\n', load) - load, "RL out 0 50");
    const qsizetype from = netlist.indexOf("let loss_db");
    const qsizetype to = netlist.indexOf("quit\n");
    return netlist.left(from) +
           "let s21r = 2*real(v(out))\nlet s21i = 2*imag(v(out))\n"
           "let s11r = 2*real(v(n1))-1\nlet s11i = 2*imag(v(n1))\n"
           "set wr_singlescale\noption numdgt=15\nwrdata " +
           table.toUtf8() + " s21r s21i s11r s11i\n" + netlist.mid(to);
}

// ngspice's table as a Touchstone file, each parameter's level moved by Gaussian noise of
// 0.05 dB and its phase by as much (0.33°). S22 was not simulated: it repeats S11, which the
// diagnosis does not read.
QByteArray NoisyTouchstone(const QByteArray &table, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0, 0.05);
    const auto noisy = [&](Complex s) {
        return s * std::polar(std::pow(10.0, noise(random) / 20), noise(random) * std::log(10.0) / 20);
    };
    QByteArray out = "! simulated by ngspice, 0.05 dB of noise\n# Hz S RI R 50\n";
    for (const QByteArray &line : table.split('\n')) {
        const QList<QByteArray> c = line.simplified().split(' ');
        if (c.size() != 5)
            continue;
        const Complex s21 = noisy({c[1].toDouble(), c[2].toDouble()});
        const Complex s11 = noisy({c[3].toDouble(), c[4].toDouble()});
        QByteArray row = c[0];
        for (Complex s : {s11, s21, s21, s11})
            row += ' ' + QByteArray::number(s.real(), 'g', 17) + ' ' + QByteArray::number(s.imag(), 'g', 17);
        out += row + '\n';
    }
    return out;
}

} // namespace

Q_DECLARE_METATYPE(filter::DesignRequest)

class tst_Diagnosis : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // The built filter measured: ngspice's run of the netlist of the design with the parts
    // scaled, read back as a file.
    filter::MeasuredResponse Measure(const filter::Design &built, const filter::Design &designed)
    {
        const auto sweep = formats::AutomaticSweep(designed);
        const QString table = m_dir.filePath(QStringLiteral("table.txt"));
        const QString cir = m_dir.filePath(QStringLiteral("built.cir"));
        QFile file(cir);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write the netlist");
        file.write(SParameterNetlist(*formats::SpiceNetlist(built, filter::Series::Calculated, sweep.fromHz,
                                                             sweep.toHz),
                                     table));
        file.close();
        QProcess run;
        run.start(QStringLiteral("ngspice"), {QStringLiteral("-b"), cir});
        if (!run.waitForFinished(60000) || run.exitCode() != 0)
            qFatal("ngspice failed: %s", run.readAllStandardError().constData());
        QFile printed(table);
        if (!printed.open(QIODevice::ReadOnly))
            qFatal("ngspice wrote no table");
        const auto read = formats::ParseTouchstone(NoisyTouchstone(printed.readAll(), 7), 2);
        if (!read.measurement)
            qFatal("%s", qPrintable(read.error));
        return {read.measurement->referenceOhms, read.measurement->hz, read.measurement->s21,
                read.measurement->s11};
    }

  private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("ngspice")).isEmpty())
            QSKIP("ngspice is not installed");
        QVERIFY(m_dir.isValid());
    }

    void partsOffNamed_data()
    {
        QTest::addColumn<filter::DesignRequest>("request");
        QTest::addColumn<QList<double>>("factors"); // each part's, as built
        filter::DesignRequest cheb;
        cheb.response = filter::ResponseType::Chebyshev;
        cheb.rippleDb = 0.5;
        cheb.n = 5;
        cheb.cutoff = 10;
        cheb.unit = 0;
        QTest::newRow("Chebyshev low-pass, two parts off") << cheb << QList<double>{1, 1.12, 1, 0.91, 1};
        QTest::newRow("Chebyshev low-pass as designed") << cheb << QList<double>{1, 1, 1, 1, 1};
        filter::DesignRequest band;
        band.type = filter::FilterType::BandPass;
        band.n = 3;
        band.lowerHz = 9e6;
        band.upperHz = 11e6;
        QTest::newRow("Butterworth band-pass, two parts off") << band << QList<double>{1, 1, 0.91, 1, 1, 1.12};
        filter::DesignRequest high = cheb;
        high.type = filter::FilterType::HighPass;
        high.n = 4;
        high.rippleDb = 0.1;
        QTest::newRow("Chebyshev high-pass into its own load") << high << QList<double>{1.12, 1, 1, 0.91};
    }
    void partsOffNamed()
    {
        QFETCH(filter::DesignRequest, request);
        QFETCH(QList<double>, factors);
        const filter::Design designed = made(request);
        QCOMPARE(designed.partCount(), int(factors.size()));
        std::vector<double> values;
        for (int k = 1; k <= designed.partCount(); ++k)
            values.push_back(designed.value(int16_t(k)) * factors[k - 1]);
        const filter::MeasuredResponse measured = Measure(*designed.withValues(values), designed);

        filter::DiagnosisOptions options; // 5 % for both kinds
        const auto outcome = filter::Diagnose(designed, measured, options);
        QVERIFY2(outcome.diagnosis, qPrintable(outcome.error));
        const filter::Diagnosis &d = *outcome.diagnosis;
        QCOMPARE(int(d.parts.size()), designed.partCount());
        for (const filter::FittedPart &p : d.parts) {
            const double truth = values[size_t(p.part - 1)];
            const bool moved = factors[p.part - 1] != 1;
            QVERIFY2(p.outsideTolerance == moved, qPrintable(QStringLiteral("part %1: %2 %").arg(p.part).arg(p.deviationPercent)));
            QVERIFY2(std::abs(p.fitted / truth - 1) < (moved ? 0.01 : 0.05),
                     qPrintable(QStringLiteral("part %1: fitted %2, built %3").arg(p.part).arg(p.fitted).arg(truth)));
            QCOMPARE(p.design, designed.value(int16_t(p.part)));
            QVERIFY(!p.atLimit);
        }
        QVERIFY2(d.residualDb < 0.2, qPrintable(QString::number(d.residualDb)));
    }

    // Lossy parts built, an ideal design asked: the quality factors are found and no part is
    // blamed for their loss.
    void qualityFactorsFitted()
    {
        filter::DesignRequest r;
        r.response = filter::ResponseType::Chebyshev;
        r.rippleDb = 0.5;
        r.n = 5;
        r.cutoff = 10;
        r.unit = 0;
        const filter::Design designed = made(r);
        r.qInductor = 80;
        r.qCapacitor = 300;
        filter::DiagnosisOptions options;
        options.fitQ = true;
        const auto outcome = filter::Diagnose(designed, Measure(made(r), designed), options);
        QVERIFY2(outcome.diagnosis, qPrintable(outcome.error));
        const filter::Diagnosis &d = *outcome.diagnosis;
        QVERIFY2(std::abs(d.qInductor / 80 - 1) < 0.05, qPrintable(QString::number(d.qInductor)));
        QVERIFY2(std::abs(d.qCapacitor / 300 - 1) < 0.25, qPrintable(QString::number(d.qCapacitor)));
        for (const filter::FittedPart &p : d.parts)
            QVERIFY2(std::abs(p.deviationPercent) < 1, qPrintable(QString::number(p.deviationPercent)));
    }

    void refusals()
    {
        const filter::Design d = made(filter::DesignRequest{});
        filter::MeasuredResponse few{50, {1e3, 2e3}, {1, 1}, {}};
        QCOMPARE(filter::Diagnose(d, few, {}).error,
                 QStringLiteral("Слишком мало точек измерения выше 0 Гц с потерями меньше 70 дБ: 2, а нужно "
                                "не меньше 6"));
        filter::MeasuredResponse uneven{50, {1e3, 2e3}, {1}, {}};
        QCOMPARE(filter::Diagnose(d, uneven, {}).error,
                 QStringLiteral("Измерение неполное: не на каждой частоте есть S-параметры"));
    }
};

QTEST_GUILESS_MAIN(tst_Diagnosis)
#include "tst_diagnosis.moc"
