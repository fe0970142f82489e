/*
 * Renders an order table as an aligned text table with Russian headings, or as indented JSON. Both
 * walk table.choices in order. An entry whose order is 0 carries only an error message.
 * table.recommended is an index into choices, or negative for none; it marks the recommended row
 * in the text and names its response in JSON.
 */
#include "orderformats.h"

#include "designformats.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace formats
{

namespace
{

const char *ResponseKey(filter::ResponseType r)
{
    // Indexed by the enum's integer value, so this array must follow filter::ResponseType's
    // declaration order. The JSON keys stay ASCII whatever the display name is.
    const char *const keys[] = {"butterworth", "chebyshev", "bessel", "elliptic"};
    return keys[int(r)];
}

QString Db(double db)
{
    // Always two decimals; QString::number ignores the locale, so the separator is always ".".
    return QString::number(db, 'f', 2);
}

} // namespace

QByteArray OrderText(const filter::OrderTable &table)
{
    QString out = QStringLiteral("Характеристика        Порядок  Элементов  В полосе пропускания  "
                                 "В полосе задерживания\n");
    for (size_t i = 0; i < table.choices.size(); ++i) {
        const filter::OrderChoice &c = table.choices[i];
        // Only the first word of the display name is kept, so that it fits the 22-character
        // column.
        const QString name = ResponseName(c.response).section(u' ', 0, 0);
        QString line = name.leftJustified(22);
        if (c.order == 0) {
            // Order 0 means no order was found: a dash fills the order column and c.error gives
            // the reason.
            line += QStringLiteral("—  ") + c.error;
        } else {
            line += QString::number(c.order).rightJustified(7) + QString::number(c.parts).rightJustified(11) +
                    (Db(c.passLossDb) + QStringLiteral(" дБ")).rightJustified(22) +
                    (QStringLiteral("≥ ") + Db(c.stopLossDb) + QStringLiteral(" дБ")).rightJustified(23);
            // Only rows with a real order can carry the marker, since a row with order 0 never
            // reaches this test.
            if (int(i) == table.recommended)
                line += QStringLiteral("  ← рекомендуется");
        }
        // trimmed() drops the name's padding when nothing follows it.
        out += line.trimmed() + u'\n';
    }
    return out.toUtf8();
}

QByteArray OrderJson(const filter::OrderTable &table)
{
    QJsonArray orders;
    for (const filter::OrderChoice &c : table.choices) {
        QJsonObject o{{"response", ResponseKey(c.response)}};
        if (c.order == 0) {
            o.insert("order", QJsonValue::Null);
            o.insert("error", c.error);
        } else {
            o.insert("order", c.order);
            o.insert("parts", c.parts);
            o.insert("passLossDb", c.passLossDb);
            o.insert("stopLossDb", c.stopLossDb);
        }
        orders.append(o);
    }
    QJsonObject root{{"orders", orders}};
    // A negative index writes null; any other value must be a valid index into choices.
    root.insert("recommended",
                table.recommended < 0
                    ? QJsonValue(QJsonValue::Null)
                    : QJsonValue(ResponseKey(table.choices[size_t(table.recommended)].response)));
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace formats
