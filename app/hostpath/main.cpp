// Prints the host path of a Windows path on the machine, resolved as the programs resolve
// it (machine.ini, letter case, short names), so that scripts need no copy of those rules.
// Usage: hostpath 'C:\'        exit status 1, and the reason on stderr, when there is none.
//        hostpath --program-drive   the host folder of the first drive kept in a folder
//                                   (not a disk image, not Z:), where the organizer goes.
#include "platform/drives/Machine.h"
#include "platform/drives/MachineDrives.h"
#include "platform/drives/MachineStart.h"
#include "platform/drives/Resolver.h"
#include <QCoreApplication>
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
            QString why;
            for (const platform::MachineDrive &drive : platform::machineDrives())
                if (drive.letter != QLatin1Char('Z') && !drive.hostFolder.isEmpty())
                    why += QStringLiteral("; drive %1: is the folder %2, which is not there")
                               .arg(drive.letter)
                               .arg(drive.hostFolder);
            complain(QStringLiteral("the machine in %1 has no drive kept in a host folder but Z:%2 "
                                    "(see machine.ini): the organizer needs one")
                         .arg(platform::machineFolder(), why));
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
