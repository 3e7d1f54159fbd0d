#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>

// A host folder on a vfat file system keeps the real FAT attributes and 8.3 names;
// the FAT ioctls reach them. (Nothing here can be tried on a host that cannot mount
// vfat, which is why it stays this small.)
namespace platform {

bool isOnFatFileSystem(const QByteArray &hostPath);
// The FAT attribute byte of a file or folder; nothing when the ioctl refuses.
std::optional<unsigned> fatAttributes(const QByteArray &hostPath);
// 0 or an errno.
int setFatAttributes(const QByteArray &hostPath, unsigned attributes);
// The 8.3 name of every long name of a folder, by long name.
QHash<QString, QString> fatShortNames(const QByteArray &hostFolder);

} // namespace platform
