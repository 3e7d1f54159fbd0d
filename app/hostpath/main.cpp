// Prints the host path of a Windows path on the machine, resolved as the programs resolve
// it (machine.ini, letter case, short names), so that scripts need no copy of those rules.
// Usage: hostpath 'C:\'        exit status 1, and the reason on stderr, when there is none.
//        hostpath --program-drive   the host folder of the first drive kept in a folder
//                                   (not a disk image, not the host root), where the
//                                   organizer goes.
//        hostpath --start-organizer FOLDER [ARGUMENT...]
//                                   puts the organizer's files of FOLDER into \Bootcur of
//                                   that drive and starts it there with the arguments;
//                                   --machines, --machine NAME and --choose first
//                                   (MachineOptions.h).
//        hostpath --as NAME ...     speaks as the command NAME the user typed (the
//                                   installed bootcurator, tools/run), and so does the
//                                   organizer it starts.
#include "MachineOptions.h"
#include "platform/drives/MachineDrives.h"
#include "platform/drives/Resolver.h"
#include "platform/files/FileServices.h"
#include "platform/files/HostFile.h"
#include "platform/machine/Machine.h"
#include "platform/machine/MachineStart.h"
#include "platform/programs/ProcessSignals.h"
#include "platform/programs/RuntimeFolder.h"
#include "toolkit/ClassicLook.h"
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// The command the user typed, which the messages name.
QByteArray commandName = "hostpath";

void complain(const QString &message)
{
    std::fprintf(stderr, "%s: %s\n", commandName.constData(), message.toLocal8Bit().constData());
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

// The program drive's host folder, or "" after saying why there is none.
QString programDriveOrComplain()
{
    const QString folder = platform::programDriveFolder();
    if (folder.isEmpty())
        complain(noProgramDrive());
    return folder;
}

QString failure(const platform::Status &status)
{
    const QString reason = status.reason();
    return reason.isEmpty() ? QStringLiteral("%1 (%2)").arg(platform::errorDescription(status.kind), status.path)
                            : QStringLiteral("%1 (%2: %3)").arg(platform::errorDescription(status.kind), status.path, reason);
}

// The organizer's files, the program first; the others go along where the folder has them.
const char *const organizerFiles[] = {"bootcur.exe", "bootcur.hlp", "bootcur.cnt", "file_id.diz"};

// Copies the organizer's files from a host folder into \Bootcur of the program drive,
// each replaced whole (a running organizer keeps the copy it started from), and starts it
// there in its folder; returns only when it could not.
int startOrganizer(const QString &sourceFolder, const QStringList &arguments)
{
    const QString driveFolder = programDriveOrComplain();
    if (driveFolder.isEmpty())
        return 1;
    const QString source = QDir(sourceFolder).absolutePath();
    if (!QFileInfo(source + QStringLiteral("/bootcur.exe")).isFile()) {
        complain(QStringLiteral("%1 holds no organizer (bootcur.exe)").arg(source));
        return 1;
    }
    platform::Status failed;
    const QString program = platform::organizerFolder(&failed);
    if (program.isEmpty()) {
        complain(failed.kind == platform::ErrorKind::FileAlreadyExists
                     ? QStringLiteral("%1 is a file, not the organizer's folder").arg(failed.path)
                     : QStringLiteral("cannot make the organizer's folder %1: %2").arg(failed.path, failure(failed)));
        return 1;
    }
    const QString programHost = platform::hostPathOf(program);
    // Started from its own folder on the machine, it is there already.
    if (QFileInfo(source).canonicalFilePath() != QFileInfo(programHost).canonicalFilePath()) {
        for (const char *name : organizerFiles) {
            const QString file = QLatin1String(name);
            if (!QFileInfo(source + QLatin1Char('/') + file).isFile())
                continue;
            const platform::Status copied = platform::copyHostFile(source + QLatin1Char('/') + file,
                                                                   program + QLatin1Char('\\') + file);
            if (!copied.ok()) {
                complain(QStringLiteral("cannot put %1 into %2: %3").arg(file, program, failure(copied)));
                return 1;
            }
        }
    }

    const QString organizer = platform::hostPathOf(program + QStringLiteral("\\bootcur.exe"));
    if (organizer.isEmpty() || ::chdir(QFile::encodeName(programHost).constData()) != 0) {
        complain(QStringLiteral("cannot enter the organizer's folder %1").arg(programHost));
        return 1;
    }
    std::vector<QByteArray> words{QFile::encodeName(organizer)};
    for (const QString &argument : arguments)
        words.push_back(argument.toLocal8Bit());
    std::vector<char *> vector;
    for (QByteArray &word : words)
        vector.push_back(word.data());
    vector.push_back(nullptr);
    ::execv(vector[0], vector.data());
    complain(QStringLiteral("cannot start %1: %2").arg(organizer, QString::fromLocal8Bit(std::strerror(errno))));
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    // A copy cut short by the file size limit is a failure it reports, not its end.
    platform::ignoreFileSizeSignal();
    platform::provideRuntimeFolder();
    if (argc >= 3 && std::strcmp(argv[1], "--as") == 0) {
        commandName = argv[2];
        // The organizer's own messages name it too.
        ::setenv("BOOTCUR_COMMAND", argv[2], 1);
        argv[2] = argv[0];
        argv += 2;
        argc -= 2;
    }
    const bool start = argc >= 3 && std::strcmp(argv[1], "--start-organizer") == 0;
    if (argc != 2 && !start) {
        complain(QStringLiteral("usage: hostpath [--as NAME] WINDOWS-PATH | --program-drive | "
                                "--start-organizer FOLDER [ARGUMENT...]"));
        return 2;
    }
    QStringList arguments;
    for (int i = 3; start && i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // The machine chooser is a window; every other way needs no display.
    std::unique_ptr<QCoreApplication> application;
    if (start && mayShowChooser(arguments)) {
        toolkit::prepareClassicApplication();
        auto widgets = std::make_unique<QApplication>(argc, argv);
        toolkit::applyClassicLook(*widgets);
        application = std::move(widgets);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    const QString windowsPath = QString::fromLocal8Bit(argv[1]);
    // --machines and --machine NAME come before the organizer's own arguments.
    if (const int done = start ? handleMachineOptions(&arguments) : -1; done >= 0)
        return done;
    if (const QString why = platform::openMachineSayingWhy(); !why.isEmpty()) {
        complain(why);
        return 1;
    }
    if (start)
        return startOrganizer(QString::fromLocal8Bit(argv[2]), arguments);
    if (windowsPath == QLatin1String("--program-drive")) {
        const QString folder = programDriveOrComplain();
        if (folder.isEmpty())
            return 1;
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
