#pragma once
#include <QString>

namespace common {

// A folder path ending in a backslash: unchanged when it ends in one already, otherwise
// stripped of surrounding blanks and given one; "" gives "\".
QString AddBackslash(const QString &path);

} // namespace common
