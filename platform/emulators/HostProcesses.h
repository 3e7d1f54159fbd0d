#pragma once
#include <QString>
#include <QStringList>
#include <sys/types.h>
#include <vector>

// The user's processes, each read once from /proc for a whole search: how emulators
// were started (who has a disk open: FileHolders of ImageHolders.h).
namespace platform {

struct HostCommand {
    pid_t pid = 0;
    QString name;          // /proc/N/comm
    QStringList arguments; // argv, the program first
};

// The commands of the user's processes other than this one.
std::vector<HostCommand> hostCommands();

} // namespace platform
