#pragma once
// The response verb's output: the grid cut into stretches that worker threads compute, one
// per core, and the document written stretch by stretch in order, so that neither the time
// nor the memory waits on the whole grid.
#include "filter/design.h"
#include "formats/responseformats.h"

#include <QString>
#include <optional>
#include <vector>

namespace cli
{

// Writes the document to path, or to standard output when path is empty, through the one safe
// write path: on failure the old file stays and the message says why. While it runs, standard
// error shows how far it got when it is a terminal (and the document does not go to that
// terminal too); elsewhere it stays silent.
std::optional<QString> WriteResponse(const filter::Design &d, formats::ResponseFormat format,
                                     const std::vector<double> &hz, const QString &path);

} // namespace cli
