// Listing a library of 10,000 and of 100,000 sets into the main window's list, against a
// plain listing of the same folder by Qt in the same run. The cost should grow linearly.
#include "core/Library.h"
#include "core/Organizer.h"
#include "tests/support/FakeMainView.h"
#include "tests/support/OrganizerMachine.h"
#include <QDir>
#include <QFile>
#include <sys/time.h>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

// Made once for every benchmark of the run: mixed-case names, a few single-logo sets,
// files beside them that are never listed, and a stored default among them.
class LargeLibrary {
public:
    explicit LargeLibrary(int sets) : setCount(sets)
    {
        for (int i = 0; i < setCount; ++i) {
            QString name = QStringLiteral("%1 %2").arg(i % 3 == 0 ? "logo" : "Logo").arg(i, 5, 10, QLatin1Char('0'));
            if (i % 7 == 0)
                name += QStringLiteral(".sls");
            machine.makeFolder(QStringLiteral("C/Bootcur/") + name);
        }
        for (const char *file : {"LOGOW.SYS", "LOGOS.SYS", "bootcur.exe", "bootcur.hlp"})
            machine.writeFile(QStringLiteral("C/Bootcur/") + file, "file");
        machine.writeFile("C/Bootcur/bootcur.ini", "[Options]\r\nDefaultLogoSet=Logo 05000\r\n");
    }
    // Opens the machine of this library, as a program starts on it.
    void open()
    {
        qputenv("BOOTCUR_MACHINE", QFile::encodeName(machine.folder()));
        if (!machine.openWithLocations())
            std::abort();
    }
    QString hostFolder() const { return machine.hostPath("C/Bootcur"); }
    // The folder as a library that was not changed this minute: its listing may be kept.
    void settle() const
    {
        struct timeval times[2];
        ::gettimeofday(&times[0], nullptr);
        times[0].tv_sec -= 60;
        times[1] = times[0];
        ::utimes(QFile::encodeName(hostFolder()).constData(), times);
    }

    const int setCount;

private:
    OrganizerMachine machine;
};

// Made once for each size, and opened by whichever benchmark runs on it.
LargeLibrary &library(int sets)
{
    static std::map<int, std::unique_ptr<LargeLibrary>> made;
    std::unique_ptr<LargeLibrary> &slot = made[sets];
    if (!slot)
        slot = std::make_unique<LargeLibrary>(sets);
    slot->open();
    return *slot;
}

void QtListingOfTheSameFolder(benchmark::State &state)
{
    const QString folder = library(int(state.range(0))).hostFolder();
    for (auto _ : state) {
        const QStringList names =
            QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
        benchmark::DoNotOptimize(names.size());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(QtListingOfTheSameFolder)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// One listing of the whole library into a fresh list, checked so a fast wrong answer
// cannot pass for a fast right one.
void listLibrary(benchmark::State &state, const LargeLibrary &sets)
{
    for (auto _ : state) {
        FakeMainView view;
        core::LeggiDatiDisco(view);
        if (view.listCount() != sets.setCount || view.selectedName() != QLatin1String("Logo 05000"))
            state.SkipWithError("the listing lost a set or the default");
        benchmark::DoNotOptimize(view.listCount());
    }
    state.SetComplexityN(sets.setCount);
}

// Just after the library changed, when no listing of it may be kept.
void LeggiDatiDiscoOverAFreshLibrary(benchmark::State &state)
{
    listLibrary(state, library(int(state.range(0))));
}
BENCHMARK(LeggiDatiDiscoOverAFreshLibrary)->Arg(10000)->Unit(benchmark::kMillisecond);

// The usual case: a library not changed in the last seconds.
void LeggiDatiDiscoOverASettledLibrary(benchmark::State &state)
{
    LargeLibrary &sets = library(int(state.range(0)));
    sets.settle();
    listLibrary(state, sets);
}
BENCHMARK(LeggiDatiDiscoOverASettledLibrary)->Arg(10000)->Arg(100000)
    ->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
