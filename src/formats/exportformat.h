#pragma once
// The file formats of the two exports and the default file name: pure functions of the
// design texts and arrays, so that they are tested without a window.
#include "filter/design.h"
#include "filter/eseries.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace formats
{

// The main dialog's texts and choices, as they stand in its controls.
struct DesignTexts {
    bool lowPass = true;
    bool butterworth = true;
    bool chebyshev = false;
    bool capacitorFirst = false;
    QString ripple;     // txtPuls
    QString order;      // txtN
    QString cutoff;     // txtFgran
    int unitIndex = -1; // comboxK
    QString unitShown;  // the shown item of comboxK
    QString resistance; // txtR
};

// The texts of a design: as typed where the design keeps them, else its numbers written in
// the program's number form.
DesignTexts TextsOf(const filter::Design &d);

// "N_Bat_3_15kHz_50om": no extension, the texts unchanged.
QString DefaultName(const DesignTexts &d);
// A classic design's name is the one above, whatever the series. Any other design marks its
// band ("ПФ", "РФ") and response ("Бес", "Элл" with the ripple), names a band by its centre
// and width, ends with the series when one is chosen, and writes its numbers with a decimal
// point: "ПФ_Bat_5_10MHz_1MHz_50om_E24", "N_Элл0.5_7_15kHz_50om".
QString DefaultName(const filter::Design &d, filter::Series series = filter::Series::Calculated);
// The name the analysis window's files start from: the one above with a decimal point in a
// classic design's numbers too, "N_Ch0.5_5_10MHz_50om".
QString ExportName(const filter::Design &d, filter::Series series = filter::Series::Calculated);

// The parameter table: Windows-1251, CR LF after every line, no byte-order mark. n is the
// order as a whole number; elements beyond the arrays are left out.
QByteArray HtmlTable(const DesignTexts &d, int16_t n, const filter::KoefArray &koef,
                     const filter::IsIndArray &isInd);
// The table of a design. A standard series adds one cell after each value cell: the nearest
// value of the series; Calculated gives the table above, byte for byte.
QByteArray HtmlTable(const filter::Design &d, filter::Series series);

// 1-bit BMP layout.
constexpr int MonoHeaderSize = 62;
int32_t MonoRowBytes(int32_t width);
// Zero bytes after each source row of width pixels at bitCount bits per pixel.
int SourceRowPad(int32_t width, int bitCount);

// Converts a 24-bit uncompressed BMP (pixel data at byte 54) into the black-and-white
// picture: a pixel is white when its blue or green byte is not zero. Nothing, with the
// reason in *error, for a source of another kind or too short for its own header.
std::optional<QByteArray> MonoBmpFromBmp24(const QByteArray &source, QString *error);

} // namespace formats
