#pragma once
#include <sys/types.h>

// Killing a program at one moment, for kill tests that look at its files afterwards.
namespace processkill {

// Stops the process, notes the programs it has started (mtools at work on an image),
// kills it, and waits until those end on their own, as they do when their parent dies:
// nothing of the killed program still writes when the test looks. The caller reaps the
// process itself. A pid of 0 or less is no process: nothing is done. False when they
// did not end within waitMs.
bool killAndWaitForItsPrograms(pid_t pid, int waitMs = 30000);

} // namespace processkill
