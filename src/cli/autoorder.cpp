/*
 * Turns the mask options of "--order auto" into a filter::Mask and sets the request's order from
 * it. ApplyMask fills the mask in two steps, first the edges through Edges and then the losses
 * through Losses, and returns the first message either step gives. It then checks the mask with
 * PrototypeStopEdge and asks MinimumOrder for the smallest order. When the pass loss is not the
 * plain cut-off loss, it also moves the cut-off or band of req to the pass edge.
 */
#include "autoorder.h"

#include "filter/ladder.h"
#include "filter/order.h"
#include "numberargs.h"

#include <cmath>

namespace cli
{

namespace
{

const double CutoffLossDb = 10 * std::log10(2.0);

// On success stores the parsed value in hz and returns nullopt. On failure hz is left as it was,
// and the message names the option and the text exactly as given.
std::optional<QString> Frequency(const QString &option, const QString &text, double &hz)
{
    const auto f = FrequencyHz(text);
    if (!f)
        return QStringLiteral("%1: ожидается частота больше 0 с единицей, получено «%2»").arg(option, text);
    hz = *f;
    return std::nullopt;
}

// The mask's stop edges and pass edges, the latter where the request's cut-off or band is.
std::optional<QString> Edges(const MaskTexts &t, const filter::DesignRequest &req, filter::Mask &m)
{
    // Low- and high-pass need exactly one stop edge, --stop-freq. Band types need both
    // --stop-lower and --stop-upper and no --stop-freq.
    const bool band = req.type == filter::FilterType::BandPass || req.type == filter::FilterType::BandStop;
    if (!band) {
        if (t.stopFreq.isNull() || !t.stopLower.isNull() || !t.stopUpper.isNull())
            return QStringLiteral("--stop-freq: у фильтров нижних и верхних частот нужна граница полосы "
                                  "задерживания --stop-freq (без --stop-lower и --stop-upper)");
        m.passHz = filter::FreqHz(req.cutoff, req.unit);
        return Frequency(QStringLiteral("--stop-freq"), t.stopFreq, m.stopHz);
    }
    if (!t.stopFreq.isNull() || t.stopLower.isNull() || t.stopUpper.isNull())
        return QStringLiteral("--stop-lower, --stop-upper: у полосового и режекторного фильтров нужны обе "
                              "границы полосы задерживания (без --stop-freq)");
    // A positive lower edge means the band was given by its edges. Otherwise the pass edges are
    // derived from the centre and the bandwidth through BandEdges.
    if (req.lowerHz > 0) {
        m.passLowerHz = req.lowerHz;
        m.passUpperHz = req.upperHz;
    } else {
        filter::BandEdges(req.centerHz, req.bandwidthHz, m.passLowerHz, m.passUpperHz);
    }
    // The lower stop edge is parsed first, so an error in --stop-upper is reported only once
    // --stop-lower is valid.
    if (const auto wrong = Frequency(QStringLiteral("--stop-lower"), t.stopLower, m.stopLowerHz))
        return wrong;
    return Frequency(QStringLiteral("--stop-upper"), t.stopUpper, m.stopUpperHz);
}

std::optional<QString> Losses(const MaskTexts &t, const filter::DesignRequest &req, filter::Mask &m)
{
    const bool rippled =
        req.response == filter::ResponseType::Chebyshev || req.response == filter::ResponseType::Elliptic;
    if (t.stopLoss.isNull())
        return QStringLiteral("--stop-loss: нужно наименьшее затухание в полосе задерживания в дБ");
    const auto stop = DecimalNumber(t.stopLoss);
    // The negated comparison also refuses NaN, because NaN > 0 is false. The accepted range is
    // above 0 up to 1000 inclusive.
    if (!stop || !(*stop > 0) || *stop > 1000)
        return QStringLiteral("--stop-loss: ожидается затухание в дБ больше 0 и не больше 1000, получено «%1»")
            .arg(t.stopLoss);
    m.stopLossDb = *stop;
    if (rippled && !t.passLoss.isNull())
        return QStringLiteral("--pass-loss: у характеристик Чебышева и эллиптической допустимые потери в "
                              "полосе пропускания — это --ripple");
    // For Chebyshev and elliptic the pass loss is the ripple itself. For the other responses it
    // defaults to the cut-off loss, which --pass-loss may replace.
    m.passLossDb = rippled ? req.rippleDb : CutoffLossDb;
    if (!t.passLoss.isNull()) {
        const auto pass = DecimalNumber(t.passLoss);
        // The pass loss must be strictly below the stop loss. For example, --stop-loss 20 with
        // --pass-loss 20 is refused, and --pass-loss 1 is accepted.
        if (!pass || !(*pass > 0) || !(*pass < m.stopLossDb))
            return QStringLiteral("--pass-loss: ожидается число дБ больше 0 и меньше --stop-loss, получено «%1»")
                .arg(t.passLoss);
        m.passLossDb = *pass;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> ApplyMask(const MaskTexts &t, bool stopbandGiven, filter::DesignRequest &req)
{
    filter::Mask m;
    m.type = req.type;
    if (const auto wrong = Edges(t, req, m))
        return wrong;
    if (const auto wrong = Losses(t, req, m))
        return wrong;
    QString why;
    // why is filled only on failure and is passed on behind the option prefix.
    if (!filter::PrototypeStopEdge(m, &why))
        return QStringLiteral("--order auto: ") + why;
    // An elliptic design without --stopband takes the mask's required stop loss as its stop-band
    // loss.
    if (req.response == filter::ResponseType::Elliptic && !stopbandGiven)
        req.stopbandDb = m.stopLossDb;
    const filter::OrderChoice c = filter::MinimumOrder(req.response, m);
    // Order 0 means no order met the mask. The core's error is shown when it gave one; otherwise a
    // general message is used.
    if (c.order == 0)
        return QStringLiteral("--order auto: ") +
               (c.error.isEmpty() ? QStringLiteral("ни один допустимый порядок этой характеристики не "
                                                   "выполняет требования")
                                  : c.error);
    req.n = c.order;
    // Any pass loss other than the exact cut-off constant, whether a given --pass-loss or a
    // ripple, sends the cut-off or band to MoveCutoffToPassEdge. It goes with the prototype's pass
    // edge for that loss at the chosen order req.n.
    if (m.passLossDb != CutoffLossDb)
        filter::MoveCutoffToPassEdge(req, filter::PrototypePassEdge(req.response, req.n, m.passLossDb));
    return std::nullopt;
}

} // namespace cli
