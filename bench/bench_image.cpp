// Drives inside a disk image against host folders, in the same run: "bootcur.exe
// /random" as a whole process on a machine whose C: is an image and on one whose C: is a
// folder (the program folder is a host folder D: on both), the children for mtools one
// random start takes, opening such a machine, and listing a folder of 1,000 entries.
#include "bench/ProcessBenchmarks.h"
#include "common/ProcessEnd.h"
#include "core/ExitSequence.h"
#include "core/LoadSequence.h"
#include "core/Organizer.h"
#include "core/RandomMode.h"
#include "core/RandomSource.h"
#include "core/Start.h"
#include "platform/drives/FolderDrive.h"
#include "platform/images/ImageDrive.h"
#include "platform/images/ImageLock.h"
#include "platform/images/Mtools.h"
#include "platform/files/FileServices.h"
#include "platform/machine/Machine.h"
#include "tests/support/DiskImages.h"
#include "tests/support/FakeMainView.h"
#include "tests/support/TestMachine.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <map>
#include <unistd.h>

namespace {

using processbenchmarks::bootPicture;

// Index 0 belongs in the root of C:, the other two in C:\WINDOWS; both branches of the constructor
// rely on this order.
const QStringList pictureFiles{"LOGO.SYS", "LOGOW.SYS", "LOGOS.SYS"};

// WinDir must agree with the WINDOWS folder that is made on C:, be it in the image or on the host.
const QByteArray msdos = "[Paths]\r\nWinDir=C:\\WINDOWS\r\n[Options]\r\nLogo=1\r\n";

// A machine with the organizer and two sets on the host folder D: and Windows on C:,
// a folder or an image.
class BenchMachine {
public:
    // Gives both kinds of machine the same D: and the same files on C:, so a difference between
    // their times comes from the drive. Steps that must succeed for the machine to be usable abort
    // the process instead of leaving a half-built one to be measured.
    explicit BenchMachine(bool image)
    {
        // Each picture gets a number of its own: 65, 75 and 85 for Alpha, 66, 76 and 86 for Beta,
        // from the code of the first letter, and 0 to 2 for those on C:. Applying a set therefore
        // does not write the very pictures C: began with.
        for (const char *set : {"Alpha", "Beta"})
            for (int i = 0; i < 3; ++i)
                machine.writeFile(QStringLiteral("D/Bootcur/%1/%2").arg(QLatin1String(set), pictureFiles[i]),
                                  bootPicture(10 * i + set[0]));
        machine.writeFile("D/Bootcur/bootcur.ini", "[Options]\r\nDefaultLogoSet=Alpha\r\n");
        if (image) {
            const QString file = machine.hostPath("win95.img");
            const qint64 at = diskimages::partitionOffset;
            if (!diskimages::makePartitionedFat16(file, 64) || !diskimages::putFile(file, at, "::/MSDOS.SYS", msdos))
                std::abort();
            // Made before the pictures, two of which are copied into it.
            diskimages::mtools("mmd", file, at, {"::/WINDOWS"});
            for (int i = 0; i < 3; ++i)
                diskimages::putFile(file, at, i == 0 ? "::/LOGO.SYS" : "::/WINDOWS/" + pictureFiles[i], bootPicture(i));
            // The value is relative to the machine's folder, here an image file; in the other
            // branch C=C names a host folder in the same way.
            machine.writeFile("machine.ini", "[Drives]\r\nC=win95.img\r\nD=D\r\n");
        } else {
            machine.writeFile("C/MSDOS.SYS", msdos);
            for (int i = 0; i < 3; ++i)
                machine.writeFile(i == 0 ? "C/LOGO.SYS" : "C/WINDOWS/" + pictureFiles[i], bootPicture(i));
            machine.writeFile("machine.ini", "[Drives]\r\nC=C\r\nD=D\r\n");
        }
        if (!QFile::copy(QStringLiteral(BOOTCUR_DIST_DIR "/bootcur.exe"), machine.hostPath("D/Bootcur/bootcur.exe")))
            std::abort();
        environment = "BOOTCUR_MACHINE=" + machine.folder().toLocal8Bit();
        const QString runtime = machine.hostPath("../data");
        // A runtime directory is expected to be open to its owner alone, hence no rights for group
        // or others.
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // This is set for the whole process, not for one machine: once both machines are built,
        // the folder of the later one is in force for both. It remains there because the machines
        // are kept to the end.
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    }

