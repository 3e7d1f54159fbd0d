// What mdir prints is read without harm whatever a volume's names hold: every entry read
// back has a name and an alias, and a folder no size.
#include "platform/images/MtoolsListing.h"

#include <cstdint>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider provider(data, size);
    const std::string first = provider.ConsumeRemainingBytesAsString();
    // The header mdir starts with, so the fuzzer reaches the entries at once.
    const QByteArray listing = "Directory for ::/\n\n" + QByteArray::fromStdString(first);
    for (const DriveEntry &entry : entriesOfMdir(listing)) {
        if (entry.name.isEmpty() || entry.shortName.isEmpty() || (entry.folder && entry.size != 0))
            std::abort();
    }
    return 0;
}
