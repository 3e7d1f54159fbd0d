#include "common/ProcessEnd.h"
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
