#pragma once
// "lcfilter diagnose": which parts of a built filter are off, from its measured S-parameters.
#include "cli/options.h"
#include "filter/diagnosis.h"

#include <QString>
#include <QStringList>
#include <variant>

namespace cli
{

struct DiagnoseRequest {
    QString measurementPath; // a .s2p file
    Request design;          // the design's options as "lcfilter design" reads them
    filter::DiagnosisOptions options;
    bool json = false;
    QString outputPath; // empty: standard output
};

// args: what follows "diagnose": the measurement's file first.
std::variant<DiagnoseRequest, HelpRequest, UsageError> ParseDiagnoseOptions(const QStringList &args);

// The file read as a measurement of a two-port; the reason when it cannot be.
std::variant<filter::MeasuredResponse, QString> ReadMeasurement(const QString &path);

QString DiagnoseHelpText();

} // namespace cli
