#include "platform/shelllink/ShellLink.h"
#include "platform/files/HostFile.h"
#include "platform/machine/Machine.h"
#include "platform/programs/ProgramStart.h"
#include "platform/shelllink/DesktopEntry.h"
#include "platform/shelllink/LauncherFolders.h"
#include "platform/shelllink/ThemeIcon.h"
#include "platform/vocabulary/Windows1252.h"
#include <QFileInfo>
#include <cerrno>

namespace {

using namespace platform;
using namespace platform::shelllink;

QString textOf(const char *ansi)
{
    return ansi ? fromWindows1252(QByteArray(ansi)) : QString();
}

// The launcher's file name: the shortcut's name, without what a host name cannot hold.
QString launcherFileName(const QString &name)
{
    // The slash would separate folders in a host path: "A/B" is stored as "A_B.desktop", while the
    // launcher's Name keeps "A/B".
    QString file = name;
    file.replace(QLatin1Char('/'), QLatin1Char('_'));
    return file + QStringLiteral(".desktop");
}

Status createShellLink(const QString &folder, const QString &name, const QString &program,
                       const QString &arguments)
{
    // Folder and arguments may be empty, name and program may not; a null pointer arrives here as
    // an empty text.
    if (name.trimmed().isEmpty() || program.isEmpty())
        return Status::failure(ErrorKind::BadFileName, name);
    // This library keeps its own view of the machine the setup opened.
    if (Status status = openMachine(); !status.ok())
        return status;
    HostCommand command;
    // The quotes keep a program path with blanks in one piece; the arguments follow as given, to
    // be split by hostCommandOf.
    const QString commandLine = QLatin1Char('"') + program + QLatin1Char('"')
        + (arguments.isEmpty() ? QString() : QLatin1Char(' ') + arguments);
    if (Status status = hostCommandOf(commandLine, &command); !status.ok())
        return status;
    QString hostFolder;
    if (Status status = launcherFolder(folder, &hostFolder); !status.ok())
        return status;
    if (Status status = installThemeIcon(); !status.ok())
        return status;

    Launcher launcher;
    launcher.name = name;
    // env sets the variable for the started program, since a desktop starts launchers without this
    // process's environment.
    launcher.command = QStringList{QStringLiteral("env"), QStringLiteral("BOOTCUR_MACHINE=") + machineFolder(),
                                   command.program}
        + command.arguments;
    launcher.workingFolder = QFileInfo(command.program).absolutePath();
    launcher.icon = QLatin1String(ThemeIconName);
    // A launcher is a file of ours: it takes the place of a link rather than write behind it.
    HostWriteOptions options;
    options.keepExisting = false;
    options.executePermissions = 0111;
    options.makeFolder = true;
    return writeHostFileReplacing(hostFolder + QLatin1Char('/') + launcherFileName(name),
                                  desktopEntryText(launcher), options);
}

} // namespace

extern "C" int fCreateShellLink(const char *folder, const char *name, const char *program, const char *arguments)
{
    const Status status = createShellLink(textOf(folder), textOf(name), textOf(program), textOf(arguments));
    // Why it failed, for a caller that asks, as a system call leaves it.
    errno = status.ok() ? 0 : status.error;
    return status.ok() ? 1 : 0;
}
