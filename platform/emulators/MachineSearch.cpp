/*
 * Gathers the machines of every finder and sorts them into those offered and those left out with a
 * reason. judgeMachines() works in passes over one vector: it checks each system disk and takes
 * the Windows from the configured guest where it can, probes the remaining disks together, and
 * then moves each machine into its list. Verdicts are kept by index, so the vector must keep its
 * order until that last pass. Whether a machine runs is asked for offered machines alone, first
 * through locks and then through one walk over the processes.
 */
#include "platform/emulators/MachineSearch.h"
#include "platform/emulators/HostProcesses.h"
#include "platform/emulators/WindowsProbe.h"
#include "platform/images/ImageFormat.h"
#include "platform/images/ImageHolders.h"
#include "platform/images/ImageLock.h"

#include <QFile>
#include <QHash>
#include <QPair>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace platform {

namespace {

// Why a disk file cannot be a drive, before anything of it is read; "" when it can.
QString diskFileProblem(const QString &path, struct stat *status)
{
    // stat() follows symbolic links, so a link to an image is judged, and later identified, as the
    // image itself. The caller uses the filled status as well, which holds valid data only when
    // this call succeeded.
    if (::stat(QFile::encodeName(path).constData(), status) != 0) {
        if (errno == ENOENT)
            return QStringLiteral("its disk %1 is missing").arg(path);
        return QStringLiteral("its disk %1 cannot be read (%2)").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (S_ISDIR(status->st_mode))
        return QStringLiteral("its disk %1 is a folder, not a disk image").arg(path);
    if (S_ISBLK(status->st_mode) || S_ISCHR(status->st_mode))
        return QStringLiteral("its disk %1 is a device, not a disk image file").arg(path);
    if (!S_ISREG(status->st_mode))
        return QStringLiteral("its disk %1 is no regular file").arg(path);
    return QString();
}

// What the machine's own files and the emulators' locks say; the processes holding
// disks are asked once for all machines, afterwards.
QString runningByLocks(const FoundMachine &machine, const FoundDisk &disk)
{
    if (!machine.running.isEmpty())
        return machine.running;
    if (emulatorLockHeld(disk.path))
        return QStringLiteral("an emulator holds its locks on %1").arg(disk.path);
    return QString();
}

// One walk over the processes for every offered machine not known to run yet.
void markHeldDisks(std::vector<FoundMachine> *offered)
{
    QStringList disks;
    for (const FoundMachine &machine : *offered)
        if (machine.running.isEmpty())
            disks.append(machine.systemDisk()->path);
    if (disks.isEmpty())
        return;
    const FileHolders holders(disks);
    for (FoundMachine &machine : *offered)
        if (machine.running.isEmpty())
            if (const ImageHolder holder = holders.holderOf(machine.systemDisk()->path); holder.pid > 0)
                machine.running = QStringLiteral("process %1 (%2) has its disk open").arg(holder.pid).arg(holder.name);
}

QString sourceText(WindowsSource source)
{
    switch (source) {
    case WindowsSource::Configuration:
        return QStringLiteral("from its configuration");
    case WindowsSource::MsdosSys:
        return QStringLiteral("from MSDOS.SYS");
    case WindowsSource::None:
        break;
    }
    return QString();
}

} // namespace

QString windowsOfGuest(const QString &guest)
{
    // VirtualBox ("Windows95", old "win95"), VMware ("win95", "winMe"), libosinfo ids.
    QString id = guest.trimmed().toLower();
    id.remove(QStringLiteral("http://microsoft.com/win/"));
    id.remove(QStringLiteral("windows"));
    id.remove(QStringLiteral("win"));
    if (id == QLatin1String("95"))
        return QStringLiteral("Windows 95");
    if (id == QLatin1String("98"))
        return QStringLiteral("Windows 98");
    if (id == QLatin1String("me"))
        return QStringLiteral("Windows ME");
    return QString();
}

MachineSearch judgeMachines(std::vector<FoundMachine> found)
{
    MachineSearch search;
    // The first machine that names a disk keeps it; a later one is listed as naming it too.
    QHash<QPair<quint64, quint64>, QString> diskOwners;
    // Judged in order; the disks whose MSDOS.SYS tells are read afterwards, side by side.
    enum class Verdict { LeftOut, Offered, Probe };
    // Starts as LeftOut, so each early continue below needs to set just the reason.
    std::vector<Verdict> verdicts(found.size(), Verdict::LeftOut);
    std::vector<size_t> toProbe;
    for (size_t index = 0; index < found.size(); ++index) {
        FoundMachine &machine = found[index];
        if (!machine.leftOut.isEmpty()) {
            // Its disk stays its own: a folder's copy of the same image is not offered instead.
            struct stat status {};
            if (const FoundDisk *disk = machine.systemDisk(); disk != nullptr && !disk->path.isEmpty()
                && ::stat(QFile::encodeName(disk->path).constData(), &status) == 0)
                diskOwners.insert({quint64(status.st_dev), quint64(status.st_ino)},
                                  QStringLiteral("%1 (%2)").arg(machine.name, machine.emulator));
            continue;
        }
        const FoundDisk *disk = machine.systemDisk();
        if (disk == nullptr) {
            machine.leftOut = QStringLiteral("it has no hard disk");
            continue;
        }
        struct stat status {};
        if (const QString problem = diskFileProblem(disk->path, &status); !problem.isEmpty()) {
            machine.leftOut = problem;
            continue;
        }
        // Device and inode identify the file whatever path leads to it, so two machines naming one
        // image through a link or a differently written path are still seen as sharing it.
        const QPair<quint64, quint64> key(status.st_dev, status.st_ino);
        if (const QString owner = diskOwners.value(key); !owner.isEmpty()) {
            machine.leftOut = QStringLiteral("its disk %1 is the one %2 names, listed there").arg(disk->path, owner);
            continue;
        }
        // Claimed before the checks below, so a machine left out by them keeps its disk, and a
        // later machine naming the same file is pointed to it.
        diskOwners.insert(key, QStringLiteral("%1 (%2)").arg(machine.name, machine.emulator));
        if (!disk->parent.isEmpty() && (disk->format == QLatin1String("vdi") || disk->format == QLatin1String("vpc"))) {
            const QString layer = disk->format == QLatin1String("vdi") ? QStringLiteral("a snapshot's differencing image")
                                                                       : QStringLiteral("a differencing VHD");
            machine.leftOut = QStringLiteral("its disk %1 is %2 over %3, which Bootcurator cannot open whole")
                                  .arg(disk->path, layer, disk->parent);
            continue;
        }
        // What the disk is by its first bytes: a refused image (a differencing one, no FAT
        // drive) is said so whatever the configuration names.
        const ImageLayout layout = imageLayout(disk->path, disk->partition);
        // systemDisk() gives a const pointer into machine.disks; its distance from the start of
        // the vector gives the same element for writing. The format has to be filled in before the
        // probe, which works on copies of these disks.
        FoundDisk &first = machine.disks[size_t(disk - machine.disks.data())];
        if (first.format.isEmpty())
            first.format = layout.servedFormat.isEmpty() ? QStringLiteral("raw") : layout.servedFormat;
        machine.windows = windowsOfGuest(machine.guest);
        // The configuration names no Windows 95, 98 or ME, or no guest at all, so the disk itself
        // has to tell.
        if (machine.windows.isEmpty()) {
            verdicts[index] = Verdict::Probe;
            toProbe.push_back(index);
            continue;
        }
        if (!layout.problem.isEmpty() && layout.servedFormat.isEmpty()) {
            machine.leftOut = problemClause(layout.problem);
            continue;
        }
        machine.windowsSource = WindowsSource::Configuration;
        verdicts[index] = Verdict::Offered;
    }

    std::vector<FoundDisk> disks;
    for (const size_t index : toProbe)
        disks.push_back(*found[index].systemDisk());
    const std::vector<WindowsOnDisk> probed = probeWindowsOfDisks(disks);
    for (size_t at = 0; at < toProbe.size(); ++at) {
        FoundMachine &machine = found[toProbe[at]];
        // Results are matched to machines by position: probed[at] belongs to the disk of
        // found[toProbe[at]], because disks was filled in the order of toProbe.
        const WindowsOnDisk &onDisk = probed[at];
        verdicts[toProbe[at]] = Verdict::LeftOut;
        // A problem on the disk is given as the reason when no guest is recorded. Where a guest is
        // recorded and no Windows was found, the guest's name explains more.
        if (!onDisk.problem.isEmpty() && machine.guest.isEmpty())
            machine.leftOut = QStringLiteral("Windows not known: %1").arg(onDisk.problem);
        else if (onDisk.windows.isEmpty())
            machine.leftOut = machine.guest.isEmpty()
                ? QStringLiteral("not Windows 95, 98 or ME (no MSDOS.SYS, IO.SYS and WIN.COM on its disk)")
                : QStringLiteral("not Windows 95, 98 or ME (its guest is %1)").arg(machine.guest);
        else {
            machine.windows = onDisk.windows;
            machine.windowsSource = WindowsSource::MsdosSys;
            verdicts[toProbe[at]] = Verdict::Offered;
        }
    }

    for (size_t index = 0; index < found.size(); ++index) {
        FoundMachine &machine = found[index];
        if (verdicts[index] == Verdict::Offered) {
            // Asked before the move, which leaves the element in found without usable contents.
            machine.running = runningByLocks(machine, *machine.systemDisk());
            search.offered.push_back(std::move(machine));
        } else {
            search.leftOut.push_back(std::move(machine));
        }
    }
    // Runs after every machine has its place, so that a single FileHolders serves them all.
    markHeldDisks(&search.offered);
    return search;
}

MachineSearch searchMachines(const QStringList &folders)
{
    std::vector<FoundMachine> found;
    for (const std::unique_ptr<EmulatorFinder> &finder : emulatorFinders(folders)) {
        std::vector<FoundMachine> machines = finder->machines();
        // Finders are joined in the order emulatorFinders() gives them, and that order decides
        // which machine keeps a disk that two of them name.
        std::move(machines.begin(), machines.end(), std::back_inserter(found));
    }
    return judgeMachines(std::move(found));
}

QString machineLine(const FoundMachine &machine)
{
    // Both values go into one arg() call, which replaces them together; chained calls would also
    // replace a "%2" that is part of a machine's name.
    QString line = QStringLiteral("%1: %2").arg(machine.name, machine.emulator);
    if (!machine.leftOut.isEmpty())
        return line + QStringLiteral(", left out: ") + machine.leftOut;
    line += QStringLiteral(", %1 (%2)").arg(machine.windows, sourceText(machine.windowsSource));
    if (const FoundDisk *disk = machine.systemDisk())
        line += QStringLiteral(", disk %1 (%2)").arg(disk->path, disk->format.isEmpty() ? QStringLiteral("raw") : disk->format);
    if (!machine.running.isEmpty())
        line += QStringLiteral(", running: ") + machine.running;
    return line;
}

} // namespace platform
