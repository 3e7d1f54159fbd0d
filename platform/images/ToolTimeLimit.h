#pragma once
#include <QString>

// Every tool started on an image ends within its time limit, whether this process is
// there to see it or not: the limits go with the tool (its CPU time, and an alarm that
// outlives the exec), a sequence of tools has a watchdog that ends its whole group, and
// while this process waits it kills the tool's group once the time is up. A tool
// spinning on a broken FAT or stuck on a dead view cannot keep an image, its helpers or
// our lock.
namespace platform {

// How long one tool (or one sequence of them) may take, in milliseconds; tests shorten it.
int toolTimeLimitMs();
void setToolTimeLimitMs(int milliseconds);
// How long this process waits for one: the limit and a grace for the tool's own end.
int toolWaitMs();

// In the started child before its program runs (only calls safe after a fork): the
// limits that stay with the tool and with what it starts. watchGroup (a shell running a
// sequence): a watchdog of its own, holding no descriptor, that kills the child's whole
// process group once the time is up and goes once the child has gone.
void limitToolInChild(int seconds, bool watchGroup);
// The limit in whole seconds, for limitToolInChild.
int toolTimeLimitSeconds();

// Whether a tool's end says its limit ended it: by a signal of the limits (crashed), or
// a shell's status for one.
bool endedByTimeLimit(bool crashed, int exitCode);

// Kills a tool started in a session of its own and everything in its process group.
void killToolGroup(qint64 pid);

} // namespace platform
