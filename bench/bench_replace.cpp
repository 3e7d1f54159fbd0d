// A replace in a folder of 10,000 entries (a large library): the first of a run, which
// also looks for stale temporaries there, and the later ones, against the host's own
// write of a file beside the target and a rename over it, in the same run.
#include "platform/files/FileServices.h"
#include "platform/machine/Machine.h"
#include "tests/support/TestMachine.h"

#include <QFile>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int EntryCount = 10000;
const QByteArray Content(2048, 'x');

class LargeLibrary {
public:
    LargeLibrary()
    {
        machine.makeFolder("C/Bootcur");
        for (int i = 0; i < EntryCount; ++i)
            machine.makeFolder(QStringLiteral("C/Bootcur/Set %1").arg(i, 5, 10, QLatin1Char('0')));
        machine.writeFile("C/Bootcur/bootcur.ini", Content);
        if (!machine.open())
            std::abort();
        hostFile = QFile::encodeName(machine.hostPath("C/Bootcur/bootcur.ini"));
    }

    TestMachine machine;
    QByteArray hostFile;
};

LargeLibrary &library()
{
    static LargeLibrary instance;
    return instance;
}

void HostWriteAndRename(benchmark::State &state)
{
    const QByteArray target = library().hostFile;
    const QByteArray temporary = target + ".new";
    for (auto _ : state) {
        const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, Content.constData(), size_t(Content.size())) != Content.size()
            || ::fdatasync(fd) != 0 || ::close(fd) != 0 || ::rename(temporary.constData(), target.constData()) != 0)
            state.SkipWithError("the host write failed");
    }
}
BENCHMARK(HostWriteAndRename)->Unit(benchmark::kMicrosecond);

void LaterReplaceOfARun(benchmark::State &state)
{
    library();
    for (auto _ : state) {
        if (!platform::writeFileReplacing(QStringLiteral("C:\\Bootcur\\bootcur.ini"), Content).ok())
            state.SkipWithError("the replace failed");
    }
}
BENCHMARK(LaterReplaceOfARun)->Unit(benchmark::kMicrosecond);

// A new run each time: the machine opened afresh, so the folder is looked through again.
void FirstReplaceOfARun(benchmark::State &state)
{
    library();
    for (auto _ : state) {
        if (!platform::openMachine().ok()
            || !platform::writeFileReplacing(QStringLiteral("C:\\Bootcur\\bootcur.ini"), Content).ok())
            state.SkipWithError("the replace failed");
    }
}
BENCHMARK(FirstReplaceOfARun)->Unit(benchmark::kMicrosecond);

// A run lists the library before it writes there, as the organizer's start does.
void FirstReplaceAfterAListing(benchmark::State &state)
{
    library();
    for (auto _ : state) {
        if (!platform::openMachine().ok() || platform::DirEntries(QStringLiteral("C:\\Bootcur\\*.*"), platform::AttributeDirectory).isEmpty()
            || !platform::writeFileReplacing(QStringLiteral("C:\\Bootcur\\bootcur.ini"), Content).ok())
            state.SkipWithError("the replace failed");
    }
}
BENCHMARK(FirstReplaceAfterAListing)->Unit(benchmark::kMicrosecond);

void ListingAlone(benchmark::State &state)
{
    library();
    for (auto _ : state) {
        if (!platform::openMachine().ok() || platform::DirEntries(QStringLiteral("C:\\Bootcur\\*.*"), platform::AttributeDirectory).isEmpty())
            state.SkipWithError("the listing failed");
    }
}
BENCHMARK(ListingAlone)->Unit(benchmark::kMicrosecond);

void OpenMachineAlone(benchmark::State &state)
{
    library();
    for (auto _ : state) {
        if (!platform::openMachine().ok())
            state.SkipWithError("the machine did not open");
    }
}
BENCHMARK(OpenMachineAlone)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
