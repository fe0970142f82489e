#pragma once
// A design's response over a frequency grid as bytes: a CSV table, JSON arrays, or the
// ladder's scattering parameters as a Touchstone 1.1 file.
#include "filter/design.h"
#include "filter/response.h"
#include "filter/sparameters.h"

#include <QByteArray>
#include <complex>
#include <vector>

namespace formats
{

enum class ResponseFormat { Csv, Json, Touchstone };

// A response document cut so that it can be written while the grid is still being computed,
// stretch by stretch: a section is a run of rows, and each stretch of the grid gives one piece
// of every section. CSV and Touchstone have one section (their lines); JSON has one per array,
// so all but its first wait until the first is written.
//
// A value that is no finite number (an infinite loss or VSWR, a delay the response has not at
// a frequency) is written as the format has it: an empty CSV field, a JSON null. Touchstone
// has neither: a frequency whose S-parameters are not all finite is left out, a comment line
// in its place.
class ResponseDocument
{
  public:
    ResponseDocument(ResponseFormat format, const filter::Design &d);
    int sections() const;
    // Before the section's first row (the file's own header before section 0), after its last
    // row (the end of the file after the last section).
    QByteArray head(int section) const;
    QByteArray tail(int section) const;
    // The rows of hz, the stretch of the grid that starts at its row `first`: one piece per
    // section, "." as the decimal separator, numbers in their shortest exact form.
    std::vector<QByteArray> rows(const std::vector<double> &hz, size_t first) const;

  private:
    ResponseFormat m_format;
    const filter::Design &m_design;
};

// The whole document at once, for grids small enough to hold:
// CSV "frequency_Hz,loss_dB,return_loss_dB,vswr,phase_deg,group_delay_s", then one line per
// frequency; JSON an object of arrays (frequencyHz, groupDelayS, lossDb, phaseDeg,
// returnLossDb, vswr).
QByteArray WholeResponse(ResponseFormat format, const filter::Design &d, const std::vector<double> &hz);

// Touchstone 1.1 ".s2p": comment lines, "# HZ S RI R <source ohms>", then per frequency
// S11 S21 S12 S22 as real and imaginary parts, the reference impedance being the source's.
QByteArray Touchstone(const filter::Design &d, const std::vector<double> &hz);

} // namespace formats
