/*
 * Sets the application-wide font to Liberation Sans when the font database lists it, otherwise to
 * DejaVu Sans, at 8.25 points.
 */
#include "appfont.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

void ApplyApplicationFont(QApplication &app)
{
    QFont font;
    const QStringList families = QFontDatabase::families();
    font.setFamily(families.contains(QStringLiteral("Liberation Sans")) ? QStringLiteral("Liberation Sans")
                                                                      : QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(8.25);
    app.setFont(font);
}
