/*
 * Rewrites an existing path with the short name of each component, taken from the listing of the
 * folder that holds it. A path that does not resolve, or a listing that fails, gives 0.
 */
#include "platform/FolderListings.h"
#include "platform/Resolver.h"
#include "platform/SystemInfo.h"
#include "platform/TextBuffer.h"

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
        // The walk goes on by the resolved name, not the alias, so the next listing is asked for
        // under the drive's own spelling.
        folder = childPath(folder, component);
    }
    // The drive is written as the caller wrote it; so is a closing backslash.
    const bool givenLetter = longPath.size() >= 2 && longPath.at(1) == QLatin1Char(':');
    QString text = (givenLetter ? longPath.left(2) : QString(resolved.letter) + QLatin1Char(':'))
        + QLatin1Char('\\') + aliases.join(QLatin1Char('\\'));
    // A root has no aliases and its text already ends in a backslash.
    if (!aliases.isEmpty() && (longPath.endsWith(QLatin1Char('\\')) || longPath.endsWith(QLatin1Char('/'))))
        text += QLatin1Char('\\');
    const unsigned length = unsigned(text.size());
    // Room for the closing null is required: for 11 characters, size 11 returns 12 and leaves the
    // buffer alone, while size 12 fills it and returns 11.
    if (size <= length)
        return length + 1;
    fillBuffer(buffer, text);
    return length;
}

} // namespace platform
