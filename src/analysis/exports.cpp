// The window's exports: the current view as CSV (with the design, the criteria, the
// markers and each part's effect in a comment block) and as a picture (titled, with the
// marker table), and the design's S-parameters over the range.
#include "frmanalysis.h"

#include "formats/analysiscsv.h"
#include "formats/exportformat.h"
#include "formats/responseformats.h"
#include "formats/spiceformat.h"
#include "markers.h"
#include "model/designmodel.h"
#include "platform/savedialog.h"
#include "windowtext.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QTableWidget>

#include <algorithm>
#include <cmath>
#include <numeric>

using namespace analysis; // the views, the charts and the window's words

namespace
{

// Rows of text in columns, a rule under the first: the marker table of a saved picture.
struct TextTable {
    static constexpr int Margin = 6;
    TextTable(QList<QStringList> rows, const QFont &font) : rows(std::move(rows)), font(font)
    {
        const QFontMetrics metrics(font);
        for (const QStringList &row : this->rows)
            for (int c = 0; c < int(row.size()); ++c) {
                if (c >= int(widths.size()))
                    widths.push_back(0);
                widths[size_t(c)] =
                    std::max(widths[size_t(c)], metrics.horizontalAdvance(row[c]) + 2 * Margin);
            }
        rowHeight = metrics.height() + 4;
        if (!this->rows.isEmpty())
            size =
                QSize(std::accumulate(widths.begin(), widths.end(), 0), rowHeight * int(this->rows.size()));
    }
    void draw(QPainter &p, QPoint at) const
    {
        if (rows.isEmpty())
            return;
        p.setFont(font);
        for (int r = 0; r < int(rows.size()); ++r) {
            int x = at.x();
            for (int c = 0; c < int(rows[r].size()); ++c) {
                p.drawText(QRect(x + Margin, at.y() + r * rowHeight, widths[size_t(c)], rowHeight),
                           Qt::AlignVCenter | Qt::AlignLeft, rows[r][c]);
                x += widths[size_t(c)];
            }
        }
        p.setPen(QColor(120, 120, 120));
        p.drawLine(at.x(), at.y() + rowHeight, at.x() + size.width(), at.y() + rowHeight);
    }
    QList<QStringList> rows;
    QFont font;
    std::vector<int> widths;
    int rowHeight = 0;
    QSize size;
};

} // namespace

// The design's own file name and the view's tab, so that the views of one design and the
// designs of one folder do not overwrite each other; the save dialog and its failure message
// are the exports'.
QString frmAnalysis::AskPath(const QString &extension)
{
    return platform::AskSavePath(this, ExportName(CurrentView()) + u'.' + extension, extension);
}

QString frmAnalysis::ExportName(int view) const
{
    const QString tab = analysis::TabName(view);
    if (!m_design)
        return tab;
    return formats::ExportName(*m_design, m_model.series()) + u'_' + QString(tab).replace(u' ', u'_');
}

void frmAnalysis::AskCsv()
{
    if (const QString path = AskPath(QStringLiteral("csv")); !path.isEmpty())
        SaveCsv(path);
}

void frmAnalysis::AskPng()
{
    if (const QString path = AskPath(QStringLiteral("png")); !path.isEmpty())
        SavePng(path);
}

// What was analysed and by which criteria, then on the tolerance tab each part's effect.
QByteArray frmAnalysis::CsvHeader() const
{
    if (!m_design)
        return {};
    QStringList lines{QStringLiteral("Фильтр: ") + DesignText(*m_design)};
    lines << formats::DesignLines(*m_design, m_model.series());
    QString error;
    if (const auto options = ToleranceInputs(&error))
        lines << QStringLiteral("Условия выхода годных") << formats::CriteriaLines(*m_design, *options);
    if (CurrentView() == Tolerance && PartTable->rowCount() == int(m_sensitivity.ranking.size()) &&
        !m_sensitivity.ranking.empty()) {
        lines << QStringLiteral("Чувствительность: одна деталь в допуске, остальные номинальные; "
                                "номинал — выход годных %1 %, потери в полосе пропускания %2 дБ, "
                                "затухание задерживания %3 дБ")
                     .arg(m_sensitivity.nominalPasses ? 100 : 0)
                     .arg(QString::fromLatin1(formats::TableNumber(m_sensitivity.nominalPassDb)),
                          QString::fromLatin1(formats::TableNumber(m_sensitivity.nominalStopDb)));
        for (const filter::PartEffect &e : m_sensitivity.ranking)
            lines << QStringLiteral("%1: выход годных, % = %2; снижение выхода, % = %3; "
                                    "худшие потери в полосе пропускания, дБ = %4; "
                                    "наименьшее затухание задерживания, дБ = %5")
                         .arg(PartTable->item(e.part - 1, 0)->text(),
                              QString::fromLatin1(formats::TableNumber(e.yieldPercent)),
                              QString::fromLatin1(formats::TableNumber(e.yieldDrop)),
                              QString::fromLatin1(formats::TableNumber(e.worstPassDb)),
                              QString::fromLatin1(formats::TableNumber(e.worstStopDb)));
        if (!std::isnan(m_topExactYield))
            lines << QStringLiteral("С точным номиналом %1: выход годных, % = %2")
                         .arg(PartTable->item(m_sensitivity.ranking.front().part - 1, 0)->text(),
                              QString::fromLatin1(formats::TableNumber(m_topExactYield)));
    }
    return formats::CommentBlock(lines);
}

