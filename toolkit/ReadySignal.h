#pragma once

// For tests that start a program as a process: when BOOTCUR_READY_FD names an open file
// descriptor, the program writes the line "ready" to it and closes it as soon as it first
// waits for its user (the event loop of the main window, or of a message box before it).
// A program that ends without waiting writes nothing. The descriptor is not passed on to
// the programs it starts.
namespace toolkit {

void announceReadinessWhenWaiting();

} // namespace toolkit
