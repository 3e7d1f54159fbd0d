// logotool import of a pack of 200 start-up logos (25.8 MB, stored) into an empty folder
// library, as a whole process, against unzip of the same pack into a folder: the import
// reads the same bytes, judges each picture and makes each set whole, so its time is
// held against a plain extraction. (A child's peak memory is best read from outside:
// a spawned child shares this process's pages until it runs its program.)
#include "bench/ProcessBenchmarks.h"
#include "tests/support/LogoPacks.h"
#include "tests/support/TestMachine.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

struct Fixture {
    Fixture()
    {
        machine.makeDrive('C');
        std::vector<logopacks::PackFile> files;
        for (int i = 0; i < 200; ++i) {
            logopacks::PackFile file =
                logopacks::file(QStringLiteral("p%1-logo.sys").arg(i, 3, 10, QLatin1Char('0')).toUtf8(), logopacks::bootPicture(i));
            file.deflated = false;
            files.push_back(file);
        }
        pack = machine.hostPath("Pack of 200.zip");
        QFile out(pack);
        out.open(QIODevice::WriteOnly);
        out.write(logopacks::zipOf(files));
    }
    TestMachine machine;
    QString pack;
};

Fixture &fixture()
{
    static Fixture made;
    return made;
}

void ImportPack(benchmark::State &state)
{
    Fixture &f = fixture();
    const QString library = f.machine.hostPath("C/Bootcur");
    for (auto _ : state) {
        state.PauseTiming();
        QDir(library).removeRecursively();
        QDir().mkpath(library);
        state.ResumeTiming();
        if (processbenchmarks::runToEnd(BOOTCUR_DIST_DIR "/logotool", {"import", QFile::encodeName(f.pack)}) != 0)
            state.SkipWithError("logotool import failed");
    }
}
BENCHMARK(ImportPack)->Unit(benchmark::kMillisecond)->UseRealTime();

void UnzipPack(benchmark::State &state)
{
    Fixture &f = fixture();
    const QString folder = f.machine.hostPath("unzipped");
    const QByteArray unzip = QFile::encodeName(QStandardPaths::findExecutable(QStringLiteral("unzip")));
    if (unzip.isEmpty()) {
        state.SkipWithError("unzip is not installed");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        QDir(folder).removeRecursively();
        state.ResumeTiming();
        if (processbenchmarks::runToEnd(unzip, {"-q", "-d", QFile::encodeName(folder), QFile::encodeName(f.pack)}) != 0)
            state.SkipWithError("unzip failed");
    }
}
BENCHMARK(UnzipPack)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return processbenchmarks::runWithRatios(argc, argv, {{"ImportPack", "UnzipPack", " (target: at most 1.5)"}});
}
