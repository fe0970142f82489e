#pragma once
// Designs the analysis tests share: both types and responses, odd and even N, equal and
// unequal terminations.
#include "designbuilder.h"
#include "filter/design.h"

#include <QtTest>

namespace analysistest
{

inline filter::Design make(int16_t n, bool lowPass, bool butterworth, float ripple = 1,
                           bool inductorFirst = true, double f = 15, int16_t unit = 1, double r = 50)
{
    // Chebyshev needs the series element first: the inductor for low-pass, the capacitor for high-pass
    return testsupport::makeDesign(lowPass, butterworth, butterworth ? inductorFirst : lowPass, n, ripple, f,
                                   unit, r);
}

// name, design
inline void designRows()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("lowPass");
    QTest::addColumn<bool>("butterworth");
    QTest::addColumn<float>("ripple");
    QTest::addColumn<bool>("inductorFirst");
    QTest::newRow("LP Butterworth N=5") << 5 << true << true << 1.0f << true;
    QTest::newRow("LP Butterworth N=4 C first") << 4 << true << true << 1.0f << false;
    QTest::newRow("LP Chebyshev 0.5 N=5") << 5 << true << false << 0.5f << true;
    QTest::newRow("LP Chebyshev 1 N=6 unequal") << 6 << true << false << 1.0f << true;
    QTest::newRow("HP Butterworth N=3") << 3 << false << true << 1.0f << false;
    QTest::newRow("HP Butterworth N=6 L first") << 6 << false << true << 1.0f << true;
    QTest::newRow("HP Chebyshev 0.5 N=7") << 7 << false << false << 0.5f << false;
    QTest::newRow("HP Chebyshev 2 N=4 unequal") << 4 << false << false << 2.0f << false;
}

inline filter::Design rowDesign()
{
    QFETCH(int, n);
    QFETCH(bool, lowPass);
    QFETCH(bool, butterworth);
    QFETCH(float, ripple);
    QFETCH(bool, inductorFirst);
    return make(int16_t(n), lowPass, butterworth, ripple, inductorFirst);
}

} // namespace analysistest
