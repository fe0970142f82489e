// The HTML table and the default file name of the designs that are not classic: a row per
// part with its value and branch, the load and the parts' Q, and the name's markers.
#include "branchdesigns.h"
#include "filter/eseries.h"
#include "filter/numbers.h"
#include "filter/response.h"
#include "formats/analysiscsv.h"
#include "formats/designformats.h"
#include "formats/exportformat.h"
#include "formats/responseformats.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTest>
#include <cmath>

namespace
{

QStringList DecodedLines(const QByteArray &bytes)
{
    QString text = QStringDecoder("windows-1251")(bytes);
    text.chop(2);
    return text.split(QStringLiteral("\r\n"));
}

// "2,459 µH" read back on its own.
double ReadValue(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^([0-9]+(?:,[0-9]+)?) (p|n|µ|m|)(H|F)$"));
    const auto m = form.match(text);
    if (!m.hasMatch())
        return std::nan("");
    const double scale[] = {1e-12, 1e-9, 1e-6, 1e-3, 1};
    const int k = int(QStringLiteral("pnµm").indexOf(m.captured(2)));
    return QLocale(QLocale::Russian).toDouble(m.captured(1)) * scale[k < 0 ? 4 : k];
}

filter::Design Made(int index)
{
    return *schemetest::MadeDesign(schemetest::BranchDesigns()[size_t(index)].request);
}

} // namespace

