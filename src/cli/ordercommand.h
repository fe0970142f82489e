#pragma once
// "lcfilter order": the smallest order of each response for a mask.
#include "filter/order.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <variant>

namespace cli
{

struct OrderRequest {
    filter::Mask mask;
    bool json = false;
    QString outputPath; // empty: standard output
};
struct OrderHelp {
};
struct OrderError {
    QString message; // one line, in Russian
};

// args: what follows "order".
std::variant<OrderRequest, OrderHelp, OrderError> ParseOrderOptions(const QStringList &args);

QString OrderHelpText();

} // namespace cli
