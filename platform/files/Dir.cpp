#include "platform/drives/FolderListings.h"
#include "platform/drives/Resolver.h"
#include "platform/files/FileServices.h"
#include "platform/files/NamePattern.h"
#include "platform/vocabulary/WindowsNames.h"

namespace platform {

namespace {

// An entry that is hidden, system or a folder is found only when the mask asks for
// each of those it is; normal, read-only and archive files always.
bool passesMask(unsigned attributes, unsigned mask)
{
    constexpr unsigned asked = AttributeHidden | AttributeSystem | AttributeDirectory;
    return (attributes & asked & ~mask) == 0;
}

} // namespace

QList<DirectoryEntry> DirEntries(const QString &pathOrPattern, unsigned attributeMask)
{
    if (pathOrPattern.isEmpty())
        return {};
    QString last;
    const ResolvedPath folder = resolveFolderOf(pathOrPattern, &last);
    if (!folder.found())
        return {};
    // A path that ends in a backslash lists its folder.
    const NamePattern pattern(last.isEmpty() ? QStringLiteral("*.*") : last);
    if (pattern.parts().isEmpty())
        return {};
    for (const QString &part : pattern.parts()) {
        if (!isWindowsPattern(part))
            return {};
    }
    Drive &drive = *folder.drive;
    const QString folderPath = folder.path();

    QList<DirectoryEntry> found;
    if (!pattern.hasWildcards() && pattern.parts().size() == 1) {
        // One name is looked up as every path is, 8.3 aliases included.
        DriveEntry entry;
        if (findEntry(drive, folderPath, pattern.parts().first(), &entry) == 0
            && passesMask(entry.attributes, attributeMask))
            found.append({entry.name, entry.attributes});
        return found;
    }
    std::shared_ptr<const FolderListing> listing;
    if (folderListing(drive, folderPath, &listing) != 0)
        return {};
    if ((attributeMask & AttributeDirectory) && !folder.isRoot) {
        for (const QString &dots : {QStringLiteral("."), QStringLiteral("..")}) {
            if (pattern.matchesFolded(dots))
                found.append({dots, AttributeDirectory});
        }
    }
    const std::vector<DriveEntry> &entries = listing->entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (passesMask(entries[i].attributes, attributeMask) && pattern.matchesFolded(listing->foldedName(qsizetype(i))))
            found.append({entries[i].name, entries[i].attributes});
    }
    return found;
}

QStringList Dir(const QString &pathOrPattern, unsigned attributeMask)
{
    QStringList names;
    for (const DirectoryEntry &entry : DirEntries(pathOrPattern, attributeMask))
        names.append(entry.name);
    return names;
}

void forgetFolderListings() { forgetAllListings(); }

} // namespace platform
