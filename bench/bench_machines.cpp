// bootcurator --machines as a whole process over a HOME with 50 machines of every kind the
// finder knows (VirtualBox, VMware, libvirt, 86Box, PCem, DOSBox-X, Bochs); those naming no
// guest, which are all of the last four kinds and 20 of the others, have their disk's
// MSDOS.SYS read, on raw or fixed VHD disks; against a find(1) of the same folders in the
// same run.
#include "ProcessBenchmarks.h"
#include "tests/support/DiskImages.h"
#include "tests/support/FoundMachines.h"
#include "tests/support/TestMachine.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <cstdio>
#include <string>

namespace {

constexpr int MachineCount = 50;
// Machines vm00 to vm19 name no guest system in their files, so those of the first three kinds
// join the ones whose disk has to be read.
constexpr int WithoutGuest = 20;

// Builds the machines once, with the index alone deciding each one: i % 7 picks the kind, i >=
// WithoutGuest whether a guest is named, i % 2 the disk format. As 7 is odd, each kind gets both
// formats: vm03 is an 86Box machine on a VHD, vm10 one on a raw disk. A disk that cannot be made
// ends the process, since a smaller set would give a wrong time.
class FiftyMachines {
public:
    FiftyMachines()
    {
        using namespace foundmachines;
        const QString home = machine.homeFolder();
        const QString config = machine.configFolder();
        for (int i = 0; i < MachineCount; ++i) {
            const QString name = QStringLiteral("vm%1").arg(i, 2, 10, QLatin1Char('0'));
            const bool guest = i >= WithoutGuest;
            const QString format = i % 2 ? QStringLiteral("vpc") : QStringLiteral("raw");
            // The disks lie in a folder of their own, outside the folders given to find, so the
            // baseline meets just the machines' files.
            const QString disk = home + QStringLiteral("/disks/%1.%2").arg(name, format == QLatin1String("raw") ? QStringLiteral("img") : QStringLiteral("vhd"));
            if (format == QLatin1String("raw") ? !makeWindowsDisk(disk) : !makeFixedVhd(disk))
                std::abort();
            // The index padded to twelve digits keeps the ids distinct: vm07 ends in 000000000007.
            const QString uuid = QStringLiteral("11111111-2222-3333-4444-%1").arg(i, 12, 10, QLatin1Char('0'));
            switch (i % 7) {
            case 0:
                write(home + QStringLiteral("/VirtualBox VMs/%1/%1.vbox").arg(name),
                      vbox(name, uuid, guest ? QStringLiteral("Windows95") : QStringLiteral("Other"), uuid,
                           QString::fromUtf8(hardDisk(uuid, disk, format == QLatin1String("raw") ? QStringLiteral("RAW") : QStringLiteral("VHD")))));
                break;
            case 1:
                write(home + QStringLiteral("/vmware/%1/%1.vmx").arg(name), vmx(name, guest ? QStringLiteral("win95") : QStringLiteral("other"), disk));
                break;
            case 2:
                // The disk format goes in as it stands here, raw or vpc; the VirtualBox and Bochs
                // cases have to translate it into their own words.
                write(config + QStringLiteral("/libvirt/qemu/%1.xml").arg(name),
                      domain(name, uuid, guest ? QStringLiteral("http://microsoft.com/win/95") : QString(), disk, format));
                break;
            case 3:
                write(home + QStringLiteral("/86Box VMs/%1/86box.cfg").arg(name), box86Cfg(disk));
                ++probed;
                break;
            case 4:
                write(home + QStringLiteral("/.pcem/configs/%1.cfg").arg(name), pcemCfg(disk));
                ++probed;
                break;
            case 5:
                write(config + QStringLiteral("/dosbox-x/%1.conf").arg(name), dosboxXConf(disk));
                ++probed;
                break;
            default:
                write(home + QStringLiteral("/bochs/%1/.bochsrc").arg(name), bochsrc(disk, format == QLatin1String("raw") ? QStringLiteral("flat") : QStringLiteral("vpc")));
                ++probed;
            }
            // The last four kinds were counted in their cases, so the test on the kind keeps them
            // from counting twice. Below 20 it adds 0, 1, 2, 7, 8, 9, 14, 15 and 16: nine more to
            // the 28, 37 in all.
            if (!guest && i % 7 < 3)
                ++probed;
        }
        // Given to find, to the measured program and to the check before them, so the three run
        // with the same home and the user's own machines stay out of the count.
        overrides = {"HOME=" + QFile::encodeName(home), "XDG_CONFIG_HOME=" + QFile::encodeName(config),
                     "XDG_DATA_HOME=" + QFile::encodeName(machine.dataFolder()), "QT_QPA_PLATFORM=offscreen"};
        folders = {QFile::encodeName(home + QStringLiteral("/VirtualBox VMs")), QFile::encodeName(home + QStringLiteral("/vmware")),
                   QFile::encodeName(config + QStringLiteral("/libvirt/qemu")), QFile::encodeName(home + QStringLiteral("/86Box VMs")),
                   QFile::encodeName(home + QStringLiteral("/.pcem/configs")), QFile::encodeName(config + QStringLiteral("/dosbox-x")),
                   QFile::encodeName(home + QStringLiteral("/bochs"))};
    }

