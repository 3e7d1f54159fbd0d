// The logo manager on a folder of 10,000 picture files: opening it in the file list, and
// moving the selection one entry with the arrow keys (which runs the image check), against
// the platform's directory search of the same folder alone, in the same run.
#include "bench/WindowBenchmarks.h"
#include "core/Organizer.h"
#include "platform/files/FileServices.h"
#include "tests/support/FakeMainView.h"
#include "tests/support/OrganizerMachine.h"
#include "tests/support/TestBitmaps.h"
#include "toolkit/FileListBox.h"
#include "ui/manager/SelPictureForm.h"
#include <QTest>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

constexpr int FileCount = 10000;

// C:\Pics holds the same valid boot picture under 10,000 names, odd numbers ending in .bmp and
// even ones in .SYS. A search therefore needs both patterns, and has to ignore case, to find them
// all: *.bmp alone would give 5,000.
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

// The first call writes the files and opens the machine. The benchmarks call it before their loop
// for that effect alone.
LargeFolder &folder()
{
    static LargeFolder made;
    return made;
}

void DirectorySearchOfTheFolder(benchmark::State &state)
{
    folder();
    for (auto _ : state) {
        // Without this, later passes could be answered from a kept listing instead of reading the
        // folder.
        platform::forgetFolderListings();
        const QStringList names = platform::Dir(QStringLiteral("C:\\Pics\\*.bmp;*.sys"));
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
        // Going to the root first makes the next line a real change of folder in every pass. The
        // short listing of the root is part of the measured time.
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
        // Down moves until the last entry, then Home starts over: from 9998 Down leads to 9999,
        // and there 9999 + 1 is no longer below 10,000, so Home returns to 0.
        const Qt::Key key = index + 1 < FileCount ? Qt::Key_Down : Qt::Key_Home;
        QTest::keyClick(manager.File1, key);
        index = key == Qt::Key_Home ? 0 : index + 1;
        // Every file holds a good picture, so the check must pass at each entry, and the list must
        // agree with the index counted here.
        if (!manager.GoodBMP() || manager.File1->listIndex() != index)
            state.SkipWithError("the move or its check went wrong");
    }
}
BENCHMARK(ArrowKeyMoveWithTheImageCheck)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) { return runWindowBenchmarks(argc, argv); }
