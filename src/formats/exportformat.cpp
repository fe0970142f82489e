/*
 * Builds the default file names of a design and its HTML parameter table, and converts a 24-bit
 * BMP into a 1-bit one. A classic design (d.classic()) goes through DesignTexts, the dialog's
 * texts, and uses the older table layout. Any other design goes through GeneralName and
 * generalHtml, which read the design's info, branches and notes. Both HTML paths end in
 * Windows-1251 text with CR LF after every line. The BMP conversion accepts only the one 24-bit
 * layout it checks, and writes a 62-byte header with a two-entry palette in front of rows packed
 * one bit per pixel.
 */
#include "exportformat.h"

#include "designformats.h"
#include "filter/numbers.h"
#include "filter/valuetext.h"
#include "formats/codepage.h"

#include <QStringList>
#include <QtEndian>
#include <algorithm>
#include <cmath>

namespace formats
{

// The texts go into the name unchanged. For example, low-pass, Butterworth, order "3", cutoff
// "15", unit 1 and resistance "50" give "N_Bat_3_15kHz_50om", and a Chebyshev ripple of "0,5"
// gives "_Ch0,5". A unit index outside 0..2 leaves the unit out.
QString DefaultName(const DesignTexts &d)
{
    static const char *const units[] = {"MHz", "kHz", "Hz"};
    const QString unit = d.unitIndex >= 0 && d.unitIndex < 3 ? QLatin1String(units[d.unitIndex]) : QString();
    QString name = d.lowPass ? QStringLiteral("N") : QStringLiteral("V");
    name += d.butterworth ? QStringLiteral("_Bat") : QStringLiteral("_Ch") + d.ripple;
    name += u'_' + d.order;
    name += u'_' + d.cutoff + unit;
    name += u'_' + d.resistance + QStringLiteral("om");
    return name;
}

DesignTexts TextsOf(const filter::Design &design)
{
    const filter::DesignInputs &in = design.inputs();
    const filter::InputTexts &typed = design.texts();
    // A typed text is used whenever it is not empty; otherwise the number is written in the
    // program's number form.
    const auto orNumber = [](const QString &text, const QString &number) {
        return text.isEmpty() ? number : text;
    };
    DesignTexts d;
    d.lowPass = in.lowPass;
    d.butterworth = in.butterworth;
    // These two flags are the negations of butterworth and inductorFirst, so the two pairs of
    // flags can never disagree.
    d.chebyshev = !in.butterworth;
    d.capacitorFirst = !in.inductorFirst;
    d.ripple = orNumber(typed.ripple, filter::NumberTextSingle(in.ripple));
    d.order = orNumber(typed.order, QString::number(in.n));
    d.cutoff = orNumber(typed.cutoff, filter::NumberText(in.f));
    d.resistance = orNumber(typed.resistance, filter::NumberText(in.r));
    d.unitIndex = in.unit;
    // This is empty when the unit index is outside the list of unit names.
    d.unitShown =
        in.unit >= 0 && in.unit < filter::UnitNames().size() ? filter::UnitNames()[in.unit] : QString();
    return d;
}

namespace
{

// "10MHz", "455kHz", "50Hz": a frequency in the Latin unit names of the file names.
QString LatinHz(double hz)
{
    // The loop picks the largest unit that |hz| reaches and stops at Hz, so anything below 1 kHz
    // stays in Hz. The value is rounded to six significant digits and read back before NumberText
    // writes it. For example, 10e6 stops at k = 0 and gives 10 MHz, and 455000 stops at k = 1 and
    // gives 455 kHz.
    const char *const units[] = {"MHz", "kHz", "Hz"};
    const double scales[] = {1e6, 1e3, 1};
    int k = 0;
    while (k < 2 && std::fabs(hz) < scales[k])
        ++k;
    return filter::NumberText(QByteArray::number(hz / scales[k], 'g', 6).toDouble()) +
           QLatin1String(units[k]);
}

QString GeneralName(const filter::Design &d, filter::Series series)
{
    const filter::DesignInfo &info = d.info();
    const DesignTexts texts = TextsOf(d);
    // The typed ripple text wins over the design's rippleDb, as in TextsOf.
    const QString ripple = d.texts().ripple.isEmpty() ? filter::NumberText(info.rippleDb) : d.texts().ripple;
    const char *const types[] = {"N", "V", "ПФ", "РФ"};
    // The prefix is taken by the filter type's integer value from the four entries of types.
    QString name = QString::fromUtf8(types[int(info.type)]);
    switch (info.response) {
    case filter::ResponseType::Butterworth:
        name += QStringLiteral("_Bat");
        break;
    case filter::ResponseType::Chebyshev:
        name += QStringLiteral("_Ch") + ripple;
        break;
    case filter::ResponseType::Bessel:
        name += QStringLiteral("_Бес");
        break;
    case filter::ResponseType::Elliptic:
        name += QStringLiteral("_Элл") + ripple;
        break;
    }
    name += u'_' + texts.order;
    // Low-pass and high-pass filters are named by their typed cutoff and unit. Band filters are
    // named by the centre and the width (upperHz − lowerHz) from the design info, both through
    // LatinHz.
    if (info.type == filter::FilterType::LowPass || info.type == filter::FilterType::HighPass) {
        static const char *const units[] = {"MHz", "kHz", "Hz"};
        const bool known = texts.unitIndex >= 0 && texts.unitIndex < 3;
        name += u'_' + texts.cutoff + (known ? QLatin1String(units[texts.unitIndex]) : QLatin1String());
    } else {
        name += u'_' + LatinHz(info.centerHz) + u'_' + LatinHz(info.upperHz - info.lowerHz);
    }
    name += u'_' + texts.resistance + QStringLiteral("om");
    // The series suffix is added only for a chosen standard series.
    if (series != filter::Series::Calculated)
        name += u'_' + filter::SeriesName(series);
    return name;
}

// The texts hold the locale's decimal comma; in a file name it would read as a separator.
QString WithDecimalPoint(QString name)
{
    // Every comma in the whole name is replaced, including commas inside typed texts.
    return name.replace(u',', u'.');
}

} // namespace

QString DefaultName(const filter::Design &d, filter::Series series)
{
    // A classic design's name keeps its texts as typed and ignores the series. Any other design
    // gets a decimal point here.
    return d.classic() ? DefaultName(TextsOf(d)) : WithDecimalPoint(GeneralName(d, series));
}

QString ExportName(const filter::Design &d, filter::Series series)
{
    // The second WithDecimalPoint changes only classic names, because any other name already has
    // its commas replaced by DefaultName.
    return WithDecimalPoint(DefaultName(d, series));
}

namespace
{

// standard: the values of the standard column, indexed as koef; none, no column.
QByteArray htmlTable(const DesignTexts &d, int16_t n, const filter::KoefArray &koef,
                     const filter::IsIndArray &isInd, const filter::KoefArray *standard)
{
    const QString title = QStringLiteral("ПАРАМЕТРЫ ЭЛЕМЕНТОВ ФИЛЬТРА");
    QStringList lines;
    lines << QStringLiteral("<HTML>") << QStringLiteral("<Title>") + title + QStringLiteral("</Title>")
          << QStringLiteral("<Body><center><h3>") + title + QStringLiteral("<br></h3></center>");
    QString kind = d.lowPass ? QStringLiteral("ФН") : QStringLiteral("ФВ");
    kind += QStringLiteral("Ч ");
    kind += d.butterworth
                ? QStringLiteral("Батерворта.")
                : QStringLiteral("Чебышева, уровень пульсаций ") + d.ripple + QStringLiteral(" дБ.");
    lines << kind + QStringLiteral("<br>Fгр=") + d.cutoff + u' ' + d.unitShown + QStringLiteral(".<br>");
    lines << QStringLiteral("Rвх=") + d.resistance + QStringLiteral(" Ом.<br>");
    // An Rвых line appears only for an even-order Chebyshev design. It reads koef[n + 1], rounded
    // to two decimals, and only when that index lies inside the array.
    if (d.chebyshev && filter::IsEven(n) && n >= 0 && size_t(n) + 1 < koef.size())
        lines << QStringLiteral("Rвых=") + filter::NumberText(filter::RoundDecimals(koef[size_t(n) + 1], 2)) +
                     QStringLiteral(" Ом.<br>");
    lines << QStringLiteral("Первый элемент - ") +
                 (d.capacitorFirst ? QStringLiteral("Ёмкость") : QStringLiteral("Индуктивность")) +
                 QStringLiteral(".<br><br>");
    lines << QStringLiteral("<table border=\"0\">");

    // This is the last index present in both arrays. Rows stop there even when n is larger, and a
    // negative or zero n gives no rows.
    const int available =
        int(std::min(koef.size() > 0 ? koef.size() - 1 : 0, isInd.size() > 0 ? isInd.size() - 1 : 0));
    const int last = std::min<int>(n, available);
    int inductors = 0, capacitors = 0;
    // Two parts share a row: odd i opens it, and even i or the last part closes it, with a spacer
    // cell of eleven non-breaking spaces after the first part of each pair. Inductors and
    // capacitors are counted separately, so alternating parts are named L1, C1, L2. With last = 3,
    // the second row holds only L2 and is closed at once.
    for (int i = 1; i <= last; ++i) {
        if (i % 2 == 1)
            lines << QStringLiteral("<tr>");
        const bool inductor = isInd[size_t(i)];
        const int count = inductor ? ++inductors : ++capacitors;
        lines << QStringLiteral("<td>%1%2 =</td>").arg(QChar(inductor ? u'L' : u'C')).arg(count);
        lines << QStringLiteral("<td>") + filter::ValueText(int16_t(i), koef, isInd) +
                     QStringLiteral("</td>");
        if (standard)
            lines << QStringLiteral("<td>") + filter::ValueText(int16_t(i), *standard, isInd) +
                         QStringLiteral("</td>");
        if (i % 2 == 0 || i == last)
            lines << QStringLiteral("</tr>");
        else
            lines << QStringLiteral("<td>") + QStringLiteral("&nbsp;").repeated(11) + QStringLiteral("</td>");
    }
    lines << QStringLiteral("</table>") << QStringLiteral("</Body></HTML>");
    // The CR LF join leaves none after the last line, so one is appended before the conversion to
    // Windows-1251.
    return ToWindows1251(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

} // namespace

QByteArray HtmlTable(const DesignTexts &d, int16_t n, const filter::KoefArray &koef,
                     const filter::IsIndArray &isInd)
{
    return htmlTable(d, n, koef, isInd, nullptr);
}

namespace
{

// Any other design: its notes above the table, then one row per part with its branch.
QByteArray generalHtml(const filter::Design &d, const filter::Design *standard)
{
    const QString title = QStringLiteral("ПАРАМЕТРЫ ЭЛЕМЕНТОВ ФИЛЬТРА");
    QStringList lines;
    lines << QStringLiteral("<HTML>") << QStringLiteral("<Title>") + title + QStringLiteral("</Title>")
          << QStringLiteral("<Body><center><h3>") + title + QStringLiteral("<br></h3></center>");
    // When a standard design is given, the notes describe it, because its values fill the last
    // column.
    for (const QString &note : formats::DesignNotes(standard ? *standard : d)) // of the parts listed last
        lines << note.toHtmlEscaped() + QStringLiteral("<br>");
    lines << QStringLiteral("Rвх=") + filter::NumberText(d.sourceOhms()) + QStringLiteral(" Ом.<br>");
    lines << QStringLiteral("Rвых=") + filter::NumberText(filter::RoundDecimals(d.loadOhms(), 2)) +
                 QStringLiteral(" Ом.<br><br>");
    lines << QStringLiteral("<table border=\"0\">");
    const auto names = formats::NamesOfBranches(d);
    // part counts from 1 upward across all branches, inductor before capacitor within a branch. It
    // indexes koef, and the standard design's koef, for each row.
    int16_t part = 1;
    for (size_t b = 0; b < names.size(); ++b) {
        const filter::Branch &branch = d.branches()[b];
        const QString where =
            names[b].caption + (branch.arm == filter::Arm::Series ? QStringLiteral(", продольная ветвь")
                                                                  : QStringLiteral(", поперечная ветвь"));
        // A branch with only one kind of part gives one row, and a series or parallel LC branch
        // gives two rows.
        for (const QString &name : {names[b].inductor, names[b].capacitor}) {
            if (name.isEmpty())
                continue;
            lines << QStringLiteral("<tr>") << QStringLiteral("<td>") + name + QStringLiteral(" =</td>");
            lines << QStringLiteral("<td>") + filter::ValueText(part, d.koef(), d.isInd()) +
                         QStringLiteral("</td>");
            if (standard)
                lines << QStringLiteral("<td>") +
                             filter::ValueText(part, standard->koef(), standard->isInd()) +
                             QStringLiteral("</td>");
            lines << QStringLiteral("<td>") + where + QStringLiteral("</td>") << QStringLiteral("</tr>");
            ++part;
        }
    }
    lines << QStringLiteral("</table>") << QStringLiteral("</Body></HTML>");
    return ToWindows1251(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

} // namespace

QByteArray HtmlTable(const filter::Design &d, filter::Series series)
{
    if (!d.classic()) {
        if (series == filter::Series::Calculated)
            return generalHtml(d, nullptr);
        // When StandardDesign gives nothing, the result is an empty QByteArray.
        const auto standard = filter::StandardDesign(d, series);
        return standard ? generalHtml(d, &*standard) : QByteArray();
    }
    const DesignTexts texts = TextsOf(d);
    if (series == filter::Series::Calculated)
        return htmlTable(texts, d.order(), d.koef(), d.isInd(), nullptr);
    // The classic standard column starts as a copy of the calculated values and replaces entries 1
    // to size − 2 with their nearest series values. Entry 0 and the last entry keep their
    // calculated values.
    filter::KoefArray standard = d.koef();
    for (size_t i = 1; i + 1 < standard.size(); ++i)
        standard[i] = filter::NearestStandard(standard[i], series);
    return htmlTable(texts, d.order(), d.koef(), d.isInd(), &standard);
}

int32_t MonoRowBytes(int32_t width)
{
    // The width in bits is rounded up to a multiple of 32 and then counted in bytes. So width 1
    // gives 4, 32 gives 4, and 33 gives 8.
    const int32_t pad = (32 - width % 32) % 32;
    return (width + pad) / 8;
}

int SourceRowPad(int32_t width, int bitCount)
{
    // At 24 bits per pixel, width 10 is 240 bits; 240 mod 32 is 16, and 16 bits make 2 bytes of
    // pad, so each row takes 32 bytes. A row already on a 32-bit boundary gives 32 / 8 = 4, which
    // is mapped to 0.
    const int64_t bits = int64_t(width) * bitCount;
    const int pad = int(std::nearbyint(double(32 - bits % 32) / 8));
    return pad == 4 ? 0 : pad;
}

namespace
{

// These read and write little-endian values at any byte offset, aligned or not. The caller keeps
// offset + sizeof(T) inside the array.
template <class T> T readLe(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<T>(bytes.constData() + offset);
}
template <class T> void writeLe(QByteArray &bytes, int offset, T value)
{
    qToLittleEndian<T>(value, bytes.data() + offset);
}

// The reason is stored only when the caller passed a place for it. The return is always empty, so
// each check can return this call directly.
std::optional<QByteArray> failed(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return std::nullopt;
}

} // namespace

std::optional<QByteArray> MonoBmpFromBmp24(const QByteArray &source, QString *error)
{
    constexpr int SourceData = 54;
    if (source.size() < SourceData || !source.startsWith("BM"))
        return failed(error, QStringLiteral("временный файл не является рисунком BMP"));
    const int32_t width = readLe<int32_t>(source, 18);
    const int32_t height = readLe<int32_t>(source, 22);
    const uint16_t bitCount = readLe<uint16_t>(source, 28);
    const uint32_t dataOffset = readLe<uint32_t>(source, 10);
    const uint32_t compression = readLe<uint32_t>(source, 30);
    // 24 bits, no colour table, bottom-up rows: the only layout the conversion reads.
    if (bitCount != 24 || dataOffset != SourceData || compression != 0 || width <= 0 || height <= 0 ||
        width > 1 << 20 || height > 1 << 20)
        return failed(error, QStringLiteral("временный рисунок не 24-битный"));
    const int64_t sourceStride = int64_t(3) * width + SourceRowPad(width, bitCount);
    // Every row, with its pad, must lie inside the source before any pixel is read.
    if (SourceData + sourceStride * height > source.size())
        return failed(error, QStringLiteral("временный рисунок неполон"));

    const int32_t rowBytes = MonoRowBytes(width);
    const int64_t imageSize = int64_t(rowBytes) * height;
    // The buffer is zero-filled, so every pixel starts as palette entry 0, black, and that entry's
    // colour bytes also stay zero.
    QByteArray target(int(MonoHeaderSize + imageSize), '\0');
    target[0] = source[0];
    target[1] = source[1];
    // These two 16-bit fields are copied from the source as they stand.
    writeLe<uint16_t>(target, 14, readLe<uint16_t>(source, 14));
    writeLe<uint16_t>(target, 26, readLe<uint16_t>(source, 26));
    writeLe<uint32_t>(target, 2, uint32_t(imageSize + MonoHeaderSize));
    writeLe<uint16_t>(target, 10, MonoHeaderSize);
    writeLe<int32_t>(target, 18, width);
    writeLe<int32_t>(target, 22, height);
    writeLe<uint16_t>(target, 28, 1);
    writeLe<uint32_t>(target, 34, uint32_t(imageSize));
    writeLe<uint16_t>(target, 38, 3780);
    writeLe<uint16_t>(target, 42, 3780);
    writeLe<uint32_t>(target, 58, 16777215); // palette entry 1 white; entry 0 stays black

    // Rows keep their order, so the result stays bottom-up. Pixel j sets bit 7 − j mod 8 of byte j
    // / 8; for example, j = 9 sets mask 0x40 in byte 1.
    for (int32_t r = 0; r < height; ++r) {
        const char *in = source.constData() + SourceData + r * sourceStride;
        char *out = target.data() + MonoHeaderSize + int64_t(r) * rowBytes;
        for (int32_t j = 0; j < width; ++j, in += 3) {
            // blue or green not zero: white; red is not read
            if (in[0] != 0 || in[1] != 0)
                out[j / 8] = char(out[j / 8] | (0x80 >> (j % 8)));
        }
    }
    return target;
}

} // namespace formats
