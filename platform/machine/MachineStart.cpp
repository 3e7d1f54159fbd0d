/*
 * Turns a failed start into one sentence for the user, and finds or makes the organizer's folder
 * on the program drive. The machine must be open before organizerFolder is called, since the drive
 * lookup depends on it.
 */
#include "platform/machine/MachineStart.h"
#include "platform/files/FileServices.h"
#include "platform/machine/Machine.h"

namespace platform {

QString cannotOpenMachine(const QString &folder, const QString &why)
{
    // Both values go in with one arg call, so a "%2" inside the folder's name is not taken for a
    // placeholder.
    return QStringLiteral("Cannot open the Windows 95 machine in %1: %2.").arg(folder, why);
}

QString organizerFolder(Status *failure)
{
    const QString drive = programDriveFolder();
    if (drive.isEmpty()) {
        *failure = Status::failure(ErrorKind::PathNotFound, drive);
        return QString();
    }
    QString program = windowsPathOfHostPath(drive);
    // Either spelling of the root gives one separator: "C:" and "C:\" both end as "C:\Bootcur".
    if (!program.endsWith(QLatin1Char('\\')))
        program += QLatin1Char('\\');
    program += QStringLiteral("Bootcur");
    unsigned attributes = 0;
    if (!GetAttr(program, &attributes).ok()) {
        // Another of our programs may make it at the same moment: then it is there.
        if (const Status made = MkDir(program);
            !made.ok() && !(GetAttr(program, &attributes).ok() && (attributes & AttributeDirectory))) {
            *failure = made;
            return QString();
        }
    } else if (!(attributes & AttributeDirectory)) {
        *failure = Status::failure(ErrorKind::FileAlreadyExists, program);
        return QString();
    }
    *failure = Status::success();
    return program;
}

QString openMachineSayingWhy()
{
    const Status opened = openMachine();
    if (opened.ok())
        return QString();
    // A drive's own problem names the image file, so it wins over the general sentence.
    if (const QString problem = machineProblem(); !problem.isEmpty())
        return problem;
    return cannotOpenMachine(opened.path, errorDescription(opened));
}

} // namespace platform
