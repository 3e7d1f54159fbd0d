#pragma once
#include <QString>

namespace common {

// The classic Trim: removes the blanks around a text; tabs and other white space stay.
QString trimBlanks(const QString &text);

} // namespace common
