/*
 * Turns what a caller gives as a folder into one full Windows path and tells whether a list has
 * moved. existingFolder() resolves and checks the path; moveToFolder() compares the result with
 * the folder held and replaces that only when they differ.
 */
#include "toolkit/FolderPath.h"
#include "platform/files/ErrorTables.h"
#include "platform/drives/Resolver.h"

namespace toolkit {

platform::Status existingFolder(const QString &path, QString *full)
{
    // The classic idiom sets a folder list to the drive list's text, "c: [label]".
    const bool driveText = path.size() >= 5 && path.at(1) == QLatin1Char(':')
        && path.mid(2, 2) == QLatin1String(" [") && path.endsWith(QLatin1Char(']'));
    // "c: [DATA]" is cut to "c:" for resolving, while a failure still reports the text as given.
    const platform::ResolvedPath resolved = platform::resolvePath(driveText ? path.left(2) : path);
    if (platform::Status status = platform::failureOfResolution(platform::Service::ChangeFolder, resolved, path);
        !status.ok())
        return status;
    // A path can resolve to an entry that is no folder; it is turned away here.
    if (!resolved.entry.folder)
        return platform::Status::failure(platform::ErrorKind::PathNotFound, path);
    *full = platform::windowsPathOf(resolved.letter, resolved.path());
    return platform::Status::success();
}

platform::Status moveToFolder(const QString &path, QString *current, bool *moved)
{
    *moved = false;
    QString full;
    if (platform::Status status = existingFolder(path, &full); !status.ok())
        return status;
    // The resolved path is spelt as on the drive, so "c:\windows" is no move when "C:\WINDOWS" is
    // held.
    if (full != *current) {
        *current = full;
        *moved = true;
    }
    return platform::Status::success();
}

QString joinedPath(const QString &folder, const QString &name)
{
    return folder.endsWith(QLatin1Char('\\')) ? folder + name : folder + QLatin1Char('\\') + name;
}

} // namespace toolkit
