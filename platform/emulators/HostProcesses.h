#pragma once
#include "platform/images/ImageHolders.h"
#include <QHash>
#include <QSet>
#include <QPair>
#include <QString>
#include <QStringList>
#include <vector>

// The user's processes, each read once from /proc for a whole search: which of them has
// any of the machines' disks open, and how emulators were started.
namespace platform {

struct HostCommand {
    pid_t pid = 0;
    QString name;          // /proc/N/comm
    QStringList arguments; // argv, the program first
};

// The commands of the user's processes other than this one.
std::vector<HostCommand> hostCommands();

// The holders of many files found in one walk over the processes' open files: a file's
// holder by its path, ImageHolder{} for one nobody else has open.
class FileHolders {
public:
    explicit FileHolders(const QStringList &files);
    ImageHolder holderOf(const QString &file) const;

private:
    QHash<QPair<quint64, quint64>, ImageHolder> m_holders;
    QHash<QString, QPair<quint64, quint64>> m_files;
};

} // namespace platform
