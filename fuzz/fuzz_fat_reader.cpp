// A FAT volume of any bytes is read without harm: the boot sector, the chains and the
// folders it describes are refused or read, never followed out of the volume or round
// a loop, and nothing read is more than the volume holds.
#include "platform/images/FatReader.h"

#include <QString>
#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

using namespace platform;

namespace {

void walk(FatReader &reader, const QString &folder, int depth, qint64 volumeBytes)
{
    std::vector<FatEntry> entries;
    if (reader.list(folder, &entries) != 0)
        return;
    for (const FatEntry &entry : entries) {
        if (entry.name.isEmpty() || entry.shortName.isEmpty())
            std::abort();
        const QString path = folder.isEmpty() ? entry.name : folder + QLatin1Char('/') + entry.name;
        if (entry.folder()) {
            if (depth < 4)
                walk(reader, path, depth + 1, volumeBytes);
            continue;
        }
        QByteArray bytes;
        if (reader.read(entry, 0, -1, &bytes) == 0 && (bytes.size() != entry.size || bytes.size() > volumeBytes))
            std::abort();
        if (reader.read(entry, entry.size / 2, 64, &bytes) == 0 && bytes.size() > 64)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const int image = memfd_create("volume", MFD_CLOEXEC);
    if (image < 0 || ftruncate(image, 0) != 0 || pwrite(image, data, size, 0) != ssize_t(size))
        std::abort();
    FatReader reader(image, 0);
    if (reader.open() == 0)
        walk(reader, QString(), 0, qint64(size));
    return 0;
}
