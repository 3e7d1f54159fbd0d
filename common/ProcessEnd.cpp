#include "common/ProcessEnd.h"
#include "platform/images/ImageFaults.h"
#include "platform/images/ServedImage.h"
#include "platform/programs/EditedCopies.h"
#include <cstdio>
#include <cstdlib>

namespace common {
namespace {
std::function<void(int)> g_handler;
} // namespace

void endProcess(int exitCode)
{
    // What an editor saved into a copy of a file inside a disk image goes back first.
    platform::writeBackEditedCopies();
    // A write into an image that the host failed is a failed run, told on standard error
    // where no message box told it yet.
    for (const QString &fault : platform::untoldImageFaults())
        std::fprintf(stderr, "Bootcurator: %s\n", fault.toLocal8Bit().constData());
    if (exitCode == 0 && platform::imageFaultsMet())
        exitCode = 1;
    if (g_handler) {
        g_handler(exitCode);
        return;
    }
    std::fflush(nullptr);
    // An emulator started right after finds its images free of our helpers.
    platform::endServedImages();
    // At once: no event loop, no destructors of windows that might write again.
    std::_Exit(exitCode);
}

void setProcessEndHandler(std::function<void(int)> handler) { g_handler = std::move(handler); }

} // namespace common