class tst_BranchFormats : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian)); }

    // One row per part, in ladder order: its name, the core's value, its branch and arm; the
    // load's line and, for lossy parts, the line of their Q.
    void htmlRowsHoldTheCoreValues_data()
    {
        QTest::addColumn<int>("index");
        const auto all = schemetest::BranchDesigns();
        for (size_t i = 0; i < all.size(); ++i)
            QTest::newRow(all[i].name) << int(i);
    }
    void htmlRowsHoldTheCoreValues()
    {
        QFETCH(int, index);
        const filter::Design d = Made(index);
        const QStringList lines = DecodedLines(formats::HtmlTable(d, filter::Series::Calculated));
        const int table = int(lines.indexOf(QStringLiteral("<table border=\"0\">")));
        QVERIFY(table > 0);
        const QStringList head = lines.mid(0, table);
        QVERIFY(head.contains(QStringLiteral("Rвых=") +
                              filter::NumberText(filter::RoundDecimals(d.loadOhms(), 2)) +
                              QStringLiteral(" Ом.<br><br>")));
        const bool lossy = d.info().qInductor > 0;
        QCOMPARE(head.filter(QStringLiteral("Добротность: индуктивностей ") +
                             filter::NumberText(d.info().qInductor))
                     .size(),
                 lossy ? 1 : 0);

        int row = table + 1, inductors = 0, capacitors = 0;
        for (const filter::Branch &b : d.branches()) {
            const QString arm = b.arm == filter::Arm::Series ? QStringLiteral(", продольная ветвь")
                                                             : QStringLiteral(", поперечная ветвь");
            const QString kind =
                b.part == filter::Part::SeriesLC ? QStringLiteral(" (последовательный контур)")
                : b.part == filter::Part::ParallelLC ? QStringLiteral(" (параллельный контур)")
                                                     : QString();
            const QString l = QStringLiteral("L%1").arg(inductors + 1);
            const QString c = QStringLiteral("C%1").arg(capacitors + 1);
            QString caption = b.hasL() ? l : c;
            if (b.hasL() && b.hasC())
                caption = l + QStringLiteral(", ") + c;
            const auto expectRow = [&](const QString &name, double value) {
                QCOMPARE(lines[row], QStringLiteral("<tr>"));
                QCOMPARE(lines[row + 1], QStringLiteral("<td>") + name + QStringLiteral(" =</td>"));
                const QString cell = lines[row + 2];
                QVERIFY2(std::fabs(ReadValue(cell.mid(4, cell.size() - 9)) / value - 1) < 5e-4,
                         qPrintable(cell));
                QCOMPARE(lines[row + 3],
                         QStringLiteral("<td>") + caption + kind + arm + QStringLiteral("</td>"));
                QCOMPARE(lines[row + 4], QStringLiteral("</tr>"));
                row += 5;
            };
            if (b.hasL()) {
                ++inductors;
                expectRow(l, b.l);
            }
            if (b.hasC()) {
                ++capacitors;
                expectRow(c, b.c);
            }
        }
        QCOMPARE(lines.mid(row), QStringList({QStringLiteral("</table>"), QStringLiteral("</Body></HTML>")}));
    }

    // Band and response in the name, a band by its centre and width, the series at the end;
    // a classic design's name as it always was, whatever the series.
    void defaultNames_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("series");
        QTest::addColumn<QString>("name");
        const int calculated = int(filter::Series::Calculated);
        QTest::newRow("band-pass") << 0 << calculated << "ПФ_Bat_5_10MHz_2MHz_50om";
        QTest::newRow("band-pass E24") << 0 << int(filter::Series::E24) << "ПФ_Bat_5_10MHz_2MHz_50om_E24";
        QTest::newRow("band-stop Chebyshev") << 1 << calculated << "РФ_Ch0.5_4_10MHz_2MHz_50om";
        QTest::newRow("elliptic") << 2 << calculated << "N_Элл0.5_7_15kHz_50om";
        QTest::newRow("elliptic high-pass E6") << 4 << int(filter::Series::E6) << "V_Элл0.5_7_15kHz_50om_E6";
        QTest::newRow("Bessel") << 5 << calculated << "N_Бес_4_15kHz_50om";
        QTest::newRow("lossy Butterworth") << 6 << calculated << "N_Bat_5_15kHz_50om";
        QTest::newRow("classic, E24") << -1 << int(filter::Series::E24) << "N_Bat_3_15kHz_50om";
    }
    void defaultNames()
    {
        QFETCH(int, index);
        QFETCH(int, series);
        QFETCH(QString, name);
        const filter::Design d = index < 0 ? *filter::MakeDesign({}).design : Made(index);
        QCOMPARE(d.classic(), index < 0);
        QCOMPARE(formats::DefaultName(d, filter::Series(series)), name);
    }

    // The response as the dialog's options spell it, in the notes and the analysis tables.
    void responseSpelledAsInTheDialog_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("response");
        QTest::newRow("Butterworth") << 0 << "Полосовой фильтр" << "Батерворта";
        QTest::newRow("Chebyshev") << 1 << "Режекторный фильтр" << "Чебышева";
        QTest::newRow("Bessel") << 5 << "ФНЧ" << "Бесселя";
        QTest::newRow("elliptic") << 2 << "ФНЧ" << "эллиптический (Кауэра)";
    }
    void responseSpelledAsInTheDialog()
    {
        QFETCH(int, index);
        QFETCH(QString, type);
        QFETCH(QString, response);
        const filter::Design d = Made(index);
        const QString notes = formats::DesignNotes(d)[0];
        QVERIFY2(notes.startsWith(type + u' ' + response + QStringLiteral(", порядок ")), qPrintable(notes));
        const QStringList csv = formats::DesignLines(d, filter::Series::Calculated);
        QVERIFY2(csv.contains(QStringLiteral("Характеристика = ") + response), qPrintable(csv.join(u'|')));
    }

    // At 0 Hz a capacitor is open and an inductor a short: S-parameters of that resistive
    // network, the limit of those just above 0 Hz.
    void sParametersAtZeroHertz_data()
    {
        QTest::addColumn<filter::DesignRequest>("request");
        filter::DesignRequest lowPass; // Butterworth N = 3, inductor first: a straight wire
        QTest::newRow("low-pass") << lowPass;
        filter::DesignRequest highPass;
        highPass.type = filter::FilterType::HighPass; // a series capacitor: open
        QTest::newRow("high-pass") << highPass;
        QTest::newRow("band-pass") << schemetest::BranchDesigns()[0].request;
        QTest::newRow("band-stop") << schemetest::BranchDesigns()[1].request;
        filter::DesignRequest lossy = lowPass;
        lossy.qInductor = 20; // resistors in series with the coils
        lossy.qCapacitor = 50;
        QTest::newRow("lossy low-pass") << lossy;
        filter::DesignRequest load = lowPass;
        load.loadOhms = 150;
        QTest::newRow("into 150 ohms") << load;
    }
    void sParametersAtZeroHertz()
    {
        QFETCH(filter::DesignRequest, request);
        const filter::DesignPtr d = schemetest::MadeDesign(request);
        const double z0 = d->sourceOhms();
        const filter::SParameters dc = filter::LadderSParameters(*d, 0, z0);
        const filter::SParameters near = filter::LadderSParameters(*d, 1e-4, z0);
        for (const auto &[at0, atNear] : {std::pair{dc.s11, near.s11}, std::pair{dc.s21, near.s21},
                                          std::pair{dc.s12, near.s12}, std::pair{dc.s22, near.s22}}) {
            QVERIFY2(std::isfinite(at0.real()) && std::isfinite(at0.imag()), "not finite");
            QVERIFY2(std::abs(at0 - atNear) < 1e-6, qPrintable(QStringLiteral("%1%2i against %3%4i")
                                                                   .arg(at0.real())
                                                                   .arg(at0.imag(), 0, 'g', 6, u'+')
                                                                   .arg(atNear.real())
                                                                   .arg(atNear.imag())));
        }
        // no power made inside the ladder
        QVERIFY(std::norm(dc.s11) + std::norm(dc.s21) <= 1 + 1e-12);
    }

    // Deep in a long ladder's stop band the chain matrix grows past the double range: the
    // match stays total, the transmission is the response's, and both ways alike.
    void sParametersDeepInTheStopBand()
    {
        filter::DesignRequest r;
        r.n = 64;
        r.cutoff = 1;
        r.unit = 1;
        const filter::DesignPtr d = schemetest::MadeDesign(r);
        const double hz = 1e6;
        const filter::SParameters s = filter::LadderSParameters(*d, hz, d->sourceOhms());
        QVERIFY2(std::fabs(std::abs(s.s11) - 1) < 1e-12, qPrintable(QString::number(std::abs(s.s11))));
        QCOMPARE(s.s12, s.s21);
        const double lossDb = filter::ComputeResponse(*d, {hz}).lossDb[0];
        QVERIFY(lossDb > 3000);
        QVERIFY2(
            std::fabs(-20 * std::log10(std::abs(s.s21)) - lossDb) < 1e-6,
            qPrintable(
                QStringLiteral("%1 dB against %2 dB").arg(-20 * std::log10(std::abs(s.s21))).arg(lossDb)));
    }

    // The CSV of a design drawn by its branches says each part's branch (a parallel and a
    // series resonator sit in the same arm) and lists the loss resistors after their parts.
    void csvNamesBranchesAndLosses()
    {
        filter::DesignRequest r = schemetest::BranchDesigns()[1].request; // band-stop Chebyshev N=4
        r.qInductor = 40;
        r.qCapacitor = 400;
        const filter::DesignPtr d = schemetest::MadeDesign(r);
        const QList<QByteArray> lines = formats::CsvFormat(*d, filter::Series::Calculated).split('\n');
        QCOMPARE(lines[0], QByteArray("name,kind,connection,branch,value"));
        QCOMPARE(lines[1], QByteArray("Rs,resistor,source,,50"));
        int row = 2;
        for (const filter::Branch &b : d->branches()) {
            const QByteArray branch = formats::PartKey(b.part);
            const QByteArray arm = formats::ArmKey(b.arm);
            const QList<QByteArray> l = lines[row++].split(',');
            QCOMPARE(l.mid(1, 3), (QList<QByteArray>{"inductor", arm, branch}));
            QCOMPARE(l[4].toDouble(), b.l);
            const QList<QByteArray> rl = lines[row++].split(',');
            QCOMPARE(rl.mid(0, 4), (QList<QByteArray>{"r" + l[0], "resistor", "inductor", branch}));
            QCOMPARE(rl[4].toDouble(), b.rL);
            const QList<QByteArray> c = lines[row++].split(',');
            QCOMPARE(c.mid(1, 3), (QList<QByteArray>{"capacitor", arm, branch}));
            QCOMPARE(c[4].toDouble(), b.c);
            const QList<QByteArray> rc = lines[row++].split(',');
            QCOMPARE(rc.mid(0, 4), (QList<QByteArray>{"R" + c[0], "resistor", "capacitor", branch}));
            QCOMPARE(rc[4].toDouble(), 1 / b.gC);
        }
        QVERIFY(lines[row].startsWith("RL,resistor,load,,"));
        QCOMPARE(lines.size(), row + 2); // and the final newline
    }

    // With a standard series the lossy parts are the standard ones: the same Q on their own
    // values, in the notes of the text and the table and in the JSON beside the calculated.
    void lossFiguresOfTheShownParts()
    {
        filter::DesignRequest r;
        r.cutoff = 1;
        r.unit = 0; // MHz
        r.qInductor = 50;
        r.qCapacitor = 100;
        const filter::DesignPtr d = schemetest::MadeDesign(r);
        const filter::Design e6 = *filter::StandardDesign(*d, filter::Series::E6);
        QVERIFY(std::fabs(e6.info().referenceLossDb - d->info().referenceLossDb) > 0.01);
        const QString e6Notes =
            formats::DesignNotes(e6).filter(QStringLiteral("Добротность")).join(QString());
        QVERIFY(!e6Notes.isEmpty());
        QVERIFY(QString::fromUtf8(formats::TextFormat(*d, filter::Series::E6)).contains(e6Notes));
        const QByteArray html = formats::HtmlTable(*d, filter::Series::E6);
        QVERIFY(
            QStringDecoder("windows-1251").decode(html).operator QString().contains(e6Notes.toHtmlEscaped()));
        const QJsonObject json =
            QJsonDocument::fromJson(formats::JsonFormat(*d, 0, filter::Series::E6)).object();
        const QJsonObject first = json.value(QStringLiteral("branches")).toArray().at(0).toObject();
        const double w = 2 * filter::Pi * 1e6;
        QCOMPARE(first.value(QStringLiteral("inductorLossOhms")).toDouble(), d->branches()[0].rL);
        QVERIFY(std::fabs(first.value(QStringLiteral("standardInductorLossOhms")).toDouble() -
                          w * e6.branches()[0].l / 50) < 1e-12);
        QCOMPARE(json.value(QStringLiteral("inputs"))
                     .toObject()
                     .value(QStringLiteral("standardReferenceLossDb"))
                     .toDouble(),
                 e6.info().referenceLossDb);
    }

    // Inductors so lossy that nothing passes: the notes say the loss is infinite in words a
    // reader knows, in every locale.
    void infiniteLossInTheNotes()
    {
        filter::DesignRequest r;
        r.qInductor = 1e-290; // a loss resistor of 5e291 ohms, within what the designs take
        const filter::DesignPtr d = schemetest::MadeDesign(r);
        QVERIFY(std::isinf(d->info().referenceLossDb));
        const QStringList q = formats::DesignNotes(*d).filter(QStringLiteral("Добротность"));
        QCOMPARE(q.size(), 1);
        QVERIFY2(q[0].endsWith(QStringLiteral("затухание там ∞ дБ, из него потери ∞ дБ")), qPrintable(q[0]));
    }

    // Texts typed in the dialog stand in the name as typed; a band names its width in the
    // unit that suits it.
    void defaultNameTexts()
    {
        const filter::Design elliptic = Made(2).withTexts({"0,50", "7", "15,0", "075"});
        QCOMPARE(formats::DefaultName(elliptic), QStringLiteral("N_Элл0.50_7_15.0kHz_075om"));
        filter::DesignRequest narrow = schemetest::BranchDesigns()[0].request;
        narrow.centerHz = 455e3;
        narrow.bandwidthHz = 10e3;
        QCOMPARE(formats::DefaultName(*schemetest::MadeDesign(narrow)),
                 QStringLiteral("ПФ_Bat_5_455kHz_10kHz_50om"));
        // a lossy classic ladder names the ripple asked for, not its single-precision twin
        filter::DesignRequest lossy;
        lossy.response = filter::ResponseType::Chebyshev;
        lossy.rippleDb = 0.1;
        lossy.qInductor = 100;
        const filter::Design lossyDesign = *schemetest::MadeDesign(lossy);
        QCOMPARE(formats::DefaultName(lossyDesign), QStringLiteral("N_Ch0.1_3_15kHz_50om"));
        QCOMPARE(lossyDesign.info().rippleDb, 0.1);
    }
};

QTEST_GUILESS_MAIN(tst_BranchFormats)
#include "tst_branchformats.moc"
