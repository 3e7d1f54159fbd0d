/*
 * Accepts a set name that passes the platform's Windows name test and has no leading dot.
 */
#include "core/SetName.h"
#include "platform/vocabulary/WindowsNames.h"

namespace core {

bool isSetName(const QString &name)
{
    return platform::isWindowsName(name) && !name.startsWith(QLatin1Char('.'));
}

} // namespace core