bool frmAnalysis::SaveCsv(const QString &path)
{
    const int view = CurrentView();
    const auto rows = analysis::MarkerRows(m_markers, [&](double hz) { return ValuesAt(view, hz); });
    return platform::WriteOrReport(
        this, path, CsvHeader() + analysis::MarkerComment(Data(view), rows) + analysis::Csv(Data(view)));
}

QImage frmAnalysis::Picture() const
{
    const QImage chart = Chart(CurrentView())->grab().toImage();
    if (!m_design)
        return chart;
    QString title = DesignText(*m_design);
    if (m_standard)
        title += QStringLiteral("; ряд ") + m_seriesLabel;
    const qreal ratio = chart.devicePixelRatio();
    const QList<QStringList> markers = MarkerTexts(CurrentView());
    const TextTable table(markers.size() > 1 ? markers : QList<QStringList>(), font());
    const int width = std::max(int(chart.width() / ratio), table.size.width() + 2 * TextTable::Margin);
    constexpr int Margin = TextTable::Margin;
    QFont bold = font();
    bold.setBold(true);
    const QRect text = QFontMetrics(bold).boundingRect(QRect(Margin, Margin, width - 2 * Margin, 10000),
                                                       Qt::TextWordWrap, title);
    const int strip = text.height() + 2 * Margin;
    const int below = table.size.isEmpty() ? 0 : table.size.height() + 2 * Margin;
    QImage out(int(width * ratio), chart.height() + int((strip + below) * ratio), QImage::Format_RGB32);
    out.setDevicePixelRatio(ratio);
    out.fill(Qt::white);
    QPainter p(&out);
    p.setFont(bold);
    p.setPen(Qt::black);
    p.drawText(QRect(Margin, Margin, width - 2 * Margin, strip - 2 * Margin), Qt::TextWordWrap, title);
    p.drawImage(QPoint(0, strip), chart);
    // the markers' figures under the chart, as the window shows them beside it
    table.draw(p, QPoint(Margin, strip + int(chart.height() / ratio) + Margin));
    return out;
}

bool frmAnalysis::SavePng(const QString &path)
{
    return SaveImage(Picture(), path);
}

void frmAnalysis::AskS2p()
{
    if (!m_design)
        return;
    platform::SaveDialogRequest request;
    request.title = QStringLiteral("Сохранение Файла");
    request.filter = QStringLiteral("Файлы Touchstone  (*.s2p)");
    request.defaultName = formats::ExportName(*m_design) + QStringLiteral(".s2p");
    request.defaultSuffix = QStringLiteral("s2p");
    if (const QString path = platform::AskSaveFile(this, request); !path.isEmpty())
        SaveS2p(path);
}

// The command line's Touchstone writer over the grid the charts show.
bool frmAnalysis::SaveS2p(const QString &path)
{
    if (!m_design || !(m_toHz > m_fromHz))
        return false;
    const auto hz = filter::FrequencyGrid(m_fromHz, m_toHz, Points, m_log);
    return platform::WriteOrReport(this, path, formats::Touchstone(*m_design, hz));
}

bool frmAnalysis::SaveImage(const QImage &image, const QString &path)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        platform::ShowWriteFailure(this, path, QStringLiteral("рисунок не удалось закодировать в PNG"));
        return false;
    }
    return platform::WriteOrReport(this, path, bytes);
}

void frmAnalysis::CopyPicture()
{
    QGuiApplication::clipboard()->setImage(Picture());
}
