/*
 * Stores the start-up root in the shared organizer and words the first problem found with that
 * drive or the Windows folder's.
 */
#include "core/StartUpDrive.h"
#include "core/Organizer.h"
#include "platform/drives/MachineDrives.h"
#include "platform/drives/Resolver.h"

namespace core {

void setStartUpDrive(const QString &letter) { organizer().StartRoot = letter + QStringLiteral(":\\"); }

namespace {

QString driveProblem(const QString &root, const QString &role)
{
    const platform::ResolvedPath resolved = platform::resolvePath(root);
    if (resolved.outcome == platform::Resolution::NoDrive)
        return QStringLiteral("the machine has no drive %1:, %2").arg(resolved.letter, role);
    // Any other outcome, even another kind of failure, gives the empty string that callers read as
    // no problem.
    if (resolved.outcome != platform::Resolution::NotReady)
        return {};
    const platform::MachineDrive *drive = platform::machineDrive(resolved.letter);
    // The lookup may give null or a drive with no host folder, so the message falls back to
    // general words.
    const QString medium = drive && !drive->hostFolder.isEmpty() ? drive->hostFolder : QStringLiteral("its medium");
    return QStringLiteral("drive %1:, %2, is not ready: %3 is not there (see machine.ini)")
        .arg(resolved.letter, role, medium);
}

} // namespace

QString pictureDrivesProblem()
{
    const Organizer &run = organizer();
    // The first three characters are the root: "C:\WINDOWS\" gives "C:\". A start-up drive problem
    // hides one with the Windows drive.
    if (const QString problem = driveProblem(run.StartRoot.left(3), QStringLiteral("the start-up drive"));
        !problem.isEmpty())
        return problem;
    return driveProblem(run.WinDirSlash.left(3), QStringLiteral("the Windows folder's drive"));
}

} // namespace core
