/*
 * Holds the state the windows share and turns each change into a signal. setSeries, setGraphRange
 * and setGraphOpen emit only on a real change, while setDesign, setDesignRefused, setMask and
 * setInputsValid emit on every call. recalculate only emits recalculationRequested and then reads
 * m_design, so the answer counts only if it calls setDesign or setDesignRefused during that emit.
 */
#include "designmodel.h"

#include <utility>

namespace model
{

const QString &CalculationImpossibleText()
{
    // A function-local static is built on the first call, and the reference returned stays valid
    // for the rest of the program.
    static const QString text =
        QStringLiteral("Расчёт невозможен: при таких данных значения элементов не представимы числами.");
    return text;
}

DesignModel::DesignModel(QObject *parent) : QObject(parent) {}

void DesignModel::setDesign(filter::DesignPtr d)
{
    m_design = std::move(d);
    // Keeps refusal() empty whenever a design is present.
    m_refusal.clear();
    // Every calculation counts as new, also one with the same numbers: the windows redraw.
    emit designChanged(m_design);
}

void DesignModel::setDesignRefused(const QString &reason)
{
    // A refusal leaves no design, and the windows receive designChanged with null.
    m_design = nullptr;
    m_refusal = reason;
    emit designChanged(m_design);
}

void DesignModel::setSeries(filter::Series s)
{
    if (m_series == s)
        return;
    m_series = s;
    emit seriesChanged(s);
}

void DesignModel::setMask(std::optional<filter::Mask> mask)
{
    m_mask = std::move(mask);
    emit maskChanged();
}

void DesignModel::setGraphRange(std::optional<FrequencyRange> range, bool automatic)
{
    // Two empty optionals compare equal, and filled ones compare through
    // FrequencyRange::operator==.
    if (m_graphRange == range && m_graphRangeAutomatic == automatic)
        return;
    m_graphRange = range;
    m_graphRangeAutomatic = automatic;
    emit graphRangeChanged();
}

void DesignModel::setInputsValid(bool valid)
{
    m_inputsValid = valid;
    emit inputsValidChanged(valid);
}

void DesignModel::requestPlot()
{
    m_plotRequested = true;
    emit plotRequested();
}

bool DesignModel::takePlotRequest()
{
    // Returns the flag and clears it, so a second call without a new requestPlot gives false.
    return std::exchange(m_plotRequested, false);
}

void DesignModel::setGraphOpen(bool open)
{
    if (m_graphOpen == open)
        return;
    m_graphOpen = open;
    emit graphOpenChanged(open);
}

std::optional<DialogInputs> DesignModel::dialogInputs() const
{
    // With no source set, the result is the same as a closed dialog.
    return m_dialogInputs ? m_dialogInputs() : std::nullopt;
}

bool DesignModel::recalculate()
{
    // With nothing to calculate from, this is not a failure.
    if (!dialogOpen())
        return true;
    // Every calculation ends in setDesign or setDesignRefused: a failed one leaves no design.
    emit recalculationRequested();
    return m_design != nullptr;
}

} // namespace model
