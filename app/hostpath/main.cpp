// Prints the host path of a Windows path on the machine, resolved as the programs resolve
// it (machine.ini, letter case, short names), so that scripts need no copy of those rules.
// Usage: hostpath 'C:\'        exit status 1, and the reason on stderr, when there is none.
//        hostpath --program-drive   the host folder of the first drive kept in a folder
//                                   (not a disk image, not the host root), where the
//                                   organizer goes.
#include "platform/drives/MachineDrives.h"
#include "platform/drives/Resolver.h"
#include "platform/machine/Machine.h"
#include "platform/machine/MachineStart.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {

void complain(const QString &message)
{
    std::fprintf(stderr, "hostpath: %s\n", message.toLocal8Bit().constData());
}

// Why a path has no host path, in the words of the machine's own files.
QString reasonFor(const QString &windowsPath, const platform::ResolvedPath &resolved)
{
    using platform::Resolution;
    const QString machine = platform::machineFolder();
    switch (resolved.outcome) {
    case Resolution::NoDrive:
        return QStringLiteral("the machine in %1 has no drive %2:").arg(machine, resolved.letter);
    case Resolution::NotReady: {
        const platform::MachineDrive *drive = platform::machineDrive(resolved.letter);
        return QStringLiteral("drive %1: of the machine in %2 is the folder %3, which is not "
                              "there (see machine.ini)")
            .arg(resolved.letter, machine, drive ? drive->hostFolder : QString());
    }
    case Resolution::Empty:
    case Resolution::BadName:
        return QStringLiteral("%1 is no Windows path").arg(windowsPath);
    default:
        return QStringLiteral("%1 is not on the machine in %2").arg(windowsPath, machine);
    }
}

// Why the machine has no drive the organizer could be installed on, and what to do.
QString noProgramDrive()
{
    const QString machine = platform::machineFolder();
    if (QFileInfo(machine + QStringLiteral("/machine.ini")).isFile()) {
        QString why;
        for (const platform::MachineDrive &drive : platform::machineDrives())
            if (!drive.drive->readOnly() && !drive.hostFolder.isEmpty())
                why += QStringLiteral("; drive %1: is the folder %2, which is not there")
                           .arg(drive.letter)
                           .arg(drive.hostFolder);
        return QStringLiteral("the machine in %1 has no drive kept in a host folder%2 (see its "
                              "machine.ini): the organizer needs one")
            .arg(machine, why);
    }
    // Without machine.ini every one-letter sub-folder is a drive, and there is none.
    if (QDir(machine).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        return QStringLiteral("the machine folder %1 is empty: make its sub-folder C for drive C:, "
                              "or remove the folder to get the demo machine there")
            .arg(machine);
    return QStringLiteral("the machine in %1 has no machine.ini and no one-letter sub-folder: make "
                          "its sub-folder C for drive C:, or write a machine.ini naming the drives")
        .arg(machine);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        complain(QStringLiteral("usage: hostpath WINDOWS-PATH | --program-drive"));
        return 2;
    }
    const QString windowsPath = QString::fromLocal8Bit(argv[1]);
    if (const QString why = platform::openMachineSayingWhy(); !why.isEmpty()) {
        complain(why);
        return 1;
    }
    if (windowsPath == QLatin1String("--program-drive")) {
        const QString folder = platform::programDriveFolder();
        if (folder.isEmpty()) {
            complain(noProgramDrive());
            return 1;
        }
        std::printf("%s\n", folder.toLocal8Bit().constData());
        return 0;
    }
    const QString host = platform::hostPathOf(windowsPath);
    if (host.isEmpty()) {
        complain(reasonFor(windowsPath, platform::resolvePath(windowsPath)));
        return 1;
    }
    std::printf("%s\n", host.toLocal8Bit().constData());
    return 0;
}
