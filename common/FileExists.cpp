#include "common/FileExists.h"
#include "platform/files/FileServices.h"

namespace common {

bool FileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    // A pattern would find some other file; the program asks about one file by name.
    if (path.contains(QLatin1Char('*')) || path.contains(QLatin1Char('?')))
        return false;
    return !platform::Dir(path, platform::AttributeNormal).isEmpty();
}

} // namespace common
