#pragma once
// Version 1 Touchstone files (.s1p, .s2p) as network analysers write them, read strictly: a
// file is taken whole or refused with the line at fault, so nothing half-read reaches a plot
// or a fit.
#include <QByteArrayView>
#include <QString>
#include <complex>
#include <optional>
#include <vector>

namespace formats
{

struct Measurement {
    int ports = 0; // 1 or 2
    double referenceOhms = 50;
    std::vector<double> hz; // rising, at least one point
    // One per frequency; s21, s12 and s22 stay empty for one port.
    std::vector<std::complex<double>> s11, s21, s12, s22;
};

struct TouchstoneReading {
    std::optional<Measurement> measurement;
    QString error; // why not, in the program's words, with the line number where there is one
};

// Beyond these a file is refused before it is read: a network analyser's sweep has some
// tens of thousands of points, and a fit or a plot of more would only stall the program.
constexpr qsizetype TouchstoneMaxPoints = 1000000;
constexpr qint64 TouchstoneMaxBytes = qint64(256) << 20;

// The bytes of a file of the given number of ports (1 or 2). The option line "# unit S
// RI|MA|DB R ohms" (any order, any case, each part optional: GHz, MA and 50 ohm when absent)
// comes before the data; "!" starts a comment; the numbers of a point may be broken over
// lines. For two ports a frequency not above the one before begins the noise data, which is
// left out. Version 2 keywords are refused.
TouchstoneReading ParseTouchstone(QByteArrayView bytes, int ports);

// The file at path; the number of ports from its extension, ".s1p" or ".s2p" in any case.
TouchstoneReading ReadTouchstone(const QString &path);

} // namespace formats