    TestMachine machine;
    QByteArray environment;
};

// Holds at most two machines, built on first use and outside the timed loops. The process
// benchmarks, the step benchmarks and the opening benchmarks share them, so changes made by one
// are seen by the next.
BenchMachine &benchMachine(bool image)
{
    static std::map<bool, std::unique_ptr<BenchMachine>> made;
    auto &slot = made[image];
    if (!slot)
        slot = std::make_unique<BenchMachine>(image);
    return *slot;
}

// Runs bootcur.exe /random of a machine in its program folder; its exit code.
int randomStart(BenchMachine &machine)
{
    return processbenchmarks::runToEnd(machine.machine.hostPath("D/Bootcur/bootcur.exe").toLocal8Bit(), {"/random"},
                                       machine.machine.hostPath("D/Bootcur").toLocal8Bit(),
                                       {machine.environment, "QT_QPA_PLATFORM=offscreen"});
}

void RandomProcessOnFolderDrive(benchmark::State &state)
{
    BenchMachine &machine = benchMachine(false);
    for (auto _ : state)
        if (randomStart(machine) != 0)
            state.SkipWithError("bootcur.exe /random failed");
}
// The work is done in a child process, so wall-clock time is what counts; this process mostly
// waits.
BENCHMARK(RandomProcessOnFolderDrive)->Unit(benchmark::kMillisecond)->UseRealTime();

void RandomProcessOnImageDrive(benchmark::State &state)
{
    BenchMachine &machine = benchMachine(true);
    for (auto _ : state)
        if (randomStart(machine) != 0)
            state.SkipWithError("bootcur.exe /random failed");
}
BENCHMARK(RandomProcessOnImageDrive)->Unit(benchmark::kMillisecond)->UseRealTime();

// The steps of one random start in this process: open, load, draw, apply, exit; with the
// number of children they start for mtools (a sequence of tools in one child is one).
void randomSteps(benchmark::State &state, bool image)
{
    BenchMachine &machine = benchMachine(image);
    qputenv("BOOTCUR_MACHINE", machine.machine.folder().toLocal8Bit());
    // The exit sequence would otherwise be able to end the benchmark itself. With an empty handler
    // it returns and the loop goes on; the handler is taken out again after the loop.
    common::setProcessEndHandler([](int) {});
    quint64 tools = 0;
    // Both drives begin with the same 17, so their draws start alike. The source lives outside the
    // loop, so an iteration carries on from the draws before it.
    core::RandomSource random(17);
    for (auto _ : state) {
        // The count runs on over the whole process, so the difference is taken for each iteration:
        // 40 before and 46 after adds 6. Tools used to build the machine are left out in this way.
        const quint64 before = platform::Mtools::started();
        if (!platform::openMachine().ok())
            state.SkipWithError("the machine did not open");
        // A real start begins with an empty organizer, while here the last iteration's is still
        // there. It is cleared before the locations and the load, so that nothing they set is
        // lost.
        core::organizer() = core::Organizer{};
        core::fixProgramLocations(machine.machine.hostPath("D/Bootcur"));
        FakeMainView view;
        // Connects closing the view to the exit sequence, so that the steps run through to the
        // exit. The lambda refers to the view that holds it, and both end with the iteration.
        view.setOnClose([&view] { core::exitSequence(view); });
        core::loadSequence(view);
        core::RandomLogo(view, random);
        tools += platform::Mtools::started() - before;
    }
    common::setProcessEndHandler(nullptr);
    // kAvgIterations divides the sum by the iterations: 60 tools in 10 random starts are shown as
    // 6.
    state.counters["mtools"] = benchmark::Counter(double(tools), benchmark::Counter::kAvgIterations);
}

void RandomStepsOnFolderDrive(benchmark::State &state) { randomSteps(state, false); }
void RandomStepsOnImageDrive(benchmark::State &state) { randomSteps(state, true); }
BENCHMARK(RandomStepsOnFolderDrive)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RandomStepsOnImageDrive)->Unit(benchmark::kMillisecond)->UseRealTime();

