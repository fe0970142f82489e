#pragma once
// Why a text box does not hold the number it must: said in the box's tooltip, and shown at
// once while the user types, since greyed-out buttons alone do not say which box is wrong.
#include <QString>

class QLineEdit;

namespace platform
{

enum class NumberRule {
    Positive,        // a number above 0
    PositiveOrEmpty, // the same, or nothing for the default
    Order,           // a whole number from 1 to the largest order
    NonNegative,     // 0 or more
};

// The reason in Russian, or an empty text when the box's text obeys the rule. A decimal
// separator of the other convention gets the text as it should be typed.
QString NumberProblem(const QString &text, NumberRule rule);

// Puts the reason before the box's own tooltip (kept as it was for when the text is right),
// and shows it beside the box while the box has the focus.
void ShowNumberProblem(QLineEdit *box, const QString &problem);

} // namespace platform
