#pragma once
// The design command's options: parsed and checked with the main dialog's rules, before
// anything is calculated or written.
#include "filter/eseries.h"
#include "filter/ladder.h"
#include "filter/synthesis.h"
#include "formats/exportformat.h"
#include "numberargs.h"

#include <QString>
#include <QStringList>
#include <variant>

namespace cli
{

enum class Format { Text, Json, Csv, Html, Spice, Touchstone };
enum class Verb { Design, Response };

struct Request {
    Verb verb = Verb::Design;
    filter::DesignInputs inputs; // the first element already forced for Chebyshev
    // Every design; classic when the inputs alone say it (low or high, Butterworth or
    // Chebyshev, no load, ideal parts), which keeps the classic bytes.
    filter::DesignRequest general;
    bool classic = true;
    bool firstGiven = false; // --first was given: a design that starts otherwise is refused
    // response: the frequencies, 0 and 0 for the automatic range
    double fromHz = 0, toHz = 0;
    int points = 1000;
    bool logarithmic = false;
    double ripple = 1; // as given; inputs.ripple is its single-precision form
    filter::Series series = filter::Series::Calculated;
    Format format = Format::Text;
    QString outputPath; // empty: standard output
};

struct HelpRequest {
};

// One line, in Russian, naming the option at fault.
struct UsageError {
    QString message;
};

using Parsed = std::variant<Request, HelpRequest, UsageError>;

// args: what follows "design" on the command line. The defaults are the program's first-start
// inputs: low-pass Butterworth, inductor first, N = 3, 15 kHz, 50 ohms, ripple 1 dB.
Parsed ParseDesignOptions(const QStringList &args, Verb verb = Verb::Design);

// The main dialog's texts for the same inputs, as a user of the current locale would type them.
formats::DesignTexts TextsOf(const Request &r);

// The most frequencies the response command computes.
constexpr int MaxPoints = 1000000;

} // namespace cli
