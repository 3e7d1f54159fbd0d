// Resolving a path and listing in a folder of 10,000 entries, against the host's own
// stat() and readdir() of the same folder in the same run.
#include "platform/files/FileServices.h"
#include "platform/machine/Machine.h"
#include "tests/support/HostFiles.h"
#include "tests/support/TestMachine.h"

#include <QFile>
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int EntryCount = 10000;

// Made once for the run: C:\Big with 10,000 files of mixed case and C:\Young, the same
// folder's twin that keeps being changed (a listing of it is never trusted).
class LargeFolder {
public:
    LargeFolder()
    {
        for (const char *folder : {"C/Big", "C/Young"}) {
            machine.makeFolder(folder);
            for (int i = 0; i < EntryCount; ++i) {
                const QString name = QStringLiteral("%1/%2 %3.bmp").arg(folder).arg(i % 2 ? "Logo" : "logo").arg(i, 5, 10, QLatin1Char('0'));
                const int fd = ::open(QFile::encodeName(machine.hostPath(name)).constData(), O_CREAT | O_WRONLY, 0644);
                if (fd >= 0)
                    ::close(fd);
            }
        }
        hostfiles::setAge(machine.hostPath("C/Big"), 3600);
        hostfiles::setAge(machine.hostPath("C"), 3600);
        if (!machine.open())
            std::abort();
        hostFile = QFile::encodeName(machine.hostPath("C/Big/Logo 05001.bmp"));
        hostFolder = QFile::encodeName(machine.hostPath("C/Big"));
    }

    void keepYoung() { hostfiles::setAge(machine.hostPath("C/Young"), 0); }

    TestMachine machine;
    QByteArray hostFile;
    QByteArray hostFolder;
};

LargeFolder &folder()
{
    static LargeFolder instance;
    return instance;
}

void HostStat(benchmark::State &state)
{
    const QByteArray path = folder().hostFile;
    for (auto _ : state) {
        struct stat status {};
        benchmark::DoNotOptimize(::stat(path.constData(), &status));
    }
}
BENCHMARK(HostStat);

void ResolveExactName(benchmark::State &state)
{
    folder();
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::hostPathOf(QStringLiteral("C:\\Big\\Logo 05001.bmp")));
}
BENCHMARK(ResolveExactName);

void ResolveOtherCase(benchmark::State &state)
{
    folder();
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::hostPathOf(QStringLiteral("c:\\big\\LOGO 05001.BMP")));
}
BENCHMARK(ResolveOtherCase);

void ResolveShortAlias(benchmark::State &state)
{
    folder();
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::hostPathOf(QStringLiteral("C:\\Big\\LOGO05~1.BMP")));
}
BENCHMARK(ResolveShortAlias);

// A folder changed within the last 2 seconds: its listing is not trusted, yet a name
// that exists exactly needs no rescan.
void ResolveExactNameInAChangingFolder(benchmark::State &state)
{
    folder().keepYoung();
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::hostPathOf(QStringLiteral("C:\\Young\\Logo 05001.bmp")));
}
BENCHMARK(ResolveExactNameInAChangingFolder);

void GetAttrOfAnEntry(benchmark::State &state)
{
    folder();
    unsigned attributes = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::GetAttr(QStringLiteral("C:\\Big\\Logo 05001.bmp"), &attributes));
}
BENCHMARK(GetAttrOfAnEntry);

void HostReadFolder(benchmark::State &state)
{
    const QByteArray path = folder().hostFolder;
    for (auto _ : state) {
        DIR *directory = ::opendir(path.constData());
        int count = 0;
        while (::readdir(directory) != nullptr)
            ++count;
        ::closedir(directory);
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(HostReadFolder)->Unit(benchmark::kMicrosecond);

// The file list's search: every entry matched against the patterns, from the cache.
void DirWithPatterns(benchmark::State &state)
{
    folder();
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::Dir(QStringLiteral("C:\\Big\\*.bmp;*.sys")));
}
BENCHMARK(DirWithPatterns)->Unit(benchmark::kMicrosecond);

// After an explicit refresh (F5): the folder is read again, every entry examined.
void DirAfterARefresh(benchmark::State &state)
{
    folder();
    for (auto _ : state) {
        platform::forgetFolderListings();
        benchmark::DoNotOptimize(platform::Dir(QStringLiteral("C:\\Big\\*.bmp;*.sys")));
    }
}
BENCHMARK(DirAfterARefresh)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
