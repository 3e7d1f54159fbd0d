#include "platform/images/ToolTimeLimit.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <atomic>
#include <csignal>

namespace platform {

namespace {

// A tool that has not ended by then is stuck, whatever it works on.
std::atomic<int> limitMs{60 * 1000};

QString timeoutProgram()
{
    static const QString program = [] {
        const QString installed = QStringLiteral("/usr/bin/timeout");
        return QFileInfo(installed).isExecutable() ? installed : QStandardPaths::findExecutable(QStringLiteral("timeout"));
    }();
    return program;
}

} // namespace

int toolTimeLimitMs() { return limitMs.load(); }

void setToolTimeLimitMs(int milliseconds) { limitMs.store(milliseconds); }

int toolWaitMs() { return toolTimeLimitMs() + 2000; }

QStringList timeLimited(const QString &program, const QStringList &arguments)
{
    const QString timeout = timeoutProgram();
    if (timeout.isEmpty())
        return QStringList{program} + arguments;
    // In the tool's own group (--foreground), so that one kill of the group ends both;
    // KILL, as a tool spinning on a FAT heeds nothing else.
    return QStringList{timeout, QStringLiteral("--foreground"), QStringLiteral("-s"), QStringLiteral("KILL"),
                       QString::number(toolTimeLimitMs() / 1000.0, 'f', 3), program}
        + arguments;
}

bool endedByTimeLimit(int exitCode) { return exitCode == 124 || exitCode == 128 + SIGKILL; }

void killToolGroup(qint64 pid)
{
    if (pid > 0)
        ::kill(-pid_t(pid), SIGKILL);
}

} // namespace platform
