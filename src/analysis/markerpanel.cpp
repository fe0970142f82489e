// The window's markers, shared by every view: placed by the mouse, the keyboard or a typed
// frequency, shown on every chart, and read in the table below them.
#include "frmanalysis.h"

#include "markers.h"
#include "windowtext.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>

#include <cmath>

using namespace analysis; // the views, the charts and the window's words

bool frmAnalysis::AddMarker(double hz)
{
    std::vector<double> &markers = m_markers;
    if (int(markers.size()) >= analysis::MaxMarkers) {
        ShowMessage(QStringLiteral("Не более четырёх маркеров: удалите один, чтобы поставить новый"));
        return false;
    }
    markers.push_back(hz);
    ShowMarkers();
    return true;
}

void frmAnalysis::MoveMarker(int index, double hz)
{
    std::vector<double> &markers = m_markers;
    if (index >= 0 && index < int(markers.size())) {
        markers[size_t(index)] = hz;
        ShowMarkers();
    }
}

void frmAnalysis::RemoveMarker(int index)
{
    std::vector<double> &markers = m_markers;
    if (index >= 0 && index < int(markers.size())) {
        markers.erase(markers.begin() + index);
        ShowMessage(QString());
        ShowMarkers();
    }
}

void frmAnalysis::PlaceMarkerByKeyboard()
{
    const double hz = Chart(CurrentView())->CentreHz();
    if (std::isnan(hz) || !AddMarker(hz))
        return;
    // the new row's frequency open for typing: Enter moves the marker there, Esc leaves it
    const int row = int(m_markers.size()) - 1;
    MarkerTable->setFocus();
    MarkerTable->setCurrentCell(row, 1);
    MarkerTable->editItem(MarkerTable->item(row, 1));
}

// Exact at the marker for the three response views, from the design itself; the tolerance
// curves between their grid points.
std::vector<double> frmAnalysis::ValuesAt(int view, double hz) const
{
    const ViewData &v = Data(view);
    if (view == Tolerance || !m_design) {
        std::vector<double> values;
        for (const analysis::Curve &c : v.curves)
            values.push_back(analysis::ValueAt(v, c, hz));
        return values;
    }
    const std::vector<analysis::Named> designs = Responses({hz});
    const ViewData one = view == Attenuation ? analysis::AttenuationView(designs)
                         : view == Match     ? analysis::MatchView(designs)
                                             : analysis::PhaseView(designs);
    std::vector<double> values;
    for (const analysis::Curve &c : one.curves)
        values.push_back(c.y.empty() ? std::nan("") : c.y.front());
    return values;
}

// The header, then a row a marker and Δ 2−1, as the table shows them and the PNG prints them.
QList<QStringList> frmAnalysis::MarkerTexts(int view) const
{
    const ViewData &v = Data(view);
    QStringList header{QStringLiteral("Маркер"), QStringLiteral("Частота")};
    for (const analysis::Curve &c : v.curves)
        header << analysis::ShortName(c.name);
    QList<QStringList> texts{header};
    for (const analysis::MarkerRow &row :
         analysis::MarkerRows(m_markers, [&](double hz) { return ValuesAt(view, hz); })) {
        QStringList cells{row.label, analysis::SiText(row.hz, QStringLiteral("Гц"))};
        for (size_t c = 0; c < row.values.size() && c < v.curves.size(); ++c)
            cells << ValueText(v, v.curves[c], row.values[c]);
        texts << cells;
    }
    return texts;
}

void frmAnalysis::ShowMarkers()
{
    for (analysis::ChartView *chart : m_charts)
        chart->SetMarkers(m_markers);
    const QList<QStringList> texts = MarkerTexts(CurrentView());
    const int rows = int(texts.size()) - 1;
    const QSignalBlocker quiet(MarkerTable);
    MarkerTable->clear();
    MarkerTable->setColumnCount(int(texts.front().size()));
    MarkerTable->setHorizontalHeaderLabels(texts.front());
    MarkerTable->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        const QStringList &cells = texts[r + 1];
        for (int column = 0; column < int(cells.size()); ++column) {
            auto *item = new QTableWidgetItem(cells[column]);
            // a marker's frequency is typed in place; the Δ row is not a marker
            if (column != 1 || r >= int(m_markers.size()))
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            MarkerTable->setItem(r, column, item);
        }
    }
    MarkerTable->resizeColumnsToContents();
    // as tall as its rows, so that the chart keeps the rest
    MarkerTable->setFixedHeight(MarkerTable->horizontalHeader()->sizeHint().height() +
                                rows * MarkerTable->verticalHeader()->defaultSectionSize() +
                                MarkerTable->horizontalScrollBar()->sizeHint().height() +
                                2 * MarkerTable->frameWidth());
    MarkerTable->setVisible(rows > 0);
    RemoveMarkerButton->setEnabled(!m_markers.empty());
}

void frmAnalysis::MarkerTyped(int row, int column)
{
    const std::vector<double> &markers = m_markers;
    if (column != 1 || row < 0 || row >= int(markers.size()))
        return;
    // without a unit, in the unit of the range's lower end
    const double unitHz = filter::FreqHz(1, UnitIndex(ComboFrom));
    const auto hz = analysis::ParseFrequency(MarkerTable->item(row, column)->text(), unitHz);
    if (!hz)
        ShowMessage(QStringLiteral("Частота маркера должна быть числом не меньше 0, например «15 кГц»"));
    else
        ShowMessage(QString());
    // the table shows the marker as it is, the typed text or not
    QTimer::singleShot(0, this, [this, row, hz] {
        if (hz)
            MoveMarker(row, *hz);
        else
            ShowMarkers();
    });
}

void frmAnalysis::Readout(double hz)
{
    if (std::isnan(hz)) {
        LabelReadout->clear();
        return;
    }
    const ViewData &v = Data(CurrentView());
    QStringList parts{QStringLiteral("f = ") + analysis::SiText(hz, QStringLiteral("Гц"))};
    for (const analysis::Curve &c : v.curves)
        parts << analysis::ShortName(c.name) + QStringLiteral(": ") +
                     ValueText(v, c, analysis::ValueAt(v, c, hz));
    LabelReadout->setText(parts.join(QStringLiteral(";   ")));
}
