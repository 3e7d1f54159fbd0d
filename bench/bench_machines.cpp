// bootcurator --machines as a whole process over a HOME with 50 machines of VirtualBox,
// VMware and libvirt (20 of them naming no guest, so their disk's MSDOS.SYS is read, on
// raw or fixed VHD disks), against a find(1) of the same folders in the same run.
#include "ProcessBenchmarks.h"
#include "tests/support/DiskImages.h"
#include "tests/support/FoundMachines.h"
#include "tests/support/TestMachine.h"

#include <QDir>
#include <QFile>

namespace {

constexpr int MachineCount = 50;
constexpr int WithoutGuest = 20;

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
            const QString disk = home + QStringLiteral("/disks/%1.%2").arg(name, format == QLatin1String("raw") ? QStringLiteral("img") : QStringLiteral("vhd"));
            if (format == QLatin1String("raw") ? !makeWindowsDisk(disk) : !makeFixedVhd(disk))
                std::abort();
            const QString uuid = QStringLiteral("11111111-2222-3333-4444-%1").arg(i, 12, 10, QLatin1Char('0'));
            switch (i % 3) {
            case 0:
                write(home + QStringLiteral("/VirtualBox VMs/%1/%1.vbox").arg(name),
                      vbox(name, uuid, guest ? QStringLiteral("Windows95") : QStringLiteral("Other"), uuid,
                           QString::fromUtf8(hardDisk(uuid, disk, format == QLatin1String("raw") ? QStringLiteral("RAW") : QStringLiteral("VHD")))));
                break;
            case 1:
                write(home + QStringLiteral("/vmware/%1/%1.vmx").arg(name), vmx(name, guest ? QStringLiteral("win95") : QStringLiteral("other"), disk));
                break;
            default:
                write(config + QStringLiteral("/libvirt/qemu/%1.xml").arg(name),
                      domain(name, uuid, guest ? QStringLiteral("http://microsoft.com/win/95") : QString(), disk, format));
            }
        }
        overrides = {"HOME=" + QFile::encodeName(home), "XDG_CONFIG_HOME=" + QFile::encodeName(config),
                     "XDG_DATA_HOME=" + QFile::encodeName(machine.dataFolder()), "QT_QPA_PLATFORM=offscreen"};
        folders = {QFile::encodeName(home + QStringLiteral("/VirtualBox VMs")), QFile::encodeName(home + QStringLiteral("/vmware")),
                   QFile::encodeName(config + QStringLiteral("/libvirt/qemu"))};
    }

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
};

FiftyMachines &machines()
{
    static FiftyMachines instance;
    return instance;
}

void FindOfTheSameFolders(benchmark::State &state)
{
    QList<QByteArray> arguments = machines().folders;
    arguments << "-maxdepth" << "2" << "-type" << "f";
    for (auto _ : state)
        if (processbenchmarks::runToEnd("/usr/bin/find", arguments, {}, machines().overrides) != 0)
            state.SkipWithError("find failed");
}
BENCHMARK(FindOfTheSameFolders)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

void MachinesListed(benchmark::State &state)
{
    const QList<QByteArray> arguments = {"--start-organizer", BOOTCUR_DIST_DIR, "--machines"};
    for (auto _ : state)
        if (processbenchmarks::runToEnd(BOOTCUR_HOSTPATH, arguments, {}, machines().overrides) != 0)
            state.SkipWithError("bootcurator --machines failed");
}
BENCHMARK(MachinesListed)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

} // namespace

int main(int argc, char **argv)
{
    machines();
    return processbenchmarks::runWithRatios(argc, argv, {{"MachinesListed", "FindOfTheSameFolders", " (50 machines, 20 probed)"}});
}
