#include "design.h"

#include <cmath>

namespace filter
{

std::optional<Design> Design::Make(const DesignInputs &in)
{
    Design d;
    d.m_in = in;
    if (!Calculate(in, d.m_koef, d.m_isInd))
        return std::nullopt;
    return d;
}

Design Design::withTexts(InputTexts texts) const
{
    Design d = *this;
    d.m_texts = std::move(texts);
    return d;
}

std::optional<Design> Design::withValues(const std::vector<double> &values) const
{
    if (values.size() != size_t(order()))
        return std::nullopt;
    Design d = *this;
    for (size_t i = 0; i < values.size(); ++i) {
        if (!(std::isfinite(values[i]) && values[i] > 0))
            return std::nullopt;
        d.m_koef[i + 1] = values[i];
    }
    return d;
}

} // namespace filter
