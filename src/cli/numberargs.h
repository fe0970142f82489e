#pragma once
// The numbers and frequencies of the command line, read the same under every locale: a
// point or a comma as the decimal separator, a unit after a frequency.
#include <QString>

#include <cstdint>
#include <optional>

namespace cli
{

// A number with "." or "," as the decimal separator whatever the locale, optional sign and
// exponent; no group separators, nothing else around but blanks. Nothing for anything else,
// and for a comma before three digits after one to three others ("1,000"), which may be a
// group separator.
std::optional<double> DecimalNumber(const QString &text);

struct Frequency {
    double value = 0; // in the unit below
    int16_t unit = 0;
    double hz = 0;
};

// "15kHz", "1.2GHz", "10 mhz": above 0 and finite in hertz; the value in the dialog's unit
// (0 MHz, 1 kHz, 2 Hz) as well.
std::optional<Frequency> FrequencyOf(const QString &text);

// The start of a sweep: a frequency, or 0 with or without a unit ("0", "0Hz", "0 kHz").
std::optional<Frequency> StartFrequencyOf(const QString &text);

// A frequency with its unit ("15kHz", "1,2 GHz") in hertz: above 0 and finite.
std::optional<double> FrequencyHz(const QString &text);

} // namespace cli
