/*
 * Takes a snapshot of the user's running commands from /proc. hostCommands passes a callback to
 * eachProcess, which filters the entries and calls it for each one kept; name and arguments then
 * come through smallFile. A process may end at any step: before the owner check it is skipped,
 * after it it is listed with whatever could still be read.
 */
#include "platform/emulators/HostProcesses.h"
#include "platform/drives/Descriptor.h"

#include <QFile>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

using Directory = std::unique_ptr<DIR, int (*)(DIR *)>;

QByteArray smallFile(const QByteArray &path)
{
    const Descriptor file(openReadOnly(path.constData()));
    if (file.fd() < 0)
        return {};
    // Files in /proc report a size of 0, so a fixed buffer is filled and cut to what came. A
    // failed read gives no bytes, and a longer command line stops at 64 KiB.
    QByteArray bytes(64 * 1024, '\0');
    const qint64 got = readAt(file.fd(), 0, bytes.data(), bytes.size());
    bytes.truncate(qMax<qint64>(0, got));
    return bytes;
}

// Calls visit(pid, "/proc/N") for each process of this user but this one.
template <typename Visit>
void eachProcess(Visit visit)
{
    const Directory processes(::opendir("/proc"), ::closedir);
    if (!processes)
        return;
    const pid_t self = ::getpid();
    while (const dirent *process = ::readdir(processes.get())) {
        bool number = false;
        const pid_t pid = QByteArray(process->d_name).toInt(&number);
        if (!number || pid == self)
            continue;
        const QByteArray base = "/proc/" + QByteArray(process->d_name);
        struct stat owner {};
        if (::stat(base.constData(), &owner) != 0 || owner.st_uid != ::getuid())
            continue;
        visit(pid, base);
    }
}

QString commandName(const QByteArray &base) { return QString::fromLocal8Bit(smallFile(base + "/comm").trimmed()); }

} // namespace

std::vector<HostCommand> hostCommands()
{
    std::vector<HostCommand> commands;
    eachProcess([&](pid_t pid, const QByteArray &base) {
        HostCommand command;
        command.pid = pid;
        command.name = commandName(base);
        QByteArray line = smallFile(base + "/cmdline");
        // Each argument ends in a NUL, so without this the split would add an empty last one. An
        // empty command line still gives one empty argument.
        if (line.endsWith('\0'))
            line.chop(1);
        for (const QByteArray &argument : line.split('\0'))
            command.arguments.append(QFile::decodeName(argument));
        commands.push_back(command);
    });
    return commands;
}

} // namespace platform
