#include "platform/images/ToolTimeLimit.h"

#include <atomic>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace platform {

namespace {

// A tool that has not ended by then is stuck, whatever it works on.
std::atomic<int> limitMs{60 * 1000};

bool isLimitSignal(int signal) { return signal == SIGALRM || signal == SIGXCPU || signal == SIGKILL; }

} // namespace

int toolTimeLimitMs() { return limitMs.load(); }

void setToolTimeLimitMs(int milliseconds) { limitMs.store(milliseconds); }

int toolWaitMs() { return toolTimeLimitMs() + 2000; }

int toolTimeLimitSeconds() { return qMax(1, (toolTimeLimitMs() + 999) / 1000); }

void limitToolInChild(int seconds)
{
    // A tool spinning on a FAT is ended by its own CPU time (what it starts inherits
    // that); one that waits, by the alarm, which its program keeps across the exec.
    rlimit cpu{rlim_t(seconds), rlim_t(seconds) + 1};
    ::setrlimit(RLIMIT_CPU, &cpu);
    ::alarm(unsigned(seconds));
}

QString sequenceWatchdog(int closing, int alsoClosing)
{
    QString closed;
    for (const int fd : {closing, alsoClosing})
        if (fd > 2 && fd <= 9)
            closed += QStringLiteral(" %1>&-").arg(fd);
    // One second at a time, so that once called off the watchdog's last sleep ends soon;
    // it holds no pipe of ours and no lifeline, so nothing waits for it.
    return QStringLiteral("(i=0; while [ $i -lt %1 ]; do sleep 1; i=$((i+1)); done; kill -KILL 0) "
                          "</dev/null >/dev/null 2>&1%2 & w=$!\n")
        .arg(toolTimeLimitSeconds())
        .arg(closed);
}

QString sequenceWatchdogEnd() { return QStringLiteral("kill $w 2>/dev/null\n"); }

bool endedByTimeLimit(bool crashed, int exitCode)
{
    return crashed ? isLimitSignal(exitCode) : exitCode > 128 && isLimitSignal(exitCode - 128);
}

void killToolGroup(qint64 pid)
{
    if (pid > 0)
        ::kill(-pid_t(pid), SIGKILL);
}

} // namespace platform
