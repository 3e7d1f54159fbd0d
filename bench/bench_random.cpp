// `bootcur.exe /random` as a whole process, against a baseline in the same run: a bare Qt
// program that starts and quits, plus a copy of the three picture files (plainly, and
// through the platform's safe copy, which the organizer's apply uses); and over a library
// of 10,000 sets against the same over two, for what listing them costs a start.
#include "bench/ProcessBenchmarks.h"
#include "platform/files/FileServices.h"
#include "platform/machine/Machine.h"
#include "tests/support/TestMachine.h"
#include <QFile>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

using processbenchmarks::bootPicture;
using processbenchmarks::runToEnd;

const char *const PictureFiles[] = {"LOGO.SYS", "LOGOW.SYS", "LOGOS.SYS"};

// Drive C with Windows, its pictures and MSDOS.SYS, the organizer in C:\Bootcur with two
// sets, and the benchmark's own folder as the current one (where the organizer starts).
class RandomMachine {
public:
    explicit RandomMachine(int emptySets = 0)
    {
        machine.makeDrive('C');
        machine.writeFile("C/MSDOS.SYS", "[Paths]\r\nWinDir=C:\\WINDOWS\r\n[Options]\r\nLogo=1\r\n");
        machine.writeFile("C/LOGO.SYS", bootPicture(1));
        machine.writeFile("C/WINDOWS/LOGOW.SYS", bootPicture(2));
        machine.writeFile("C/WINDOWS/LOGOS.SYS", bootPicture(3));
        for (const char *set : {"Alpha", "Beta"})
            for (int i = 0; i < 3; ++i)
                machine.writeFile(QStringLiteral("C/Bootcur/%1/%2").arg(QLatin1String(set), QLatin1String(PictureFiles[i])),
                                  bootPicture(10 * i + set[0]));
        // Sets without pictures are listed all the same; a draw of one changes nothing.
        for (int i = 0; i < emptySets; ++i)
            machine.makeFolder(QStringLiteral("C/Bootcur/Logo %1").arg(i, 5, 10, QLatin1Char('0')));
        machine.writeFile("C/Bootcur/bootcur.ini", "[Options]\r\nDefaultLogoSet=Alpha\r\n");
        const QString program = machine.hostPath("C/Bootcur/bootcur.exe");
        if (!QFile::copy(QStringLiteral(BOOTCUR_DIST_DIR "/bootcur.exe"), program))
            std::abort();
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("XDG_RUNTIME_DIR", machine.hostPath("../data").toLocal8Bit());
        if (chdir(machine.hostPath("C/Bootcur").toLocal8Bit().constData()) != 0 || !machine.open())
            std::abort();
    }

    QString hostPath(const QString &relative) const { return machine.hostPath(relative); }
    // bootcur.exe /random of this machine in its program folder; its exit code.
    int randomStart() const
    {
        return runToEnd(machine.hostPath("C/Bootcur/bootcur.exe").toLocal8Bit(), {"/random"},
                        machine.hostPath("C/Bootcur").toLocal8Bit(),
                        {"BOOTCUR_MACHINE=" + QFile::encodeName(machine.folder())});
    }

private:
    TestMachine machine;
};

RandomMachine &randomMachine()
{
    static RandomMachine made;
    return made;
}

void BareQtProgramAndThreeCopies(benchmark::State &state)
{
    RandomMachine &machine = randomMachine();
    namespace fs = std::filesystem;
    const fs::path set = machine.hostPath("C/Bootcur/Beta").toStdString();
    const fs::path targets[] = {machine.hostPath("C/LOGO.SYS").toStdString(),
                                machine.hostPath("C/WINDOWS/LOGOW.SYS").toStdString(),
                                machine.hostPath("C/WINDOWS/LOGOS.SYS").toStdString()};
    for (auto _ : state) {
        if (runToEnd(BARE_QT_PROGRAM, {}) != 0)
            state.SkipWithError("the bare program failed");
        for (int i = 0; i < 3; ++i)
            fs::copy_file(set / PictureFiles[i], targets[i], fs::copy_options::overwrite_existing);
    }
}
BENCHMARK(BareQtProgramAndThreeCopies)->Unit(benchmark::kMillisecond)->UseRealTime();

void BareQtProgramAndThreeSafeCopies(benchmark::State &state)
{
    randomMachine();
    const QString targets[] = {QStringLiteral("C:\\LOGO.SYS"), QStringLiteral("C:\\WINDOWS\\LOGOW.SYS"),
                               QStringLiteral("C:\\WINDOWS\\LOGOS.SYS")};
    for (auto _ : state) {
        if (runToEnd(BARE_QT_PROGRAM, {}) != 0)
            state.SkipWithError("the bare program failed");
        for (int i = 0; i < 3; ++i)
            if (!platform::FileCopy(QStringLiteral("C:\\Bootcur\\Beta\\") + QLatin1String(PictureFiles[i]),
                                    targets[i])
                     .ok())
                state.SkipWithError("a copy failed");
    }
}
BENCHMARK(BareQtProgramAndThreeSafeCopies)->Unit(benchmark::kMillisecond)->UseRealTime();

void RandomModeProcess(benchmark::State &state)
{
    const QByteArray program = randomMachine().hostPath("C/Bootcur/bootcur.exe").toLocal8Bit();
    for (auto _ : state) {
        if (runToEnd(program, {"/random"}) != 0)
            state.SkipWithError("bootcur.exe /random failed");
    }
}
BENCHMARK(RandomModeProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

RandomMachine &largeLibraryMachine()
{
    static RandomMachine made(10000);
    return made;
}

void RandomModeProcessOverTwoSets(benchmark::State &state)
{
    const RandomMachine &machine = randomMachine();
    for (auto _ : state) {
        if (machine.randomStart() != 0)
            state.SkipWithError("bootcur.exe /random failed");
    }
}
BENCHMARK(RandomModeProcessOverTwoSets)->Unit(benchmark::kMillisecond)->UseRealTime();

void RandomModeProcessOver10000Sets(benchmark::State &state)
{
    randomMachine();
    const RandomMachine &machine = largeLibraryMachine();
    for (auto _ : state) {
        if (machine.randomStart() != 0)
            state.SkipWithError("bootcur.exe /random failed");
    }
}
BENCHMARK(RandomModeProcessOver10000Sets)->Unit(benchmark::kMillisecond)->UseRealTime();

// Prints the ratio of random mode to its baseline after the usual table.
} // namespace

int main(int argc, char **argv)
{
    return processbenchmarks::runWithRatios(
        argc, argv,
        {{"RandomModeProcess", "BareQtProgramAndThreeCopies", " (target: within 1.3)"},
         {"RandomModeProcess", "BareQtProgramAndThreeSafeCopies", " (target: within 1.3)"},
         {"RandomModeProcessOver10000Sets", "RandomModeProcessOverTwoSets", " (the difference is the listing's)"}});
}
