// Listing a library of 10,000 sets into the main window's list, against a plain listing
// of the same folder by Qt in the same run.
#include "core/Library.h"
#include "core/Organizer.h"
#include "tests/support/FakeMainView.h"
#include "tests/support/OrganizerMachine.h"
#include <QDir>
#include <QFile>
#include <sys/time.h>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

constexpr int SetCount = 10000;

// Made once for every benchmark of the run: mixed-case names, a few single-logo sets,
// files beside them that are never listed, and a stored default among them.
class LargeLibrary {
public:
    LargeLibrary()
    {
        for (int i = 0; i < SetCount; ++i) {
            QString name = QStringLiteral("%1 %2").arg(i % 3 == 0 ? "logo" : "Logo").arg(i, 5, 10, QLatin1Char('0'));
            if (i % 7 == 0)
                name += QStringLiteral(".sls");
            machine.makeFolder(QStringLiteral("C/Bootcur/") + name);
        }
        for (const char *file : {"LOGOW.SYS", "LOGOS.SYS", "bootcur.exe", "bootcur.hlp"})
            machine.writeFile(QStringLiteral("C/Bootcur/") + file, "file");
        machine.writeFile("C/Bootcur/bootcur.ini", "[Options]\r\nDefaultLogoSet=Logo 05000\r\n");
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

private:
    OrganizerMachine machine;
};

LargeLibrary &library()
{
    static LargeLibrary made;
    return made;
}

void QtListingOfTheSameFolder(benchmark::State &state)
{
    const QString folder = library().hostFolder();
    for (auto _ : state) {
        const QStringList names =
            QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
        benchmark::DoNotOptimize(names.size());
    }
}
BENCHMARK(QtListingOfTheSameFolder)->Unit(benchmark::kMillisecond);

// One listing of the whole library into a fresh list, checked so a fast wrong answer
// cannot pass for a fast right one.
void listLibrary(benchmark::State &state)
{
    for (auto _ : state) {
        FakeMainView view;
        core::LeggiDatiDisco(view);
        if (view.listCount() != SetCount || view.selectedName() != QLatin1String("Logo 05000"))
            state.SkipWithError("the listing lost a set or the default");
        benchmark::DoNotOptimize(view.listCount());
    }
}

void LeggiDatiDiscoOverTenThousandSets(benchmark::State &state)
{
    library();
    listLibrary(state);
}
BENCHMARK(LeggiDatiDiscoOverTenThousandSets)->Unit(benchmark::kMillisecond);

// The usual case: a library not changed in the last seconds, whose listing the folder
// cache may keep.
void LeggiDatiDiscoOverASettledLibrary(benchmark::State &state)
{
    library().settle();
    listLibrary(state);
}
BENCHMARK(LeggiDatiDiscoOverASettledLibrary)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
