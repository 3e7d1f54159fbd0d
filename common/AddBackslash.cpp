#include "common/AddBackslash.h"
#include "common/Blanks.h"

namespace common {

QString AddBackslash(const QString &path)
{
    if (path.endsWith(QLatin1Char('\\')))
        return path;
    // Only blanks are trimmed, as the classic Trim does; tabs stay part of the name.
    return common::trimBlanks(path) + QLatin1Char('\\');
}

} // namespace common
