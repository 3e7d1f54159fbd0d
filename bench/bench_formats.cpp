// `bootcur.exe /random` on every kind of drive C in one run: a host folder, a raw disk
// image, a fixed VHD (read directly, as a raw one), and each format QEMU serves (qcow2, qcow2 over a backing file, VDI, VMDK in
// extents, dynamic VHD, VHDX); and, for where the time goes, serving an image and letting
// it go in this process (qemu-img check, qemu-nbd and nbdfuse up, then down), and the
// check alone.
#include "bench/ProcessBenchmarks.h"
#include "platform/images/ImageLock.h"
#include "platform/images/ServedImage.h"
#include "tests/support/DiskImages.h"
#include "tests/support/ServedImages.h"
#include "tests/support/TestMachine.h"

#include <QFile>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

using processbenchmarks::bootPicture;

// The order matters: index 0 goes to the root of C:, indexes 1 and 2 into C:\WINDOWS. A set folder
// on D: holds the three side by side.
const QStringList pictureFiles{"LOGO.SYS", "LOGOW.SYS", "LOGOS.SYS"};
// WinDir has to name the folder the constructor creates on C:, where the second and third pictures
// are put.
const QByteArray msdos = "[Paths]\r\nWinDir=C:\\WINDOWS\r\n[Options]\r\nLogo=1\r\n";

// The organizer and two sets on the host folder D:, Windows on C: of one kind ("folder",
// "raw", or a format of servedimages::make).
class FormatMachine {
public:
    // Builds D: first, then C: by kind, and writes machine.ini once the file or folder behind C:
    // is known. A kind that is neither "folder" nor "raw" begins as a raw image and is converted,
    // so the formats start from the same volume.
    explicit FormatMachine(const QString &kind)
    {
        // The letter of the set goes into the picture's number, so no two pictures are made from
        // the same one: Alpha ('A' is 65) gets 65, 75 and 85, Beta 66, 76 and 86, and C: gets 0, 1
        // and 2.
        for (const char *set : {"Alpha", "Beta"})
            for (int i = 0; i < 3; ++i)
                machine.writeFile(QStringLiteral("D/Bootcur/%1/%2").arg(QLatin1String(set), pictureFiles[i]),
                                  bootPicture(10 * i + set[0]));
        machine.writeFile("D/Bootcur/bootcur.ini", "[Options]\r\nDefaultLogoSet=Alpha\r\n");
        if (kind == "folder") {
            machine.writeFile("C/MSDOS.SYS", msdos);
            for (int i = 0; i < 3; ++i)
                machine.writeFile(i == 0 ? "C/LOGO.SYS" : "C/WINDOWS/" + pictureFiles[i], bootPicture(i));
            machine.writeFile("machine.ini", "[Drives]\r\nC=C\r\nD=D\r\n");
        } else {
            const QString raw = machine.hostPath("win95.img");
            const qint64 at = diskimages::partitionOffset;
            if (!diskimages::makePartitionedFat16(raw) || !diskimages::putFile(raw, at, "::/MSDOS.SYS", msdos))
                std::abort();
            // The folder has to exist before the loop below copies two of the pictures into it.
            diskimages::mtools("mmd", raw, at, {"::/WINDOWS"});
            for (int i = 0; i < 3; ++i)
                diskimages::putFile(raw, at, i == 0 ? "::/LOGO.SYS" : "::/WINDOWS/" + pictureFiles[i], bootPicture(i));
            image = raw;
            if (kind != "raw") {
                // The served image over the same volume; a backing case keeps it in the base.
                image = machine.hostPath(kind == "vhd-fixed" ? QStringLiteral("win95.vhd") : "win95." + kind);
                // The file qemu-img convert writes. For "qcow2-backing" it is base.qcow2, while
                // image becomes win95.qcow2-backing, the overlay made on top of it; for the other
                // kinds layer and image are one file.
                const QString layer = kind == "qcow2-backing" ? machine.hostPath("base.qcow2") : image;
                // The name qemu-img is given. Most kinds already are such names; "qcow2-backing"
                // and "vhd-fixed" are names of this benchmark and have to be translated.
                QString format = kind == "qcow2-backing" ? QStringLiteral("qcow2") : kind;
                QStringList options;
                // Splits the disk into a small descriptor file and separate extent files, so
                // opening it means following the descriptor to its extents.
                if (kind == "vmdk")
                    options = {"-o", "subformat=twoGbMaxExtentSparse"};
                // QEMU calls VHD "vpc" and makes a dynamic one unless told otherwise; the plain
                // "vpc" kind relies on that default.
                if (kind == "vhd-fixed") {
                    format = QStringLiteral("vpc");
                    options = {"-o", "subformat=fixed"};
                }
                if (!diskimages::run("qemu-img", QStringList{"convert", "-O", format} + options + QStringList{raw, layer}).ok)
                    std::abort();
                // The overlay starts without data of its own: reads fall through to the base and
                // writes stay in the overlay. The internal snapshot is taken in the overlay, not
                // in the base.
                if (kind == "qcow2-backing"
                    && (!diskimages::run("qemu-img", {"create", "-q", "-f", "qcow2", "-b", layer, "-F", "qcow2", image}).ok
                        || !diskimages::run("qemu-img", {"snapshot", "-c", "installed", image}).ok))
                    std::abort();
                // By now the volume lives in the converted file, and machines are kept until the
                // program ends, so the raw copy would take up room for the whole run.
                QFile::remove(raw);
            }
            // The image is given by its full host path, in the encoding of file names, because its
            // name differs from kind to kind.
            machine.writeFile("machine.ini", "[Drives]\r\nC=" + QFile::encodeName(image) + "\r\nD=D\r\n");
        }
        // The program is copied beside its sets and bootcur.ini, the folder it is later started
        // in. BOOTCUR_DIST_DIR has to be a string literal from the build, as it is joined to the
        // file name at compile time.
        if (!QFile::copy(QStringLiteral(BOOTCUR_DIST_DIR "/bootcur.exe"), machine.hostPath("D/Bootcur/bootcur.exe")))
            std::abort();
        environment = "BOOTCUR_MACHINE=" + machine.folder().toLocal8Bit();
    }

