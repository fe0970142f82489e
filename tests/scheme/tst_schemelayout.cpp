// Placement of the drawn ladder: widths, scroll limits, the skip and stop of the walks and
// the labels, checked against hand-worked examples.
#include "filter/ladder.h"
#include "scheme/schemelayout.h"

#include <QLocale>
#include <QTest>

using namespace scheme;

namespace
{

filter::IsIndArray kinds(int n, bool inductorFirst)
{
    filter::IsIndArray isInd(size_t(n) + 1);
    filter::ElementKinds(isInd, int16_t(n), inductorFirst);
    return isInd;
}

QString describe(const std::vector<Glyph> &glyphs)
{
    QStringList parts;
    for (const Glyph &g : glyphs) {
        static const char *names[] = {"P", "SL", "SC", "HL", "HC"};
        parts << QStringLiteral("%1%2@%3")
                     .arg(QLatin1String(names[int(g.kind)]))
                     .arg(g.element ? QString::number(g.element) : QString())
                     .arg(g.x);
    }
    return parts.join(u' ');
}

QString valueOf(int16_t i)
{
    return QStringLiteral("v%1").arg(i);
}

} // namespace

class TestSchemeLayout : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian)); }

    void schemeWidth_data()
    {
        QTest::addColumn<bool>("lowPass");
        QTest::addColumn<bool>("inductorFirst");
        QTest::addColumn<int>("n");
        QTest::addColumn<float>("width");
        QTest::newRow("low-pass L first N=10") << true << true << 10 << 370.f;
        QTest::newRow("low-pass C first N=5") << true << false << 5 << 215.f;
        QTest::newRow("high-pass C first N=5") << false << false << 5 << 203.f;
        QTest::newRow("high-pass L first N=4") << false << true << 4 << 167.f;
        QTest::newRow("low-pass L first N=1") << true << true << 1 << 80.f;
        QTest::newRow("low-pass C first N=1") << true << false << 1 << 95.f;
        QTest::newRow("low-pass L first N=40") << true << true << 40 << 1270.f;
        QTest::newRow("low-pass L first N=16383") << true << true << 16383 << 491540.f;
    }
    void schemeWidth()
    {
        QFETCH(bool, lowPass);
        QFETCH(bool, inductorFirst);
        QFETCH(int, n);
        QFETCH(float, width);
        const auto isInd = kinds(n, inductorFirst);
        QCOMPARE(SchemeWidth(MakeLadder(int16_t(n), lowPass, isInd)), width);
    }

    void orderIsBoundedByTheArrays()
    {
        const auto isInd = kinds(3, true);
        QCOMPARE(MakeLadder(10, true, isInd).n, int16_t(3));
        QCOMPARE(MakeLadder(-4, true, isInd).n, int16_t(0));
        const filter::IsIndArray empty;
        const Ladder none = MakeLadder(5, true, empty);
        QCOMPARE(none.n, int16_t(0));
        QVERIFY(VisibleGlyphs(none, {0, 300, 70}).empty());
        QVERIFY(VisibleLabels(none, {0, 300, 70}, 8.25f, valueOf).empty());
    }

    void scrollMax_data()
    {
        QTest::addColumn<float>("schemeWidth");
        QTest::addColumn<double>("scaleWidth");
        QTest::addColumn<int>("pitch");
        QTest::addColumn<int>("max");
        QTest::newRow("N=40 in 1018 pixels") << 1270.f << 1017.0 << 60 << 5;
        QTest::newRow("whole 4 stays 4") << 1257.f << 1017.0 << 60 << 4;   // 240/60 = 4, 4.5 -> 4
        QTest::newRow("whole 3 goes to 4") << 1197.f << 1017.0 << 60 << 4; // 3.5 -> 4
        QTest::newRow("whole 5 goes to 6") << 1317.f << 1017.0 << 60 << 6; // 5.5 -> 6
        QTest::newRow("fits, hidden bar: 1") << 370.f << 369.0 << 60 << 1;
    }
    void scrollMax()
    {
        QFETCH(float, schemeWidth);
        QFETCH(double, scaleWidth);
        QFETCH(int, pitch);
        QFETCH(int, max);
        QCOMPARE(int(ScrollMax(schemeWidth, scaleWidth, pitch)), max);
    }

    void scrollPositionsOfN40()
    {
        const int16_t max = ScrollMax(1270, 1017, 60);
        QList<double> lefts;
        for (int v = 0; v <= max; ++v)
            lefts << ScrollLeft(v, max, 1270, 1017, 60);
        QCOMPARE(lefts, (QList<double>{0, 60, 120, 180, 240, 253}));
        // the right edge of the last view is the schematic's right end
        QCOMPARE(lefts.last() + 1017, 1270.0);
    }

    void walks_data()
    {
        QTest::addColumn<bool>("lowPass");
        QTest::addColumn<bool>("inductorFirst");
        QTest::addColumn<int>("n");
        QTest::addColumn<double>("scaleLeft");
        QTest::addColumn<double>("scaleWidth");
        QTest::addColumn<QString>("glyphs");
        QTest::newRow("low-pass L first N=10")
            << true << true << 10 << 0.0 << 369.0
            << "SL1@10 HC2@70 SL3@70 HC4@130 SL5@130 HC6@190 SL7@190 HC8@250 SL9@250 HC10@310 P@310";
        QTest::newRow("low-pass C first N=1") << true << false << 1 << 0.0 << 94.0 << "P@10 HC1@35 P@35";
        QTest::newRow("low-pass L first N=1") << true << true << 1 << 0.0 << 79.0 << "SL1@10";
        QTest::newRow("high-pass L first N=2") << false << true << 2 << 0.0 << 300.0 << "P@10 HL1@35 SC2@35";
        QTest::newRow("low-pass L first, left 180")
            << true << true << 10 << 180.0 << 150.0
            << "SL5@130 HC6@190 SL7@190 HC8@250 SL9@250 HC10@310 P@310";
        QTest::newRow("low-pass C first, left 180")
            << true << false << 10 << 180.0 << 100.0
            << "P@10 SL4@95 HC5@155 SL6@155 HC7@215 SL8@215 HC9@275 SL10@275";
        QTest::newRow("L first, left 120: skip one")
            << true << true << 10 << 120.0 << 60.0 << "SL3@70 HC4@130 SL5@130";
        QTest::newRow("C first, left 120: b = 0 passes C1")
            << true << false << 10 << 120.0 << 60.0 << "P@10 SL2@35 HC3@95 SL4@95 HC5@155 SL6@155";
        QTest::newRow("L first, left 60: no skip")
            << true << true << 10 << 60.0 << 20.0 << "SL1@10 HC2@70 SL3@70";
        QTest::newRow("high-pass C first, left 183")
            << false << false << 10 << 183.0 << 50.0 << "SC5@132 HL6@193 SC7@193";
    }
    void walks()
    {
        QFETCH(bool, lowPass);
        QFETCH(bool, inductorFirst);
        QFETCH(int, n);
        QFETCH(double, scaleLeft);
        QFETCH(double, scaleWidth);
        QFETCH(QString, glyphs);
        const auto isInd = kinds(n, inductorFirst);
        QCOMPARE(describe(VisibleGlyphs(MakeLadder(int16_t(n), lowPass, isInd), {scaleLeft, scaleWidth, 70})),
                 glyphs);
    }

    void walkStopsPastTheRightEdge()
    {
        const auto isInd = kinds(40, true);
        const auto glyphs = VisibleGlyphs(MakeLadder(40, true, isInd), {0, 1017, 70});
        const Glyph &last = glyphs.back();
        QCOMPARE(last.kind, GlyphKind::SeriesL);
        QCOMPARE(last.x + 60, 1030);
        QCOMPARE(last.element, 33); // the capacitor at 1030 is not drawn
    }

    void farScrolledLongLadderDrawsOnlyTheView()
    {
        const auto isInd = kinds(16383, true);
        const Ladder ladder = MakeLadder(16383, true, isInd);
        const float width = SchemeWidth(ladder);
        const int16_t max = ScrollMax(width, 1017, 60);
        const double left = ScrollLeft(max, max, width, 1017, 60);
        const auto glyphs = VisibleGlyphs(ladder, {left, 1017, 70});
        QVERIFY(glyphs.size() < 45);
        QCOMPARE(glyphs.back().kind, GlyphKind::SeriesL); // odd N, L first: no end port
        QCOMPARE(glyphs.back().element, 16383);
        QCOMPARE(double(glyphs.back().x + 60 + 10), left + 1017);
        QVERIFY(glyphs.front().x + 60 >= left - 60);
    }

    void labelStarts_data()
    {
        QTest::addColumn<bool>("lowPass");
        QTest::addColumn<bool>("inductorFirst");
        QTest::addColumn<int>("railY");
        QTest::addColumn<QString>("first");
        QTest::newRow("low-pass L first") << true << true << 70 << "L1 25,105 C1 78,52";
        QTest::newRow("low-pass C first") << true << false << 70 << "C1 43,52 L1 50,105";
        QTest::newRow("high-pass L first") << false << true << 70 << "L1 43,55 C1 50,104";
        QTest::newRow("high-pass C first") << false << false << 70 << "C1 25,104 L1 79,55";
        QTest::newRow("low-pass, bar shown") << true << true << 87 << "L1 25,122 C1 78,69";
        QTest::newRow("high-pass, bar shown") << false << true << 87 << "L1 43,72 C1 50,120";
    }
    void labelStarts()
    {
        QFETCH(bool, lowPass);
        QFETCH(bool, inductorFirst);
        QFETCH(int, railY);
        QFETCH(QString, first);
        const auto isInd = kinds(4, inductorFirst);
        const auto labels =
            VisibleLabels(MakeLadder(4, lowPass, isInd), {0, 300, int16_t(railY)}, 8.25f, valueOf);
        QCOMPARE(labels.size(), size_t(8));
        QString got;
        for (int k : {0, 2})
            got += QStringLiteral("%1 %2,%3 ").arg(labels[k].text).arg(labels[k].x).arg(labels[k].y);
        QCOMPARE(got.trimmed(), first);
        // the value line hangs FS + 6 below its name
        QCOMPARE(labels[1].y, labels[0].y - 14.25);
        QCOMPARE(labels[1].text, QStringLiteral("v1"));
    }

    void labelsOfN10()
    {
        const auto isInd = kinds(10, true);
        const auto labels = VisibleLabels(MakeLadder(10, true, isInd), {0, 369, 70}, 8.25f, valueOf);
        QStringList names;
        for (size_t k = 0; k < labels.size(); k += 2)
            names << QStringLiteral("%1@%2").arg(labels[k].text).arg(labels[k].x);
        QCOMPARE(names.join(u' '),
                 QStringLiteral("L1@25 C1@78 L2@85 C2@138 L3@145 C3@198 L4@205 C4@258 L5@265 C5@318"));
        for (size_t k = 0; k < labels.size(); k += 2) {
            const bool inductor = labels[k].text.startsWith(u'L');
            QCOMPARE(labels[k].y, inductor ? 105.0 : 52.0);
            QCOMPARE(labels[k + 1].y, inductor ? 90.75 : 37.75);
            QCOMPARE(labels[k + 1].text, valueOf(int16_t(labels[k].element)));
        }
    }

    void namesCountWithinAKind()
    {
        const auto isInd = kinds(5, true);
        QStringList names;
        const auto labels = VisibleLabels(MakeLadder(5, true, isInd), {0, 400, 70}, 8.25f, valueOf);
        for (size_t k = 0; k < labels.size(); k += 2)
            names << labels[k].text;
        QCOMPARE(names, (QStringList{"L1", "C1", "L2", "C2", "L3"}));
    }

    void scrolledLabels_data()
    {
        QTest::addColumn<bool>("inductorFirst");
        QTest::addColumn<QString>("first");
        QTest::newRow("L first, left 180") << true << "L3@145 C3@198";
        QTest::newRow("C first, left 180") << false << "C2@103 L2@110";
    }
    void scrolledLabels()
    {
        QFETCH(bool, inductorFirst);
        QFETCH(QString, first);
        const auto isInd = kinds(20, inductorFirst);
        const auto labels = VisibleLabels(MakeLadder(20, true, isInd), {180, 200, 70}, 8.25f, valueOf);
        QVERIFY(labels.size() >= 4);
        QCOMPARE(QStringLiteral("%1@%2 %3@%4")
                     .arg(labels[0].text)
                     .arg(labels[0].x)
                     .arg(labels[2].text)
                     .arg(labels[2].x),
                 first);
    }

    void labelsStopWhenBothKindsArePast()
    {
        const auto isInd = kinds(40, true);
        const auto labels = VisibleLabels(MakeLadder(40, true, isInd), {0, 200, 70}, 8.25f, valueOf);
        // L3 at 145 moves xL past 200 (205); C3 at 198 is still printed, then both are past
        QCOMPARE(labels[labels.size() - 2].text, QStringLiteral("C3"));
        QCOMPARE(labels.size(), size_t(12));
    }
};

QTEST_GUILESS_MAIN(TestSchemeLayout)
#include "tst_schemelayout.moc"
