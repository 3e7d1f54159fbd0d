#pragma once
#include <functional>

// Ends the process at once: the last step of the exit sequence. Tests replace the ending
// and record the call, so they can close a window and then read the files.
namespace common {

void endProcess(int exitCode = 0);
// nullptr restores the real ending.
void setProcessEndHandler(std::function<void(int)> handler);

} // namespace common
