#pragma once
// The command line's own formats of a design: pure writers, one entry point each, one layout
// for every design: its parts, its branches with their kind, arm and values, and the figures
// of its response (band, stop-band edge, zeros, losses, warnings).
#include "filter/design.h"
#include "filter/eseries.h"

#include <QByteArray>
#include <QStringList>
#include <optional>

namespace formats
{

// One line per branch: its parts as the values window writes them, "L1 = 530.5 µH" (the
// series' values when one is chosen), and its arm; then the load resistance and the notes
// (DesignNotes). UTF-8, the current locale's decimal separator.
QByteArray TextFormat(const filter::Design &d, filter::Series s);

// Inputs, elements and branches with numbers as numbers (the shortest text that reads back as
// the same double): each element's name, kind, connection, value and the window's text, and
// with a series also its standard value and text; each branch's kind, arm, parts and losses.
QByteArray JsonFormat(const filter::Design &d, filter::Series s);

// A header line, then one line per resistor and part from input to output, "." as the
// decimal separator; with a series, one more column of standard values, then the branch.
QByteArray CsvFormat(const filter::Design &d, filter::Series s);

// One branch as the exports name it: "L2, C2 (последовательный контур)", the names counted per
// kind along the ladder; and its kind and arm as the JSON and CSV write them.
struct BranchNames {
    QString inductor, capacitor; // empty when the branch has none
    QString caption;             // "L1", "C2" or "L2, C2 (последовательный контур)"
};
std::vector<BranchNames> NamesOfBranches(const filter::Design &d);
const char *PartKey(filter::Part p); // "inductor", "capacitor", "seriesLC", "parallelLC"
const char *ArmKey(filter::Arm a);   // "series", "shunt"
// Russian names of the types and responses, for the headers that people read.
QString TypeName(filter::FilterType t);
QString ResponseName(filter::ResponseType r);
QString BandText(const filter::DesignInfo &info);
// The lines people read after the parts of a design: type, response and band; the stop band
// and zeros; the parts' Q and the loss it adds; the warnings.
QStringList DesignNotes(const filter::Design &d); // "Fср = 10 МГц, полоса 9,5…10,5 МГц" or "Fгр = 15 кГц"

} // namespace formats
