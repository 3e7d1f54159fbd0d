#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// Every tool started on an image ends within its time limit, whether this process is
// there to see it or not: the limit goes with the tool (coreutils' timeout runs it and
// kills it when the time is up, also after this process was killed), and while this
// process waits it kills the tool's whole group when the time is up. A tool spinning on
// a broken FAT or stuck on a dead view cannot keep an image, its helpers or our lock.
namespace platform {

// How long one tool may take, in milliseconds; tests shorten it.
int toolTimeLimitMs();
void setToolTimeLimitMs(int milliseconds);
// How long this process waits for one: the limit and a grace for the limit's own kill.
int toolWaitMs();

// The program and arguments that run program with arguments under the limit.
QStringList timeLimited(const QString &program, const QStringList &arguments);
// Whether a tool's exit status says its limit ended it.
bool endedByTimeLimit(int exitCode);

// Kills a tool started in a session of its own and everything in its process group.
void killToolGroup(qint64 pid);

} // namespace platform