    TestMachine machine;
    // Stays empty for the "folder" kind; otherwise the file that C: stands for.
    QString image;
    QByteArray environment;
};

// One machine for each kind, built on first use and kept. The "qcow2" one is shared by
// RandomProcess, ServeAndLetGo and ImageChecks, so the latter two work on an image that earlier
// runs of bootcur.exe may have written to.
FormatMachine &formatMachine(const QString &kind)
{
    static std::map<QString, std::unique_ptr<FormatMachine>> made;
    auto &slot = made[kind];
    if (!slot)
        slot = std::make_unique<FormatMachine>(kind);
    return *slot;
}

void RandomProcess(benchmark::State &state, const QString &kind)
{
    // These three kinds need no QEMU server. The others do, and where the helpers are unavailable
    // they are reported as skipped, with the reason, before a machine is built for them.
    if (kind != "folder" && kind != "raw" && kind != "vhd-fixed" && !servedimages::unavailable().isEmpty()) {
        state.SkipWithError(servedimages::unavailable().toStdString().c_str());
        return;
    }
    FormatMachine &machine = formatMachine(kind);
    const QByteArray program = machine.machine.hostPath("D/Bootcur/bootcur.exe").toLocal8Bit();
    const QByteArray folder = machine.machine.hostPath("D/Bootcur").toLocal8Bit();
    // The time runs from starting the program to its end, so for a served format it includes
    // bringing the helpers up and down. A non-zero exit code spoils the result.
    for (auto _ : state)
        if (processbenchmarks::runToEnd(program, {"/random"}, folder, {machine.environment, "QT_QPA_PLATFORM=offscreen"})
            != 0)
            state.SkipWithError("bootcur.exe /random failed");
}

// Calls the serving code directly, without the program around it, on the image of an already built
// machine.
void ServeAndLetGo(benchmark::State &state, const QString &kind, const QString &format)
{
    if (!servedimages::unavailable().isEmpty()) {
        state.SkipWithError(servedimages::unavailable().toStdString().c_str());
        return;
    }
    const QString image = formatMachine(kind).image;
    for (auto _ : state) {
        QString problem;
        // The result is not stored, so it is destroyed as soon as the condition has been
        // evaluated, and one iteration covers both serving the image and letting it go. The lock
        // is taken anew each time as well. On failure the reason is in problem.
        if (!platform::ServedImage::serve(image, format, format, platform::ImageLock::takeOwn(image, &problem),
                                          &problem))
            state.SkipWithError(problem.toStdString().c_str());
    }
}

// Starts a whole qemu-img process per iteration, so the figure includes the start of the process.
// Its result is not looked at.
void ImageChecks(benchmark::State &state)
{
    const QString image = formatMachine("qcow2").image;
    for (auto _ : state) {
        diskimages::run("qemu-img", {"check", "-f", "qcow2", image});
    }
}

void registerAll()
{
    // Registered at run time because the name is put together from the kind, as in
    // "RandomProcess/vdi". The lambda keeps a copy of the pointer, which stays valid after this
    // function returns because it points to a string literal.
    for (const char *kind : {"folder", "raw", "vhd-fixed", "qcow2", "qcow2-backing", "vdi", "vmdk", "vpc", "vhdx"})
        benchmark::RegisterBenchmark((std::string("RandomProcess/") + kind).c_str(),
                                     [kind](benchmark::State &state) { RandomProcess(state, QString::fromLatin1(kind)); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    benchmark::RegisterBenchmark("ServeAndLetGo/qcow2",
                                 [](benchmark::State &state) { ServeAndLetGo(state, "qcow2", "qcow2"); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("QemuImgCheck/qcow2", ImageChecks)->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come first: these benchmarks exist only once this has run, and the pairs below refer
    // to them by name.
    registerAll();
    // The names must be spelled as registered. Most pairs set the same work on two drives side by
    // side; the last two set one part of the work against a whole run on a raw image, so they read
    // as a share and not as a slowdown.
    return processbenchmarks::runWithRatios(
        argc, argv,
        {{"RandomProcess/raw", "RandomProcess/folder", " (target: within 1.5)"},
         {"RandomProcess/vhd-fixed", "RandomProcess/folder", " (target: within 1.5)"},
         {"RandomProcess/qcow2", "RandomProcess/folder", " (target: within 3)"},
         {"RandomProcess/qcow2", "RandomProcess/raw", ""},
         {"RandomProcess/qcow2-backing", "RandomProcess/raw", ""},
         {"RandomProcess/vdi", "RandomProcess/raw", ""},
         {"RandomProcess/vmdk", "RandomProcess/raw", ""},
         {"RandomProcess/vpc", "RandomProcess/raw", ""},
         {"RandomProcess/vhdx", "RandomProcess/raw", ""},
         {"ServeAndLetGo/qcow2", "RandomProcess/raw", " (the helpers' part)"},
         {"QemuImgCheck/qcow2", "RandomProcess/raw", " (the checks' part)"}});
}
