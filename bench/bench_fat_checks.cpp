// What the check of a volume before its first write costs, against one mtools tool on the
// same volume and against fsck.fat -n (which needs the volume copied out first, having no
// offset): a 1 GiB FAT32 partition holding a tree like a Windows installation's (300
// folders of 20 files), and the 40 MiB FAT16 disk the tests use.
#include "bench/ProcessBenchmarks.h"
#include "platform/drives/Descriptor.h"
#include "platform/images/FatVolume.h"
#include "platform/images/Mtools.h"
#include "tests/support/DiskImages.h"
#include "tests/support/TestMachine.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <map>

namespace {

// Byte position of the partition inside the image, handed to the check and to mtools alike. The
// FAT32 disk below starts its partition at sector 2048, so it is found there if this is 2048 * 512
// = 1048576 bytes.
constexpr qint64 offset = diskimages::partitionOffset;

// The image lies in the machine's folder, so the two are kept together for as long as a benchmark
// uses the path.
struct Volume {
    TestMachine machine;
    QString image;
};

// A volume of bits 16 (40 MiB, a few files) or 32 (1 GiB, a Windows-sized tree).
Volume &volume(int bits)
{
    // An empty slot means the volume is not made yet. The first request builds it and later ones,
    // from the other benchmarks of the same bits, get the same volume, so building stays outside
    // the timed loops.
    static std::map<int, std::unique_ptr<Volume>> made;
    auto &slot = made[bits];
    if (slot)
        return *slot;
    slot = std::make_unique<Volume>();
    Volume &v = *slot;
    v.image = v.machine.hostPath("disk.img");
    if (bits == 16) {
        if (!diskimages::makePartitionedFat16(v.image) || !diskimages::putFile(v.image, offset, "::/LOGO.SYS", QByteArray(129078, 'p')))
            std::abort();
        return v;
    }
    QFile file(v.image);
    // 1025 MiB: 1 MiB in front of the partition and 1024 MiB for the partition itself.
    if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64(1025) << 20))
        std::abort();
    file.close();
    // The partition table comes first, then the file system inside it. With no size given, sfdisk
    // lets the partition run to the end of the image. mkfs.fat counts its offset in 512-byte
    // sectors and its size in 1 KiB blocks, so 1024 * 1024 blocks are the 1 GiB left after sector
    // 2048.
    if (!diskimages::run("sfdisk", {"-q", v.image}, "start=2048, type=0c\n").ok
        || !diskimages::run("mkfs.fat", {"-F", "32", "--offset", "2048", v.image, QString::number(1024 * 1024)}).ok)
        std::abort();
    // The tree goes in with one mcopy -s.
    for (int folder = 0; folder < 300; ++folder)
        for (int entry = 0; entry < 20; ++entry)
            v.machine.writeFile(QStringLiteral("tree/WINDOWS/F%1/S%2/FILE%3.DAT").arg(folder % 30).arg(folder).arg(entry),
                                QByteArray(3000 + entry * 100, 'x'));
    // The 300 S folders are spread over 30 F folders, ten in each: folder 31 becomes
    // WINDOWS/F1/S31. With 20 files of 3000 to 4900 bytes in each, 6000 files are copied.
    if (!diskimages::mtools("mcopy", v.image, offset, {"-s", v.machine.hostPath("tree/WINDOWS"), "::/"}).ok)
        std::abort();
    return v;
}

// Making the volume and opening the image happen before the loop, so the figure is that of the
// check. An empty answer means no problem was found; anything else turns the result into an error.
void volumeCheck(benchmark::State &state, int bits)
{
    Volume &v = volume(bits);
    const platform::Descriptor fd(platform::openReadOnly(QFile::encodeName(v.image).constData()));
    for (auto _ : state)
        if (!platform::fatVolumeProblem(fd.fd(), offset, v.image).isEmpty())
            state.SkipWithError("the volume needs checking");
}

void oneTool(benchmark::State &state, int bits)
{
    Volume &v = volume(bits);
    const platform::Mtools tools(v.image, offset);
    for (auto _ : state) {
        QByteArray names;
        // -a lists hidden files too, and -f leaves out the free space, whose count could otherwise
        // mean reading the whole FAT and would swamp the cost of one tool.
        if (tools.run("mdir", {"-a", "-f", "::/"}, &names) != 0)
            state.SkipWithError("mdir failed");
    }
}

void fsckOfTheVolume(benchmark::State &state, int bits)
{
    Volume &v = volume(bits);
    for (auto _ : state)
        if (!diskimages::fsckProblems(v.image, offset).isEmpty())
            state.SkipWithError("fsck.fat found the volume unclean");
}

// BENCHMARK takes the function's name as the benchmark's name, and the pairs in main refer to
// these names, so a function renamed here has to be renamed there.
void VolumeCheckFat16(benchmark::State &state) { volumeCheck(state, 16); }
void OneToolFat16(benchmark::State &state) { oneTool(state, 16); }
void FsckFat16(benchmark::State &state) { fsckOfTheVolume(state, 16); }
void VolumeCheckFat32Tree(benchmark::State &state) { volumeCheck(state, 32); }
void OneToolFat32Tree(benchmark::State &state) { oneTool(state, 32); }
void FsckFat32Tree(benchmark::State &state) { fsckOfTheVolume(state, 32); }
// Wall-clock time, because mdir and fsck.fat work in child processes whose processor time does not
// show in this one.
BENCHMARK(VolumeCheckFat16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OneToolFat16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FsckFat16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(VolumeCheckFat32Tree)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OneToolFat32Tree)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FsckFat32Tree)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Asked before any benchmark runs, since volume() aborts the process when one of the tools
    // fails.
    if (!diskimages::toolsPresent()) {
        std::fprintf(stderr, "mtools and dosfstools are not installed\n");
        return 1;
    }
    return processbenchmarks::runWithRatios(argc, argv,
                                            {{"VolumeCheckFat16", "OneToolFat16", ""},
                                             {"VolumeCheckFat16", "FsckFat16", ""},
                                             {"VolumeCheckFat32Tree", "OneToolFat32Tree", ""},
                                             {"VolumeCheckFat32Tree", "FsckFat32Tree", ""}});
}
