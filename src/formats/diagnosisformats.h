#pragma once
// A diagnosis as the command line writes it: text people read, or JSON.
#include "filter/design.h"
#include "filter/diagnosis.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace formats
{

// The warnings of a diagnosis in the program's words, with the parts' names.
QStringList DiagnosisWarnings(const filter::Design &d, const filter::Diagnosis &g);

// The measurement's name and the fit, a table of the parts (design, fitted, deviation, and a
// mark where it is outside the tolerance), the quality factors and the warnings.
QByteArray DiagnosisText(const filter::Design &d, const filter::Diagnosis &g, const QString &measurement,
                         const filter::DiagnosisOptions &o);

// {"measurement", "parts": [{"name", "design", "fitted", "deviationPercent", "tolerancePercent",
//  "outsideTolerance"}], "residualDb", "pointsUsed", "qInductor", "qCapacitor", "qFitted",
//  "warnings"}; an ideal part's Q is null.
QByteArray DiagnosisJson(const filter::Design &d, const filter::Diagnosis &g, const QString &measurement,
                         const filter::DiagnosisOptions &o);

} // namespace formats
