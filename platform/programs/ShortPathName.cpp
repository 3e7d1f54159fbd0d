/*
 * Converts an existing path to its 8.3 form: the path is resolved, then walked from the drive's
 * root, each component being looked up in the listing of its parent folder and replaced by its
 * alias there.
 */
#include "platform/drives/FolderListings.h"
#include "platform/drives/Resolver.h"
#include "platform/programs/SystemInfo.h"
#include "platform/programs/TextBuffer.h"

namespace platform {

unsigned GetShortPathNameA(const QString &longPath, QString &buffer, unsigned size)
{
    const ResolvedPath resolved = resolvePath(longPath);
    if (!resolved.found())
        return 0;
    Drive &drive = *resolved.drive;
    QStringList aliases;
    QString folder;
    for (const QString &component : resolved.path().split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        std::shared_ptr<const FolderListing> listing;
        if (folderListing(drive, folder, &listing) != 0)
            return 0;
        const qsizetype index = listing->find(component);
        if (index < 0)
            return 0;
        aliases.append(listing->shortName(index));
        // The walk goes on by the long name; only the output uses aliases.
        folder = childPath(folder, component);
    }
    QString text = QString(resolved.letter) + QStringLiteral(":\\") + aliases.join(QLatin1Char('\\'));
    // A closing backslash is kept, as the caller wrote it.
    if (!aliases.isEmpty() && (longPath.endsWith(QLatin1Char('\\')) || longPath.endsWith(QLatin1Char('/'))))
        text += QLatin1Char('\\');
    const unsigned length = unsigned(text.size());
    // The length leaves out the NUL: a 10-character path needs size 11, and size 10 returns 11
    // with the buffer untouched.
    if (size <= length)
        return length + 1;
    fillBuffer(buffer, text);
    return length;
}

} // namespace platform
