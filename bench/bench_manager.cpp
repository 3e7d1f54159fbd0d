// The logo manager on a folder of 10,000 picture files: opening it in the file list, and
// moving the selection one entry with the arrow keys (which runs the image check), against
// the platform's directory search of the same folder alone, in the same run. And the
// manager browsing 200 pictures, opening their folder and previewing each in turn, inside
// a FAT16 disk image against the same on a host folder.
#include "bench/ProcessBenchmarks.h"
#include "bench/WindowBenchmarks.h"
#include "core/Organizer.h"
#include "platform/machine/Machine.h"
#include "platform/files/FileServices.h"
#include "tests/support/DiskImages.h"
#include "tests/support/FakeMainView.h"
#include "tests/support/OrganizerMachine.h"
#include "tests/support/TestBitmaps.h"
#include "toolkit/FileListBox.h"
#include "ui/manager/SelPictureForm.h"
#include <QFile>
#include <QTest>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

constexpr int FileCount = 10000;

// C:\Pics with the same valid boot picture under 10,000 names, even numbers ending in SYS and odd
// ones in bmp: Logo 00000.SYS, Logo 00001.bmp. Both patterns of a search are needed to find them
// all, and any entry passes the image check.
class LargeFolder {
public:
    LargeFolder()
    {
        const QByteArray picture = testbitmaps::bootPicture();
        machine.makeFolder(QStringLiteral("C/Pics"));
        for (int i = 0; i < FileCount; ++i)
            machine.writeFile(QStringLiteral("C/Pics/Logo %1.%2").arg(i, 5, 10, QLatin1Char('0')).arg(i % 2 ? "bmp" : "SYS"),
                              picture);
        if (!machine.openWithLocations())
            std::abort();
    }

private:
    OrganizerMachine machine;
};

// Called for its effect: the first call makes the folder and opens its machine for the process.
// Later calls do not open it again, so the benchmarks using it have to run before those that open
// a BrowsedMachine, which is the order they are registered in.
LargeFolder &folder()
{
    static LargeFolder made;
    return made;
}

void DirectorySearchOfTheFolder(benchmark::State &state)
{
    folder();
    for (auto _ : state) {
        // Without this the rounds after the first could be answered from a kept listing instead of
        // the folder.
        platform::forgetFolderListings();
        const QStringList names = platform::Dir(QStringLiteral("C:\\Pics\\*.bmp;*.sys"));
        // The full count also shows that *.sys matched the 5,000 names ending in SYS.
        if (names.size() != FileCount)
            state.SkipWithError("the search lost a file");
        benchmark::DoNotOptimize(names.size());
    }
}
BENCHMARK(DirectorySearchOfTheFolder)->Unit(benchmark::kMillisecond);

void OpeningTheFolderInTheFileList(benchmark::State &state)
{
    folder();
    FakeMainView mainWindow;
    ui::SelPictureForm manager(mainWindow);
    manager.show();
    for (auto _ : state) {
        platform::forgetFolderListings();
        manager.File1->setPath(QStringLiteral("C:\\"));
        manager.File1->setPath(QStringLiteral("C:\\Pics"));
        if (manager.File1->listCount() != FileCount)
            state.SkipWithError("the list lost a file");
    }
}
BENCHMARK(OpeningTheFolderInTheFileList)->Unit(benchmark::kMillisecond);

void ArrowKeyMoveWithTheImageCheck(benchmark::State &state)
{
    folder();
    FakeMainView mainWindow;
    ui::SelPictureForm manager(mainWindow);
    manager.show();
    manager.File1->setPath(QStringLiteral("C:\\Pics"));
    manager.File1->setListIndex(0);
    manager.File1->setFocus();
    int index = 0;
    for (auto _ : state) {
        // Down until the last entry, then Home back to the first, so the loop can run for any
        // number of rounds. At index 9998 Down leads to 9999; there 9999 + 1 is not below
        // FileCount and Home is pressed.
        const Qt::Key key = index + 1 < FileCount ? Qt::Key_Down : Qt::Key_Home;
        QTest::keyClick(manager.File1, key);
        index = key == Qt::Key_Home ? 0 : index + 1;
        // The key is handled before keyClick returns, so the check and the index already belong to
        // the new entry. The index kept here is what the list should show.
        if (!manager.GoodBMP() || manager.File1->listIndex() != index)
            state.SkipWithError("the move or its check went wrong");
    }
}
BENCHMARK(ArrowKeyMoveWithTheImageCheck)->Unit(benchmark::kMicrosecond);

