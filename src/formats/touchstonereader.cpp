/*
 * Reads Touchstone 1.x .s1p and .s2p files into a Measurement of frequencies and S-parameters.
 * Every refusal is returned as a Russian message rather than thrown out of the module. Parse walks
 * the bytes line by line and strips '!' comments. It reads the first '#' option line into Options
 * (frequency unit, number form, reference resistance) and feeds every data token to PointBuilder.
 * PointBuilder groups the numbers into points of one frequency plus 2·ports² values. Errors are
 * thrown as Refusal and caught only in ParseTouchstone, which also turns allocation failure into a
 * message.
 */
#include "formats/touchstonereader.h"

#include <QFile>
#include <QFileInfo>
#include <charconv>
#include <cmath>

namespace
{

using formats::Measurement;
using formats::TouchstoneReading;

// The three number forms an option line names: RI, MA and DB.
enum class Form { RealImaginary, MagnitudeAngle, DecibelAngle };

// These hold when a file has no option line, or when its option line leaves a field out.
struct Options {
    double hzPerUnit = 1e9;
    Form form = Form::MagnitudeAngle;
    double ohms = 50;
};

// Thrown anywhere inside parsing and caught only in ParseTouchstone; text is the message shown.
struct Refusal {
    QString text;
};

QString AtLine(qsizetype line, const QString &what)
{
    return QStringLiteral("Строка %1: %2").arg(line).arg(what);
}

// A token as the message shows it: short, and without bytes that would garble the message.
QString Shown(QByteArrayView token)
{
    QString out;
    // Shows at most 24 bytes, replaces anything outside printable ASCII with '?', and adds an
    // ellipsis when the token was cut.
    for (char c : token.first(std::min<qsizetype>(token.size(), 24)))
        out += c >= 0x20 && c < 0x7f ? QChar(c) : QChar(u'?');
    return token.size() > 24 ? out + QChar(0x2026) : out;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\f' || c == '\v';
}

// Splits only on spaces, tabs, form feeds and vertical tabs, and never yields an empty token.
std::vector<QByteArrayView> Tokens(QByteArrayView text)
{
    std::vector<QByteArrayView> out;
    for (qsizetype i = 0; i < text.size();) {
        while (i < text.size() && IsBlank(text[i]))
            ++i;
        const qsizetype start = i;
        while (i < text.size() && !IsBlank(text[i]))
            ++i;
        if (i > start)
            out.push_back(text.sliced(start, i - start));
    }
    return out;
}

// A plain decimal number, as every locale writes it in these files; NaN and infinities are no
// measurement.
std::optional<double> Number(QByteArrayView token)
{
    const char *first = token.data();
    const char *last = first + token.size();
    // from_chars rejects a leading '+', so one is skipped. It is kept in "+-5", which must stay
    // invalid, and in a lone "+", which from_chars then rejects.
    if (first != last && *first == '+' && last - first > 1 && first[1] != '-')
        ++first;
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    // Trailing characters such as "1.5x" fail the end != last test. Out-of-range values set error,
    // and "nan" or "inf" fail the isfinite test.
    if (error != std::errc() || end != last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double WordNumber(QByteArrayView token, qsizetype line)
{
    const auto value = Number(token);
    if (!value)
        throw Refusal{AtLine(line, QStringLiteral("«%1» — не число").arg(Shown(token)))};
    return *value;
}

Options ParseOptionLine(QByteArrayView text, qsizetype line)
{
    Options o;
    // sliced(1) drops the leading '#'.
    const std::vector<QByteArrayView> words = Tokens(text.sliced(1));
    for (size_t i = 0; i < words.size(); ++i) {
        const QByteArray w = words[i].toByteArray().toUpper();
        // A later word of the same kind overrides an earlier one: "# MHZ GHZ" ends in GHz.
        if (w == "HZ" || w == "KHZ" || w == "MHZ" || w == "GHZ")
            o.hzPerUnit = w == "HZ" ? 1 : w == "KHZ" ? 1e3 : w == "MHZ" ? 1e6 : 1e9;
        else if (w == "RI" || w == "MA" || w == "DB")
            o.form = w == "RI" ? Form::RealImaginary : w == "MA" ? Form::MagnitudeAngle : Form::DecibelAngle;
        else if (w == "Y" || w == "Z" || w == "H" || w == "G")
            throw Refusal{AtLine(line, QStringLiteral("читаются только S-параметры, а не %1").arg(QString(w)))};
        else if (w == "R") {
            // R consumes the next word as its value through ++i. A missing or non-numeric word
            // yields nullopt and the refusal below.
            const auto ohms = i + 1 < words.size() ? Number(words[++i]) : std::nullopt;
            if (!ohms || *ohms <= 0)
                throw Refusal{AtLine(line, QStringLiteral("после R нужно сопротивление больше нуля"))};
            o.ohms = *ohms;
        } else if (w != "S")
            throw Refusal{AtLine(line, QStringLiteral("«%1» — не часть строки параметров").arg(Shown(words[i])))};
    }
    return o;
}

std::complex<double> Parameter(double a, double b, Form form, qsizetype line)
{
    if (form == Form::RealImaginary)
        return {a, b};
    // DB turns a level into a magnitude as 10^(a/20), e.g. -20 dB gives 0.1. Only MA can therefore
    // give a negative magnitude.
    const double magnitude = form == Form::MagnitudeAngle ? a : std::pow(10.0, a / 20);
    if (magnitude < 0)
        throw Refusal{AtLine(line, QStringLiteral("модуль меньше нуля"))};
    // A very large dB value, e.g. 7000, overflows to infinity here.
    if (!std::isfinite(magnitude))
        throw Refusal{AtLine(line, QStringLiteral("модуль %1 дБ вне пределов чисел").arg(a))};
    // Angles are in degrees in every form except RI.
    const double radians = b * (M_PI / 180);
    return {magnitude * std::cos(radians), magnitude * std::sin(radians)};
}

// Collects the numbers of the data lines into points.
class PointBuilder
{
  public:
    // m_size is one frequency plus a real pair per parameter: 3 numbers for one port, 9 for two.
    PointBuilder(int ports, Measurement &m) : m_ports(ports), m_size(1 + 2 * ports * ports), m_out(m) {}

    void Add(double value, qsizetype line)
    {
        // Once the noise block has begun, every later number is ignored.
        if (m_noise)
            return; // the noise parameters of a two-port: not needed
        // The first number of a point is its frequency. When StartPoint switches to noise mode it
        // returns false and the number is dropped.
        if (m_numbers.empty() && !StartPoint(value, line))
            return;
        m_numbers.push_back(value);
        if (qsizetype(m_numbers.size()) == m_size)
            FinishPoint(line);
    }

    void Finish(qsizetype lastLine) const
    {
        // Leftover numbers mean the file ended in the middle of a point.
        if (!m_numbers.empty())
            throw Refusal{AtLine(lastLine, QStringLiteral("точка не закончена: %1 чисел из %2")
                                               .arg(m_numbers.size())
                                               .arg(m_size))};
        if (m_out.hz.empty())
            throw Refusal{QStringLiteral("В файле нет ни одной точки")};
    }

    void SetOptions(const Options &o) { m_options = o; }

  private:
    bool StartPoint(double value, qsizetype line)
    {
        // Adding 0.0 turns -0.0 into +0.0.
        const double hz = value * m_options.hzPerUnit + 0.0; // "-0" is 0 Hz, not a negative zero
        if (!std::isfinite(hz) || hz < 0)
            throw Refusal{AtLine(line, QStringLiteral("частота %1 вне пределов").arg(value))};
        // Frequencies must strictly rise. In a two-port file, the first frequency that does not
        // rise is taken as the start of the noise block, which Touchstone 1.x places after the
        // S-parameters. A one-port file refuses instead.
        if (!m_out.hz.empty() && hz <= m_out.hz.back()) {
            if (m_ports == 2) {
                m_noise = true;
                return false;
            }
            throw Refusal{AtLine(line, QStringLiteral("частота %1 не больше предыдущей").arg(value))};
        }
        // Checked before a point is accepted, so hz never grows past TouchstoneMaxPoints.
        if (qsizetype(m_out.hz.size()) >= formats::TouchstoneMaxPoints)
            throw Refusal{AtLine(line, QStringLiteral("больше %1 точек: такой файл не читается")
                                           .arg(formats::TouchstoneMaxPoints))};
        m_numbers.reserve(size_t(m_size));
        // The frequency is held until the point completes, so m_out.hz only grows alongside the
        // S-parameter vectors.
        m_hz = hz;
        return true;
    }

    void FinishPoint(qsizetype line)
    {
        // For one port, k only reaches 0, so only s11 is filled. For two ports, the file order S11
        // S21 S12 S22 maps k = 0..3 onto these vectors.
        std::vector<std::complex<double>> *order[4] = {&m_out.s11, &m_out.s21, &m_out.s12, &m_out.s22};
        for (int k = 0; k < m_ports * m_ports; ++k)
            order[k]->push_back(Parameter(m_numbers[size_t(1 + 2 * k)], m_numbers[size_t(2 + 2 * k)],
                                          m_options.form, line));
        m_out.hz.push_back(m_hz);
        m_numbers.clear();
    }

    const int m_ports;
    const qsizetype m_size;
    Measurement &m_out;
    Options m_options;
    std::vector<double> m_numbers;
    double m_hz = 0;
    bool m_noise = false;
};

// The next line from pos on (without its end), pos moved past its end; "\r\n", "\n" and "\r"
// each end one line.
QByteArrayView NextLine(QByteArrayView bytes, qsizetype &pos)
{
    const qsizetype start = pos;
    while (pos < bytes.size() && bytes[pos] != '\n' && bytes[pos] != '\r')
        ++pos;
    const QByteArrayView line = bytes.sliced(start, pos - start);
    if (pos < bytes.size())
        pos += bytes[pos] == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n' ? 2 : 1;
    return line;
}

Measurement Parse(QByteArrayView bytes, int ports)
{
    Measurement m;
    m.ports = ports;
    PointBuilder points(ports, m);
    bool optionsRead = false;
    bool dataBegun = false;
    qsizetype line = 0;
    for (qsizetype pos = 0; pos < bytes.size();) {
        QByteArrayView text = NextLine(bytes, pos);
        ++line;
        // Everything from '!' on is a comment, including when it follows data on the same line.
        if (const qsizetype bang = text.indexOf('!'); bang >= 0)
            text = text.first(bang);
        text = text.trimmed();
        if (text.isEmpty())
            continue;
        // Touchstone 2.0 keyword lines in brackets are refused, naming the first keyword.
        if (text.startsWith('[')) {
            throw Refusal{AtLine(line, QStringLiteral("ключевые слова версии 2 (%1) пока не читаются")
                                           .arg(Shown(Tokens(text).front())))};
        }
        if (text.startsWith('#')) {
            // An option line after data would change the meaning of numbers already read, so it is
            // refused.
            if (dataBegun)
                throw Refusal{AtLine(line, QStringLiteral("строка параметров после данных"))};
            if (!optionsRead) { // later option lines do not count
                const Options o = ParseOptionLine(text, line);
                points.SetOptions(o);
                m.referenceOhms = o.ohms;
            }
            optionsRead = true;
            continue;
        }
        // Any other non-empty line is data. A point may wrap across lines, because PointBuilder
        // counts numbers rather than lines.
        dataBegun = true;
        for (QByteArrayView token : Tokens(text))
            points.Add(WordNumber(token, line), line);
    }
    // line holds the last line number read, which the unfinished-point message cites.
    points.Finish(line);
    return m;
}

} // namespace

namespace formats
{

TouchstoneReading ParseTouchstone(QByteArrayView bytes, int ports)
{
    if (ports != 1 && ports != 2)
        return {std::nullopt, QStringLiteral("Читаются только файлы .s1p и .s2p")};
    // Checked before any parsing; the shift by 20 gives the limit in megabytes.
    if (bytes.size() > TouchstoneMaxBytes)
        return {std::nullopt, QStringLiteral("Файл больше %1 МБ: такой файл не читается").arg(TouchstoneMaxBytes >> 20)};
    try {
        return {Parse(bytes, ports), QString()};
    } catch (const Refusal &r) {
        return {std::nullopt, r.text};
    } catch (const std::bad_alloc &) {
        return {std::nullopt, QStringLiteral("Не хватает памяти, чтобы прочитать файл")};
    }
}

TouchstoneReading ReadTouchstone(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    // The suffix is compared in lowercase, so ".S2P" also reads as two ports.
    const int ports = suffix == u"s1p" ? 1 : suffix == u"s2p" ? 2 : 0;
    if (ports == 0)
        return {std::nullopt, QStringLiteral("Читаются только файлы .s1p и .s2p")};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, QStringLiteral("Файл «%1» не открывается: %2").arg(path, file.errorString())};
    // This size comes from file metadata. read then asks for one byte more than the cap, so a file
    // that has grown since still fails the size check in ParseTouchstone.
    if (file.size() > TouchstoneMaxBytes)
        return {std::nullopt, QStringLiteral("Файл больше %1 МБ: такой файл не читается").arg(TouchstoneMaxBytes >> 20)};
    const QByteArray bytes = file.read(TouchstoneMaxBytes + 1);
    // A read failure is reported with the file's own error text, not passed on as partial data.
    if (file.error() != QFileDevice::NoError)
        return {std::nullopt, QStringLiteral("Файл «%1» не читается: %2").arg(path, file.errorString())};
    return ParseTouchstone(bytes, ports);
}

} // namespace formats
