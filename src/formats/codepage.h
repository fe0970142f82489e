#pragma once
// The Windows-1251 code page, for files that Cyrillic Windows programs read as ANSI text.
#include <QByteArray>
#include <QString>

namespace formats
{

// One byte per character; a character the code page lacks becomes '?'.
QByteArray ToWindows1251(const QString &text);

} // namespace formats
