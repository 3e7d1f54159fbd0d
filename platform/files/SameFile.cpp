/*
 * Tells whether two paths name one file by comparing the identities their drives report; a path
 * not found or a failed identity query gives false.
 */
#include "platform/FileServices.h"
#include "platform/Resolver.h"

namespace platform {

bool isSameFile(const QString &first, const QString &second)
{
    const ResolvedPath a = resolvePath(first);
    const ResolvedPath b = resolvePath(second);
    if (!a.found() || !b.found())
        return false;
    FileIdentity one;
    FileIdentity other;
    return a.drive->identity(a.path(), &one) == 0 && b.drive->identity(b.path(), &other) == 0 && one == other;
}

} // namespace platform
