#pragma once
// The order table of a mask, as the command line writes it: a table people read, or JSON.
#include "filter/order.h"

#include <QByteArray>

namespace formats
{

// One line per response (order, parts, the loss at the pass and the stop edges, or why it has
// none), the recommended one marked; "." as the decimal separator.
QByteArray OrderText(const filter::OrderTable &table);

// {"orders": [{"response", "order", "parts", "passLossDb", "stopLossDb"} or {"response",
// "order": null, "error"}], "recommended": "elliptic"}
QByteArray OrderJson(const filter::OrderTable &table);

} // namespace formats
