#include "numberhint.h"

#include "filter/ladder.h"
#include "filter/numbers.h"

#include <QLineEdit>
#include <QLocale>
#include <QToolTip>
#include <QVariant>

namespace platform
{

namespace
{

const char BaseToolTip[] = "lcfBaseToolTip";

// The text with the other convention's separator swapped for this locale's, when that
// alone makes it a number.
QString WithLocaleSeparator(const QString &text)
{
    const QChar own = QLocale().decimalPoint().front();
    const QChar other = own == u',' ? u'.' : u',';
    if (!text.contains(other) || text.contains(own))
        return {};
    QString fixed = text;
    fixed.replace(other, own);
    return filter::LocaleNumber(fixed) ? fixed : QString();
}

QString Shortened(const QString &text)
{
    constexpr int Shown = 24;
    return text.size() <= Shown ? text : text.left(Shown) + u'…';
}

} // namespace

QString NumberProblem(const QString &text, NumberRule rule)
{
    if (rule == NumberRule::PositiveOrEmpty && text.trimmed().isEmpty())
        return {};
    const auto value = filter::LocaleNumber(text);
    if (!value) {
        if (text.trimmed().isEmpty())
            return QStringLiteral("Введите число");
        const QString fixed = WithLocaleSeparator(text);
        if (!fixed.isEmpty())
            return QStringLiteral("Десятичный разделитель здесь — %1: «%2»")
                .arg(QLocale().decimalPoint() == QStringLiteral(",") ? QStringLiteral("запятая")
                                                                     : QStringLiteral("точка"),
                     fixed);
        return QStringLiteral("«%1» — не число").arg(Shortened(text));
    }
    switch (rule) {
    case NumberRule::Order:
        if (!(*value >= 1 && *value <= filter::MaxOrder && filter::IntegerPart(*value) == *value))
            return QStringLiteral("Порядок — целое число от 1 до %1").arg(filter::MaxOrder);
        return {};
    case NumberRule::NonNegative:
        return *value >= 0 ? QString() : QStringLiteral("Нужно число не меньше 0");
    case NumberRule::Positive:
    case NumberRule::PositiveOrEmpty:
        return *value > 0 ? QString() : QStringLiteral("Нужно число больше 0");
    }
    return {};
}

void ShowNumberProblem(QLineEdit *box, const QString &problem)
{
    if (!box->property(BaseToolTip).isValid())
        box->setProperty(BaseToolTip, box->toolTip());
    const QString base = box->property(BaseToolTip).toString();
    const QString tip = problem.isEmpty() ? base : base.isEmpty() ? problem : problem + u'\n' + base;
    if (box->toolTip() == tip)
        return;
    box->setToolTip(tip);
    if (!problem.isEmpty() && box->hasFocus() && box->isVisible())
        QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), problem, box);
    else if (problem.isEmpty() && box->hasFocus() && QToolTip::isVisible())
        QToolTip::hideText();
}

} // namespace platform
