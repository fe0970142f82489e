#pragma once
// Shared by the core's tests: comparing with a value written to a given number of digits,
// running one test class under a decimal-comma and under a decimal-point locale, and a
// designed ladder at R = 50 ohms and 15 kHz.
#include "designbuilder.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

namespace testsupport
{

// True when actual, written to as many digits as the text "given" has, reads "given":
// |actual - given| <= half a unit of its last digit. "0.6180" allows 5e-5, "2.387e-7" 5e-11.
inline bool agreesTo(double actual, const QString &given)
{
    const QString lower = given.toLower();
    const int e = lower.indexOf(u'e');
    const QString mantissa = e < 0 ? lower : lower.left(e);
    const int exponent = e < 0 ? 0 : lower.mid(e + 1).toInt();
    const int point = mantissa.indexOf(u'.');
    const int decimals = point < 0 ? 0 : int(mantissa.size() - point - 1);
    const double unit = std::pow(10.0, exponent - decimals);
    return std::fabs(actual - QLocale::c().toDouble(given)) <= 0.5 * unit * (1 + 1e-9);
}

// A point-locale text in the current default locale: its decimal point becomes the locale's.
inline QString localised(QString pointText)
{
    return pointText.replace(u'.', QLocale().decimalPoint());
}

// The locales every text test runs under.
inline QList<QLocale> testLocales()
{
    return {QLocale(QLocale::Russian, QLocale::Russia), QLocale(QLocale::English, QLocale::UnitedStates)};
}

// Runs the test object once per locale, each time with that locale as the default, in a
// private settings and temporary folder.
template <class Test> int runUnderEachLocale(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir temp;
    qputenv("TMPDIR", temp.path().toLocal8Bit());
    int status = 0;
    for (const QLocale &locale : testLocales()) {
        QLocale::setDefault(locale);
        qInfo("locale %s", qPrintable(locale.name()));
        Test test;
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}

// A designed ladder at R = 50 ohms and 15 kHz.
inline Ladder makeLadder(int16_t n, bool butterworth, bool lowPass, bool inductorFirst, float ripple = 1)
{
    return calculateLadder(inputs(lowPass, butterworth, inductorFirst, n, ripple, 15, 1, 50));
}

} // namespace testsupport
