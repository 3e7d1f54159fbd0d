/*
 * Turns the program's host folder into the Windows paths kept in the shared Organizer, and the
 * command line into one text that is tested for random mode. The two halves share no state and can
 * run in either order. When the folder is refused, problemOf words the reason for a caller that
 * passed a string.
 */
#include "core/Start.h"
#include "common/AddBackslash.h"
#include "core/Organizer.h"
#include "platform/machine/Machine.h"

namespace core {

namespace {

QString problemOf(platform::HostFolderProblem problem, const QString &folder, const QString &foreignName)
{
    switch (problem) {
    case platform::HostFolderProblem::None:
        break;
    case platform::HostFolderProblem::OnNoDrive:
        return QStringLiteral("the program folder %1 is on no drive of the machine").arg(folder);
    case platform::HostFolderProblem::OnlyOnReadOnlyDrive:
        return QStringLiteral("the program folder %1 is on no drive of the machine but Z:, the host's "
                              "root, which is read-only")
            .arg(folder);
    case platform::HostFolderProblem::NameWindowsCannotHold:
        // The two-argument arg fills both places in one pass, so a "%2" inside the folder's name
        // stays as it is.
        return QStringLiteral("the program folder %1 has no Windows path: Windows cannot hold the name \"%2\"")
            .arg(folder, foreignName);
    }
    return QString();
}

} // namespace

bool fixProgramLocations(const QString &programHostFolder, QString *problem)
{
    Organizer &run = organizer();
    QString windowsPath;
    QString foreignName;
    const platform::HostFolderProblem found =
        platform::writableWindowsPathOfHostPath(programHostFolder, &windowsPath, &foreignName);
    if (problem != nullptr)
        *problem = problemOf(found, programHostFolder, foreignName);
    // Never a drive's root in its place: "\" would make the whole drive the library.
    if (found != platform::HostFolderProblem::None) {
        // Cleared together, so no path from an earlier call outlives a refusal.
        run.ProgramDir.clear();
        run.IniPath.clear();
        return false;
    }
    run.ProgramDir = common::AddBackslash(windowsPath);
    run.IniPath = run.ProgramDir + QStringLiteral("bootcur.ini");
    return true;
}

QString argumentText(const QStringList &arguments)
{
    return arguments.mid(1).join(QLatin1Char(' '));
}

QString argumentText(int argc, const char *const argv[])
{
    QStringList arguments;
    // Starts at 0, since the list overload drops the first entry itself.
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return argumentText(arguments);
}

bool isRandomArgument(const QString &argumentText)
{
    // Any further word defeats the match: "/random x" is not random mode.
    return argumentText == QLatin1String("/random");
}

} // namespace core
