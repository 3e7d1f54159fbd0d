/*
 * Asks the Linux FAT driver for what ordinary file calls do not tell. Each function opens the path
 * for itself and closes it on return, so no state is shared.
 */
#include "platform/drives/FatFileSystem.h"
#include "platform/drives/Descriptor.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <linux/magic.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace platform {

bool isOnFatFileSystem(const QByteArray &hostPath)
{
    struct statfs status {};
    // A path that cannot be examined counts as not FAT.
    return ::statfs(hostPath.constData(), &status) == 0 && status.f_type == MSDOS_SUPER_MAGIC;
}

std::optional<unsigned> fatAttributes(const QByteArray &hostPath)
{
    const Descriptor file(openReadOnly(hostPath.constData()));
    __u32 attributes = 0;
    if (file.fd() < 0 || ::ioctl(file.fd(), FAT_IOCTL_GET_ATTRIBUTES, &attributes) != 0)
        return std::nullopt;
    return attributes;
}

int setFatAttributes(const QByteArray &hostPath, unsigned attributes)
{
    // Reading access is enough for the ioctl, and a folder could not be opened for writing.
    const Descriptor file(openReadOnly(hostPath.constData()));
    if (file.fd() < 0)
        return errno;
    __u32 value = attributes;
    return ::ioctl(file.fd(), FAT_IOCTL_SET_ATTRIBUTES, &value) == 0 ? 0 : errno;
}

QHash<QString, QString> fatShortNames(const QByteArray &hostFolder)
{
    QHash<QString, QString> names;
    const Descriptor folder(openReadOnly(hostFolder.constData(), O_DIRECTORY));
    if (folder.fd() < 0)
        return names;
    // Each call gives the next entry: its short name in [0], its long name (if any) in [1].
    struct __fat_dirent both[2] {};
    // Ends at 0 after the last entry or at -1 on an error, so a failure midway returns the names
    // gathered so far.
    while (::ioctl(folder.fd(), VFAT_IOCTL_READDIR_BOTH, both) > 0) {
        const QString shortName = QFile::decodeName(QByteArray(both[0].d_name, both[0].d_reclen));
        // An entry without a long name is listed under its short one, so it maps to itself.
        const QString longName = both[1].d_reclen > 0
            ? QFile::decodeName(QByteArray(both[1].d_name, both[1].d_reclen))
            : shortName;
        names.insert(longName, shortName);
    }
    return names;
}

} // namespace platform
