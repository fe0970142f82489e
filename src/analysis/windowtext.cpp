#include "windowtext.h"

#include "filter/ladder.h"
#include "filter/numbers.h"

#include <QComboBox>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace analysis
{

QString TabName(int view)
{
    static const char *const names[] = {"Затухание", "Согласование", "Фаза и задержка", "Допуски"};
    return QString::fromUtf8(names[std::clamp(view, 0, 3)]);
}

int16_t UnitIndex(const QComboBox *list)
{
    return int16_t(std::clamp(list->currentIndex(), 0, 2));
}

namespace
{

QString UnitName(int16_t unit)
{
    return filter::UnitNames().value(std::clamp<int>(unit, 0, 2));
}

QString Hz(double hz)
{
    return SiText(hz, QStringLiteral("Гц"));
}

} // namespace

QString DesignText(const filter::Design &d)
{
    if (!filter::DescribedByClassicBoxes(d)) {
        using filter::FilterType;
        using filter::ResponseType;
        const filter::DesignInfo &info = d.info();
        static const char *const types[] = {"ФНЧ", "ФВЧ", "Полосовой фильтр", "Режекторный фильтр"};
        static const char *const responses[] = {" Батерворта", " Чебышева", " Бесселя", " эллиптический"};
        QString t =
            QString::fromUtf8(types[int(info.type)]) + QString::fromUtf8(responses[int(info.response)]);
        if (info.response == ResponseType::Chebyshev || info.response == ResponseType::Elliptic)
            t += QStringLiteral(", неравномерность ") +
                 filter::NumberText(filter::RoundDecimals(info.rippleDb, 3)) + QStringLiteral(" дБ");
        if (info.response == ResponseType::Elliptic)
            t += QStringLiteral(", задерживание ") +
                 filter::NumberText(filter::RoundDecimals(info.stopDb, 3)) + QStringLiteral(" дБ");
        t += QStringLiteral(", N = %1, ").arg(info.n);
        t += info.type == FilterType::LowPass || info.type == FilterType::HighPass
                 ? QStringLiteral("fср = ") + Hz(info.cutoffHz)
                 : QStringLiteral("полоса ") + Hz(info.lowerHz) + QStringLiteral(" – ") + Hz(info.upperHz);
        t += QStringLiteral(", R = %1 Ом, Rн = %2 Ом")
                 .arg(filter::NumberText(filter::RoundDecimals(d.sourceOhms(), 2)),
                      filter::NumberText(filter::RoundDecimals(d.loadOhms(), 2)));
        if (info.qInductor > 0)
            t += QStringLiteral(", Q катушек = ") + filter::NumberText(info.qInductor);
        if (info.qCapacitor > 0)
            t += QStringLiteral(", Q конденсаторов = ") + filter::NumberText(info.qCapacitor);
        return t;
    }
    const filter::DesignInputs &in = d.inputs();
    QString t = in.lowPass ? QStringLiteral("ФНЧ") : QStringLiteral("ФВЧ");
    t += in.butterworth ? QStringLiteral(" Батерворта")
                        : QStringLiteral(" Чебышева, неравномерность ") +
                              filter::NumberTextSingle(in.ripple) + QStringLiteral(" дБ");
    t += QStringLiteral(", N = %1, fср = %2 %3, R = %4 Ом, Rн = %5 Ом")
             .arg(in.n)
             .arg(filter::NumberText(in.f), UnitName(in.unit), filter::NumberText(in.r),
                  filter::NumberText(filter::RoundDecimals(d.loadOhms(), 2)));
    return t;
}

QString ValueText(const ViewData &v, const Curve &c, double y)
{
    if (c.axis == 1 && !v.rightUnit.isEmpty())
        return analysis::SiText(y, v.rightUnit);
    if (std::isnan(y))
        return QStringLiteral("—");
    if (std::isinf(y))
        return y > 0 ? QStringLiteral("∞") : QStringLiteral("−∞");
    // the unit the name no longer carries
    const QString unit = c.name.section(QStringLiteral(" — "), 0, 0).section(QStringLiteral(", "), 1);
    return QLocale().toString(y, 'f', 3) + (unit.isEmpty() ? QString() : u' ' + unit);
}

int16_t UnitFor(double hz)
{
    return hz >= 1e6 ? 0 : hz >= 1e3 ? 1 : 2;
}

bool IsBand(const filter::Design &d)
{
    return d.info().type == filter::FilterType::BandPass || d.info().type == filter::FilterType::BandStop;
}

QString Typed(double hz, int16_t unit)
{
    return filter::NumberText(QString::number(hz / filter::FreqHz(1, unit), 'g', 6).toDouble());
}

} // namespace analysis
