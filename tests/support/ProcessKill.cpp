#include "tests/support/ProcessKill.h"
#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <csignal>
#include <vector>

namespace processkill {
namespace {

// The fields of /proc/PID/stat after the command's name: state, parent, ...
QList<QByteArray> statFields(const QString &statFile)
{
    QFile file(statFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = file.readAll();
    const qsizetype nameEnd = text.lastIndexOf(')');
    return nameEnd < 0 ? QList<QByteArray>() : text.mid(nameEnd + 2).split(' ');
}

// Every thread stopped, or the process gone.
bool stopped(pid_t pid)
{
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QList<QByteArray> fields = statFields(tasks + QLatin1Char('/') + task + QStringLiteral("/stat"));
        if (!fields.isEmpty() && fields[0] != "T" && fields[0] != "t" && fields[0] != "Z" && fields[0] != "X")
            return false;
    }
    return true;
}

std::vector<pid_t> childrenOf(pid_t pid)
{
    std::vector<pid_t> children;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t candidate = entry.toInt(&number);
        if (!number)
            continue;
        const QList<QByteArray> fields = statFields(QStringLiteral("/proc/%1/stat").arg(entry));
        if (fields.size() > 1 && fields[1].toInt() == pid)
            children.push_back(candidate);
    }
    return children;
}

// Gone, or a zombie its new parent has not reaped yet.
bool ended(pid_t pid)
{
    const QList<QByteArray> fields = statFields(QStringLiteral("/proc/%1/stat").arg(pid));
    return fields.isEmpty() || fields[0] == "Z" || fields[0] == "X";
}

} // namespace

bool killAndWaitForItsPrograms(pid_t pid, int waitMs)
{
    // Never 0 or -1, which would stop and kill a whole group of processes.
    if (pid <= 0)
        return true;
    const QDeadlineTimer deadline(waitMs);
    // Stopped, it starts nothing more: the list of what it started is whole.
    ::kill(pid, SIGSTOP);
    while (!stopped(pid) && !deadline.hasExpired())
        QThread::usleep(200);
    const std::vector<pid_t> children = childrenOf(pid);
    ::kill(pid, SIGKILL);
    for (pid_t child : children) {
        while (!ended(child)) {
            if (deadline.hasExpired())
                return false;
            QThread::usleep(500);
        }
    }
    return true;
}

} // namespace processkill
