#include "platform/drives/Resolver.h"
#include "platform/files/FileServices.h"

namespace platform {

bool reachedThroughALink(const QString &path)
{
    // Taken as written below the drive's root: a link out of the drive is no entry the
    // resolver could match, and the drive itself looks for it.
    const QString whole = fullWindowsPath(path);
    const ResolvedPath root = resolvePath(whole.left(3));
    if (root.drive == nullptr || whole.size() < 3 || whole.at(2) != QLatin1Char('\\'))
        return false;
    QString below = whole.mid(3);
    below.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return root.drive->linkOnTheWay(below) != 0;
}

} // namespace platform