// A folder of 1,000 entries, listed cold by a new drive each time.
struct ThousandEntries {
    TestMachine machine;
    QString image;
    ThousandEntries()
    {
        image = machine.hostPath("big.img");
        if (!diskimages::makePartitionedFat16(image, 64))
            std::abort();
        QStringList sources;
        // Zero-padded names of 25 characters, with sizes from 100 to 1099 bytes. In the image such
        // a name takes two long-name entries of 13 characters each and a short one, 96 bytes of
        // directory, so a listing has about 96,000 bytes to go through.
        for (int i = 0; i < 1000; ++i) {
            const QString name = QStringLiteral("Big/Logo set picture %1.bmp").arg(i, 4, 10, QLatin1Char('0'));
            machine.writeFile(name, QByteArray(100 + i, 'x'));
            sources.append(machine.hostPath(name));
        }
        // The folder comes first, since mcopy needs an existing one as the target for many
        // sources. One call then copies them all.
        diskimages::mtools("mmd", image, diskimages::partitionOffset, {"::/Big"});
        if (!diskimages::mtools("mcopy", image, diskimages::partitionOffset, sources + QStringList{"::/Big/"}).ok)
            std::abort();
    }
};

ThousandEntries &thousandEntries()
{
    static ThousandEntries made;
    return made;
}

void ListThousandEntriesOfAFolder(benchmark::State &state)
{
    ThousandEntries &big = thousandEntries();
    for (auto _ : state) {
        // The drive is made inside the loop, so nothing it remembers can shorten the next listing.
        // It is rooted at Big itself, which is why the path listed is empty, while the image drive
        // below has to be asked for "Big".
        platform::FolderDrive drive(big.machine.hostPath("Big"));
        std::vector<platform::DriveEntry> entries;
        if (drive.list(QString(), &entries) != 0 || entries.size() != 1000)
            state.SkipWithError("the folder did not list");
    }
}
BENCHMARK(ListThousandEntriesOfAFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

void ListThousandEntriesInAnImage(benchmark::State &state)
{
    ThousandEntries &big = thousandEntries();
    QString problem;
    // Taken once, before the loop, and passed to each new drive, so locking the image is not part
    // of the time.
    const std::shared_ptr<platform::ImageLock> lock = platform::ImageLock::take(big.image, &problem);
    for (auto _ : state) {
        platform::ImageDrive drive(big.image, diskimages::partitionOffset, lock);
        std::vector<platform::DriveEntry> entries;
        if (drive.list(QStringLiteral("Big"), &entries) != 0 || entries.size() != 1000)
            state.SkipWithError("the image folder did not list");
    }
}
BENCHMARK(ListThousandEntriesInAnImage)->Unit(benchmark::kMillisecond)->UseRealTime();

// Points the environment at the wanted machine, since an earlier benchmark may have left it at the
// other one, then opens that machine again and again without loading anything from it.
void openMachine(benchmark::State &state, bool image)
{
    BenchMachine &machine = benchMachine(image);
    qputenv("BOOTCUR_MACHINE", machine.machine.folder().toLocal8Bit());
    for (auto _ : state)
        if (!platform::openMachine().ok())
            state.SkipWithError("the machine did not open");
}
void OpenFolderMachine(benchmark::State &state) { openMachine(state, false); }
void OpenImageMachine(benchmark::State &state) { openMachine(state, true); }
BENCHMARK(OpenFolderMachine)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpenImageMachine)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The image machine and the thousand entries abort when a tool fails, so a missing one is
    // reported here, before anything is built.
    if (!diskimages::toolsPresent()) {
        std::fprintf(stderr, "mtools and dosfstools are not installed\n");
        return 1;
    }
    // The image benchmark comes first and its folder counterpart second in each pair; the names
    // are those of the functions given to BENCHMARK.
    return processbenchmarks::runWithRatios(argc, argv,
                                            {{"RandomProcessOnImageDrive", "RandomProcessOnFolderDrive", ""},
                                             {"RandomStepsOnImageDrive", "RandomStepsOnFolderDrive", ""},
                                             {"ListThousandEntriesInAnImage", "ListThousandEntriesOfAFolder", ""},
                                             {"OpenImageMachine", "OpenFolderMachine", ""}});
}