    // Makes a raw disk beside the target and has qemu-img convert it. The conversion is not tried
    // if the raw disk failed, and the raw file is removed either way. False, as when qemu-img is
    // not installed, stops the set-up at vm01, the first odd index.
    static bool makeFixedVhd(const QString &disk)
    {
        const QString raw = disk + QStringLiteral(".raw");
        const bool made = foundmachines::makeWindowsDisk(raw)
            && diskimages::run(QStringLiteral("qemu-img"), {QStringLiteral("convert"), QStringLiteral("-O"), QStringLiteral("vpc"),
                                                            QStringLiteral("-o"), QStringLiteral("subformat=fixed"), raw, disk})
                   .ok;
        QFile::remove(raw);
        return made;
    }

    TestMachine machine;
    QList<QByteArray> overrides;
    QList<QByteArray> folders;
    // Tallied from how the machines were written, not reported by the program; it serves the note
    // printed beside the ratio.
    int probed = 0;
};

FiftyMachines &machines()
{
    // Built on the first call, which main makes before a benchmark runs, so no measured time holds
    // the making of disks.
    static FiftyMachines instance;
    return instance;
}

void FindOfTheSameFolders(benchmark::State &state)
{
    QList<QByteArray> arguments = machines().folders;
    // find wants its folders before its tests. Depth 2 just reaches files in a folder per machine,
    // such as vm00/vm00.vbox under "VirtualBox VMs".
    arguments << "-maxdepth" << "2" << "-type" << "f";
    for (auto _ : state)
        if (processbenchmarks::runToEnd("/usr/bin/find", arguments, {}, machines().overrides) != 0)
            state.SkipWithError("find failed");
}
// The work is done in a child process, so wall-clock time is what counts. Five repetitions add a
// mean, a median and a spread to the table.
BENCHMARK(FindOfTheSameFolders)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

void MachinesListed(benchmark::State &state)
{
    // The Bochs folder is named with --in, as in the check before the run; both have to pass the
    // same arguments for the check to vouch for what is timed.
    const QList<QByteArray> arguments = {"--start-organizer", BOOTCUR_DIST_DIR, "--machines", "--in",
                                         QFile::encodeName(machines().machine.homeFolder() + QStringLiteral("/bochs"))};
    for (auto _ : state)
        if (processbenchmarks::runToEnd(BOOTCUR_HOSTPATH, arguments, {}, machines().overrides) != 0)
            state.SkipWithError("bootcurator --machines failed");
}
BENCHMARK(MachinesListed)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

} // namespace

// The run measured lists every machine: a search that fails fast measures nothing.
void checkEveryMachineIsListed()
{
    QProcess listing;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Split at the first equals sign, so a path holding another one stays whole: HOME=/a=b gives
    // HOME and /a=b. An inserted value replaces the inherited one, and the rest of the environment
    // stays.
    for (const QByteArray &override : machines().overrides)
        environment.insert(QString::fromUtf8(override.left(override.indexOf('='))), QFile::decodeName(override.mid(override.indexOf('=') + 1)));
    listing.setProcessEnvironment(environment);
    listing.start(QStringLiteral(BOOTCUR_HOSTPATH), {QStringLiteral("--start-organizer"), QStringLiteral(BOOTCUR_DIST_DIR), QStringLiteral("--machines"),
                                                     QStringLiteral("--in"), machines().machine.homeFolder() + QStringLiteral("/bochs")});
    listing.waitForFinished(60000);
    const QByteArray output = listing.readAllStandardOutput();
    // One line is expected for each machine. A program that did not start or was cut short by the
    // timeout leaves fewer than 50 and ends the run here, as does a machine reported as left out.
    if (output.count('\n') != MachineCount || output.contains("left out")) {
        std::fprintf(stderr, "bootcurator --machines does not list the %d machines:\n%s", MachineCount, output.constData());
        std::abort();
    }
}

int main(int argc, char **argv)
{
    machines();
    checkEveryMachineIsListed();
    // Needs the finished tally, so it comes after machines(). The ratio table gets just a pointer
    // into this string, which therefore has to outlive the call.
    static const std::string note = " (50 machines of 7 kinds, " + std::to_string(machines().probed) + " probed)";
    return processbenchmarks::runWithRatios(argc, argv, {{"MachinesListed", "FindOfTheSameFolders", note.c_str()}});
}
