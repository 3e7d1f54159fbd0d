/*
 * Carries out a list of copies and removals with one call to each drive concerned. Each change is
 * first checked and turned into a DriveChange; a refused one keeps its failure status and goes no
 * further. The prepared changes are then grouped by target drive, and the errors the drive gives
 * back are written over the provisional successes.
 */
#include "platform/drives/FolderListings.h"
#include "platform/drives/Resolver.h"
#include "platform/files/DriveCopy.h"
#include "platform/files/ErrorTables.h"
#include "platform/files/FileServices.h"

namespace platform {

namespace {

Status prepareCopy(const QString &source, const QString &target, DriveChange *copy)
{
    const ResolvedPath from = resolvePath(source);
    if (Status status = failureOfResolution(Service::Read, from, source); !status.ok())
        return status;
    if (from.entry.folder)
        return Status::failure(ErrorKind::PathFileAccess, source);
    return prepareCopyFromDrive(*from.drive, from.path(), source, target, copy);
}

// What Kill refuses of one file: none there, or one it never matches (a folder, hidden
// or system), or a read-only one.
Status prepareRemoval(const QString &target, DriveChange *removal)
{
    const ResolvedPath resolved = resolvePath(target);
    // Answered ahead of the table, whose Delete row speaks of the folder a pattern lies in and
    // would call a missing name PathNotFound.
    if (resolved.outcome == Resolution::Missing || (resolved.found() && resolved.isRoot))
        return Status::failure(ErrorKind::FileNotFound, target);
    if (Status status = failureOfResolution(Service::Delete, resolved, target); !status.ok())
        return status;
    DriveEntry now;
    if (const int error = resolved.drive->entry(resolved.path(), &now))
        return failureOf(Service::Delete, error, target);
    if (now.folder || (now.attributes & (AttributeHidden | AttributeSystem)))
        return Status::failure(ErrorKind::FileNotFound, target);
    if (now.attributes & AttributeReadOnly)
        return Status::failure(ErrorKind::PathFileAccess, target);
    removal->drive = resolved.drive;
    removal->folder = resolved.folder;
    // The source stays as default-constructed, where a copy has an opened one.
    removal->change.path = resolved.path();
    return Status::success();
}

} // namespace

QList<Status> replaceFiles(const QList<FileReplacement> &changes)
{
    QList<Status> statuses;
    std::vector<DriveChange> prepared;
    // The index in changes of each prepared change: with the second of three refused, prepared
    // holds two and positions is {0, 2}.
    std::vector<qsizetype> positions;
    // Every check runs before any drive writes, so a change is judged by the state before the
    // batch: removing a file that an earlier change would create is refused as not found.
    for (qsizetype i = 0; i < changes.size(); ++i) {
        const FileReplacement &change = changes.at(i);
        DriveChange made;
        statuses.append(change.source.isEmpty() ? prepareRemoval(change.target, &made)
                                                : prepareCopy(change.source, change.target, &made));
        if (statuses.last().ok()) {
            prepared.push_back(std::move(made));
            positions.push_back(i);
        }
    }
    // Each drive is asked once, for all of its changes.
    std::vector<bool> asked(prepared.size(), false);
    for (size_t first = 0; first < prepared.size(); ++first) {
        if (asked[first])
            continue;
        Drive &drive = *prepared[first].drive;
        std::vector<FileChange> ofDrive;
        std::vector<size_t> which;
        // Starting at first is enough, as earlier changes are already asked. For drives C, D, C
        // the first round takes 0 and 2, the second 1, keeping the list's order within a drive.
        for (size_t k = first; k < prepared.size(); ++k) {
            if (prepared[k].drive == &drive) {
                asked[k] = true;
                ofDrive.push_back(prepared[k].change);
                which.push_back(k);
            }
        }
        std::vector<int> errors;
        drive.replaceFiles(ofDrive, &errors);
        // errors[n] belongs to ofDrive[n], and which and positions lead back to the caller's
        // entry. The drive must therefore give one error per change, 0 for success.
        for (size_t n = 0; n < which.size(); ++n) {
            const size_t k = which[n];
            forgetListing(drive, prepared[k].folder);
            if (errors[n] != 0) {
                const FileReplacement &change = changes.at(positions[k]);
                statuses[positions[k]] = failureOf(change.source.isEmpty() ? Service::Delete : Service::Copy,
                                                   errors[n], change.target, drive.failureWords());
            }
        }
    }
    return statuses;
}

} // namespace platform
