// The layout of a design drawn by its branches: the cells a view shows, found by bisection,
// the room a shunt branch's labels take, and the loss resistors' value text.
#include "filter/branch.h"
#include "scheme/branchlayout.h"

#include <QLocale>
#include <QTest>

namespace
{

filter::Branch Series(filter::Part p)
{
    filter::Branch b;
    b.arm = filter::Arm::Series;
    b.part = p;
    b.l = p == filter::Part::C ? 0 : 1e-6;
    b.c = p == filter::Part::L ? 0 : 1e-9;
    return b;
}

filter::Branch Shunt(filter::Part p)
{
    filter::Branch b = Series(p);
    b.arm = filter::Arm::Shunt;
    return b;
}

const auto TwoLines = [](int) { return 2; };

} // namespace

class tst_BranchLayout : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian)); }

    // Whatever the view, the range holds every cell that reaches into it and none beyond.
    void visibleCellsAreTheOnesInTheView()
    {
        filter::Branches branches;
        for (int k = 0; k < 200; ++k)
            branches.push_back(k % 2 ? Shunt(filter::Part::ParallelLC) : Series(filter::Part::SeriesLC));
        const scheme::BranchLadder ladder = scheme::LayBranches(branches, TwoLines, 45, 8.25f);
        for (double left = 0; left < ladder.end; left += 37) {
            const double right = left + 500;
            const auto [first, last] = scheme::VisibleCells(ladder, left, right);
            for (size_t k = 0; k < ladder.cells.size(); ++k) {
                const scheme::BranchCell &c = ladder.cells[k];
                const bool seen = c.x + c.reach >= left && c.x <= right;
                if (seen)
                    QVERIFY(k >= first && k < last);
                if (k >= first && k < last)
                    QVERIFY(c.x <= right);
            }
            QVERIFY(last - first < 20); // one view, not the ladder
        }
    }

    // Lone parts keep the classic widths; a shunt branch whose labels would run into the
    // next shunt branch gets room of its own; a shunt end gets its port.
    void cellsAndPorts()
    {
        const filter::Branches branches = {Shunt(filter::Part::C), Series(filter::Part::L),
                                           Shunt(filter::Part::SeriesLC), Shunt(filter::Part::C),
                                           Series(filter::Part::C)};
        const scheme::BranchLadder l = scheme::LayBranches(branches, TwoLines, 40, 8.25f);
        QVERIFY(l.leftPort);
        QCOMPARE(l.cells[0].x, 35);
        QCOMPARE(l.cells[0].advance, 0);
        QCOMPARE(l.cells[1].width, 60);
        QCOMPARE(l.cells[2].x, 95);
        QVERIFY(l.cells[2].advance >= l.cells[2].labelX - l.cells[2].x + 40); // before the next shunt
        QCOMPARE(l.cells[4].width, 61);
        QCOMPARE(l.rightPortX, -1);
        QCOMPARE(l.railHeight, 61);
        const scheme::BranchLadder tall = scheme::LayBranches(
            branches, [](int) { return 6; }, 40, 8.25f);
        QVERIFY(tall.railHeight >= 15 + 6 * 14.25);
        QVERIFY(tall.aboveRail >= 5 + 6 * 14.25);
    }

    void ohmsText_data()
    {
        QTest::addColumn<double>("ohms");
        QTest::addColumn<QString>("text");
        QTest::newRow("milliohms") << 0.05396 << "53,96 мОм";
        QTest::newRow("ohms") << 1.1234 << "1,123 Ом";
        QTest::newRow("kiloohms") << 21874.0 << "21,87 кОм";
        QTest::newRow("round") << 1e5 << "100 кОм";
        QTest::newRow("megaohms") << 2e6 << "2 МОм";
    }
    void ohmsText()
    {
        QFETCH(double, ohms);
        QFETCH(QString, text);
        QCOMPARE(scheme::OhmsText(ohms), text);
    }
};

QTEST_GUILESS_MAIN(tst_BranchLayout)
#include "tst_branchlayout.moc"
