#include "platform/images/ToolTimeLimit.h"

#include <atomic>
#include <csignal>
#include <ctime>
#include <sys/prctl.h>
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

void limitToolInChild(int seconds, bool watchGroup)
{
    // A tool spinning on a FAT is ended by its own CPU time (what it starts inherits
    // that); one that waits, by the alarm, which its program keeps across the exec.
    rlimit cpu{rlim_t(seconds), rlim_t(seconds) + 1};
    ::setrlimit(RLIMIT_CPU, &cpu);
    if (!watchGroup) {
        ::alarm(unsigned(seconds));
        return;
    }
    // A shell's tools do not inherit an alarm: the whole group is watched instead, for
    // as long as the shell lives.
    const pid_t leader = ::getpid();
    if (::fork() != 0)
        return;
    ::close_range(0, ~0U, 0);
    ::prctl(PR_SET_NAME, "tool watchdog");
    const timespec step{0, 100 * 1000 * 1000};
    for (int tenths = 0; tenths < seconds * 10; ++tenths) {
        ::nanosleep(&step, nullptr);
        if (::getppid() != leader)
            ::_exit(0);
    }
    ::kill(-leader, SIGKILL);
    ::_exit(0);
}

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