constexpr int BrowsedCount = 200;

// C:\Pics with 200 boot pictures, C a host folder or a FAT16 image.
class BrowsedMachine {
public:
    // Makes the machine without opening it. For an image the pictures are first written to host/,
    // outside drive C, then copied in; on a host folder they go straight into C and the source
    // list stays unused.
    explicit BrowsedMachine(bool image)
    {
        const QByteArray picture = testbitmaps::bootPicture();
        QStringList sources;
        for (int i = 0; i < BrowsedCount; ++i) {
            const QString name = QStringLiteral("Pics/Logo %1.%2").arg(i, 3, 10, QLatin1Char('0')).arg(i % 2 ? "bmp" : "SYS");
            machine.writeFile((image ? QStringLiteral("host/") : QStringLiteral("C/")) + name, picture);
            sources.append(machine.hostPath("host/" + name));
        }
        machine.makeFolder("C/Bootcur");
        if (image) {
            const QString file = machine.hostPath("win95.img");
            const qint64 at = diskimages::partitionOffset;
            // Each step needs the one before: the image has to exist before folders are made in
            // it, and ::/Pics before the pictures are copied there. The first failure ends the
            // process.
            if (!diskimages::makePartitionedFat16(file, 64) || !diskimages::mtools("mmd", file, at, {"::/Pics", "::/Bootcur"}).ok
                || !diskimages::mtools("mcopy", file, at, sources + QStringList{"::/Pics/"}).ok)
                std::abort();
            // Points drive C at the image, so it has to be written before open().
            machine.writeFile("machine.ini", "[Drives]\r\nC=win95.img\r\n");
        }
    }
    // This machine's drives for the process, and the organizer's locations on it.
    void open()
    {
        // Both machines call their folder C:\Pics, so a listing kept from the one opened before
        // must not answer for this one.
        platform::forgetFolderListings();
        qputenv("BOOTCUR_MACHINE", QFile::encodeName(machine.folder()));
        if (!machine.openWithLocations())
            std::abort();
    }

private:
    OrganizerMachine machine;
};

BrowsedMachine &browsedMachine(bool image)
{
    // Each machine is made when first asked for and kept, as the library may call a benchmark
    // several times to settle its number of rounds.
    static std::map<bool, std::unique_ptr<BrowsedMachine>> made;
    auto &slot = made[image];
    if (!slot)
        slot = std::make_unique<BrowsedMachine>(image);
    return *slot;
}

// Each round opens the folder anew in a new manager and previews every picture in turn.
void browseTwoHundred(benchmark::State &state, bool image)
{
    // Opened on each call, before the timing: the other machine may have been the last one opened.
    browsedMachine(image).open();
    for (auto _ : state) {
        platform::forgetFolderListings();
        FakeMainView mainWindow;
        ui::SelPictureForm manager(mainWindow);
        manager.show();
        manager.File1->setPath(QStringLiteral("C:\\Pics"));
        if (manager.File1->listCount() != BrowsedCount) {
            state.SkipWithError("the list lost a picture");
            break;
        }
        manager.File1->setListIndex(0);
        manager.File1->setFocus();
        // Entry 0 was selected above, so 199 key presses bring up the rest.
        for (int index = 1; index < BrowsedCount; ++index) {
            QTest::keyClick(manager.File1, Qt::Key_Down);
            if (!manager.GoodBMP() || manager.File1->listIndex() != index) {
                state.SkipWithError("a preview or its check went wrong");
                break;
            }
        }
    }
}

// The two differ in where drive C lies and in nothing else, so their ratio is the cost of the
// image. main looks them up by these names, which have to match its strings.
void BrowseTwoHundredPicturesOnAFolder(benchmark::State &state) { browseTwoHundred(state, false); }
void BrowseTwoHundredPicturesInAnImage(benchmark::State &state) { browseTwoHundred(state, true); }
BENCHMARK(BrowseTwoHundredPicturesOnAFolder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BrowseTwoHundredPicturesInAnImage)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Qt reads this when the application is made, so it has to be set before. The application in
    // turn has to exist before a benchmark makes its windows.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    toolkit::prepareClassicApplication();
    QApplication application(argc, argv);
    toolkit::applyClassicLook(application);
    return processbenchmarks::runWithRatios(
        argc, argv,
        {{"BrowseTwoHundredPicturesInAnImage", "BrowseTwoHundredPicturesOnAFolder", " (target: within 1.5)"}});
}
