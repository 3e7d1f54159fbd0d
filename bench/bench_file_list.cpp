// The logo manager's file list on a folder of 10,000 pictures: opening the folder, and
// moving the selection with the arrow keys while every move runs the image check, against
// the directory search of the same folder alone, in the same run.
#include "bench/WindowBenchmarks.h"
#include "core/ImageCheck.h"
#include "core/PictureFile.h"
#include "platform/files/FileServices.h"
#include "tests/support/ClassicTestMain.h"
#include "tests/support/TestBitmaps.h"
#include "tests/support/TestMachine.h"
#include "toolkit/ClassicOrder.h"
#include "toolkit/FileListBox.h"
#include "toolkit/Form.h"
#include <QFile>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <sys/time.h>
#include <unistd.h>

namespace {

constexpr int FileCount = 10000;
const QString folder = QStringLiteral("C:\\PICTURES");
const QString pattern = QStringLiteral("*.bmp;*.sys");

// Made once for the run: 10,000 names, each a link to one boot picture so the pictures
// take no room, a tenth of them .SYS, and some files the pattern leaves out.
class LargeFolder {
public:
    LargeFolder()
    {
        machine.makeDrive('C');
        machine.writeFile("C/picture.bmp", testbitmaps::bootPicture());
        machine.makeFolder("C/PICTURES");
        const QByteArray picture = QFile::encodeName(machine.hostPath("C/picture.bmp"));
        for (int i = 0; i < FileCount; ++i) {
            const QString name = QStringLiteral("%1 %2.%3")
                                     .arg(i % 3 == 0 ? "photo" : "Photo")
                                     .arg(i, 5, 10, QLatin1Char('0'))
                                     .arg(i % 10 == 0 ? "SYS" : "bmp");
            if (::link(picture.constData(), QFile::encodeName(machine.hostPath("C/PICTURES/" + name)).constData()))
                std::abort();
        }
        for (int i = 0; i < 500; ++i)
            machine.writeFile(QStringLiteral("C/PICTURES/notes %1.txt").arg(i), "text");
        // A folder not changed this minute: its listing may be kept, as a user's is.
        struct timeval times[2];
        ::gettimeofday(&times[0], nullptr);
        times[0].tv_sec -= 60;
        times[1] = times[0];
        ::utimes(QFile::encodeName(machine.hostPath("C/PICTURES")).constData(), times);
        if (!machine.open())
            std::abort();
    }

private:
    TestMachine machine;
};

LargeFolder &largeFolder()
{
    static LargeFolder made;
    return made;
}

void DirectorySearchOfTheFolder(benchmark::State &state)
{
    largeFolder();
    for (auto _ : state) {
        const QList<platform::DirectoryEntry> entries = platform::DirEntries(folder + '\\' + pattern);
        if (entries.size() != FileCount)
            state.SkipWithError("the search lost a file");
    }
}
BENCHMARK(DirectorySearchOfTheFolder)->Unit(benchmark::kMillisecond);

// The part of opening that is the order: the names sorted with the lists' comparison.
void ClassicSortOfTheNames(benchmark::State &state)
{
    largeFolder();
    QStringList found;
    for (const platform::DirectoryEntry &entry : platform::DirEntries(folder + '\\' + pattern))
        found.append(entry.name);
    for (auto _ : state) {
        QStringList names = found;
        std::sort(names.begin(), names.end(), toolkit::classicLess);
        benchmark::DoNotOptimize(names.size());
    }
}
BENCHMARK(ClassicSortOfTheNames)->Unit(benchmark::kMillisecond);

// A new list opening the folder, as the manager's list does when the folder changes.
void FileListOpensTheFolder(benchmark::State &state)
{
    largeFolder();
    for (auto _ : state) {
        toolkit::FileListBox files;
        files.setPattern(pattern);
        if (!files.setPath(folder).ok() || files.listCount() != FileCount)
            state.SkipWithError("the list lost a file");
    }
}
BENCHMARK(FileListOpensTheFolder)->Unit(benchmark::kMillisecond);

// F5: every listing forgotten, the folder read again from the host.
void DirectorySearchAfterForgetting(benchmark::State &state)
{
    largeFolder();
    for (auto _ : state) {
        platform::forgetFolderListings();
        benchmark::DoNotOptimize(platform::DirEntries(folder + '\\' + pattern).size());
    }
}
BENCHMARK(DirectorySearchAfterForgetting)->Unit(benchmark::kMillisecond);

void FileListRefresh(benchmark::State &state)
{
    largeFolder();
    toolkit::FileListBox files;
    files.setPattern(pattern);
    files.setPath(folder);
    for (auto _ : state) {
        files.refresh();
        benchmark::DoNotOptimize(files.listCount());
    }
}
BENCHMARK(FileListRefresh)->Unit(benchmark::kMillisecond);

// The image check of one file of the folder, alone.
void ImageCheckOfOneFile(benchmark::State &state)
{
    largeFolder();
    int i = 0;
    for (auto _ : state) {
        const QString name = QStringLiteral("Photo %1.bmp").arg(1 + i++ % 9, 5, 10, QLatin1Char('0'));
        if (core::checkImage(folder + '\\' + name).verdict != core::ImageVerdict::Accepted)
            state.SkipWithError("the picture was not accepted");
    }
}
BENCHMARK(ImageCheckOfOneFile)->Unit(benchmark::kMicrosecond);

// One press and release of the down arrow in a shown list, the image check on the key's
// release as the manager runs it, and the repaint.
void ArrowKeyMoveWithImageCheck(benchmark::State &state)
{
    largeFolder();
    toolkit::Form form;
    form.setClientTwips(2175, 2640);
    auto *files = new toolkit::FileListBox(&form);
    toolkit::Form::place(files, 120, 120, 1935, 2400);
    files->setPattern(pattern);
    files->setPath(folder);
    int accepted = 0;
    QObject::connect(files, &toolkit::FileListBox::KeyUp, files, [&] {
        accepted += core::checkImage(files->path() + '\\' + files->fileName()).verdict == core::ImageVerdict::Accepted;
    });
    form.show();
    files->setFocus();
    files->setListIndex(0);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        if (files->listIndex() == files->listCount() - 1) {
            state.PauseTiming();
            files->setListIndex(0);
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
        QTest::keyClick(files, Qt::Key_Down);
        QCoreApplication::processEvents();
    }
    if (accepted != int(state.iterations()))
        state.SkipWithError("a move ran no check, or the check failed");
}
BENCHMARK(ArrowKeyMoveWithImageCheck)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) { return runWindowBenchmarks(argc, argv); }
