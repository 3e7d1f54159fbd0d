#include "platform/images/ImageFormat.h"
#include "platform/drives/Descriptor.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QStringList>
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr qint64 sectorSize = 512;

// Up to 512 bytes at an offset; fewer near the end of the file; -1, with errno, when the
// read failed.
qint64 readSector(int fd, qint64 offset, char *sector)
{
    std::memset(sector, 0, sectorSize);
    errno = 0;
    const qint64 got = readAt(fd, offset, sector, sectorSize);
    return got < sectorSize && errno != 0 ? -1 : got;
}

quint32 little32(const char *bytes) { return qFromLittleEndian<quint32>(bytes); }
quint32 big32(const char *bytes) { return qFromBigEndian<quint32>(bytes); }

bool isFatPartitionType(unsigned char type)
{
    // FAT12, FAT16 below 32 MB, FAT16, FAT32, FAT32 with LBA, FAT16 with LBA.
    return type == 0x01 || type == 0x04 || type == 0x06 || type == 0x0B || type == 0x0C || type == 0x0E;
}

QString refused(const QString &file, const QString &format)
{
    const QFileInfo info(file);
    QString raw = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".img");
    if (raw == file)
        raw = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("-raw.img");
    return QStringLiteral("The disk image %1 is a %2 image, which Bootcurator cannot use.\n\n"
                          "Make a raw image of it first, for example:\nqemu-img convert -O raw \"%1\" \"%3\"")
        .arg(file, format, raw);
}

// A VDI's image type (header offset 76) for a layer over a parent image, which the
// header names by its uuid (offset 424).
constexpr quint32 vdiDifferencing = 4;

// VirtualBox's uuids are kept with their first three fields little-endian.
QString vdiParent(const char *first)
{
    const char *id = first + 424;
    QString text = QStringLiteral("{%1-%2-%3-")
                       .arg(little32(id), 8, 16, QLatin1Char('0'))
                       .arg(qFromLittleEndian<quint16>(id + 4), 4, 16, QLatin1Char('0'))
                       .arg(qFromLittleEndian<quint16>(id + 6), 4, 16, QLatin1Char('0'));
    text += QString::fromLatin1(QByteArray(id + 8, 2).toHex()) + QLatin1Char('-');
    return text + QString::fromLatin1(QByteArray(id + 10, 6).toHex()) + QLatin1Char('}');
}

QString refusedDifferencingVdi(const QString &file, const char *first)
{
    const QFileInfo info(file);
    const QString whole = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("-whole.vdi");
    return QStringLiteral("The disk image %1 is a differencing VDI image, a layer over the VirtualBox disk %2 "
                          "that it needs, which Bootcurator cannot use.\n\nMake a disk of its own of it "
                          "first, for example:\nVBoxManage clonemedium \"%1\" \"%3\"")
        .arg(file, vdiParent(first), whole);
}

// The format of an image that is not raw, from its first sector and its last: how users
// know it and, for those QEMU serves, its QEMU name; no name for a raw image.
struct ForeignFormat {
    QString name;
    QString qemu;
};

ForeignFormat foreignFormat(const char *first, const char *footer, bool fixedVhd)
{
    if (std::memcmp(first, "QFI\xfb", 4) == 0)
        return big32(first + 4) >= 2 ? ForeignFormat{QStringLiteral("QEMU copy-on-write (qcow2)"), QStringLiteral("qcow2")}
                                     : ForeignFormat{QStringLiteral("QEMU copy-on-write version 1 (qcow)"), {}};
    if (little32(first + 64) == 0xbeda107f) {
        // QEMU reads a differencing VDI (a snapshot's layer) as if it had no parent too.
        if (little32(first + 76) == vdiDifferencing)
            return {QStringLiteral("differencing VDI"), {}};
        return {QStringLiteral("VirtualBox (VDI)"), QStringLiteral("vdi")};
    }
    if (std::memcmp(first, "KDMV", 4) == 0 || std::memcmp(first, "# Disk DescriptorFile", 21) == 0)
        return {QStringLiteral("VMware (VMDK)"), QStringLiteral("vmdk")};
    if (std::memcmp(first, "vhdxfile", 8) == 0)
        return {QStringLiteral("Hyper-V (VHDX)"), QStringLiteral("vhdx")};
    // A dynamic or differencing VHD keeps a copy of its footer at the start.
    const char *vhd = std::memcmp(first, "conectix", 8) == 0 ? first : footer;
    if (std::memcmp(vhd, "conectix", 8) == 0 && !fixedVhd) {
        const quint32 type = big32(vhd + 60);
        if (type == 3)
            return {QStringLiteral("dynamic VHD"), QStringLiteral("vpc")};
        // QEMU reads a differencing VHD as if it had no parent: its view would be wrong.
        if (type == 4)
            return {QStringLiteral("differencing VHD"), {}};
        return {QStringLiteral("VHD of disk type %1").arg(type), {}};
    }
    return {};
}

// The volume's length in bytes by its own boot sector.
qint64 volumeLength(const char *boot)
{
    const quint32 small = qFromLittleEndian<quint16>(boot + 19);
    return qint64(small != 0 ? small : little32(boot + 32)) * sectorSize;
}

QString cutShort(const QString &file, qint64 size, qint64 claimed, const char *what)
{
    return QStringLiteral("The disk image %1 is shorter than its %2 says (%3 bytes, not %4): it may have "
                          "been cut short.\n\nBootcurator does not write to it, which would make it longer. "
                          "Restore the image whole, then start Bootcurator again.")
        .arg(file, QLatin1String(what))
        .arg(size)
        .arg(claimed);
}

// What a disk image holds, for a refusal that has to name it: "the primary partitions
// 1 (FAT) and 3 (type 83)".
QString heldPartitions(const char *first)
{
    if (isFatBootSector(first))
        return QStringLiteral("one FAT drive and no partition table, so it takes no [Partitions] line");
    if (static_cast<unsigned char>(first[510]) != 0x55 || static_cast<unsigned char>(first[511]) != 0xAA)
        return QStringLiteral("neither a partition table nor a FAT drive");
    QStringList held;
    for (int number = 1; number <= 4; ++number) {
        const unsigned char type = static_cast<unsigned char>(first[446 + 16 * (number - 1) + 4]);
        if (type == 0)
            continue;
        held.append(isFatPartitionType(type) ? QStringLiteral("%1 (FAT)").arg(number)
                                             : QStringLiteral("%1 (type %2)").arg(number).arg(type, 2, 16, QLatin1Char('0')));
    }
    if (held.isEmpty())
        return QStringLiteral("an empty partition table");
    const QString last = held.takeLast();
    return held.isEmpty() ? QStringLiteral("the primary partition ") + last
                          : QStringLiteral("the primary partitions ") + held.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

} // namespace

bool isFatBootSector(const char *sector)
{
    const auto byte = [&](int at) { return static_cast<unsigned char>(sector[at]); };
    const bool jump = (byte(0) == 0xEB && byte(2) == 0x90) || byte(0) == 0xE9;
    const unsigned bytesPerSector = qFromLittleEndian<quint16>(sector + 11);
    const unsigned sectorsPerCluster = byte(13);
    const unsigned reserved = qFromLittleEndian<quint16>(sector + 14);
    const unsigned fats = byte(16);
    const bool powerOfTwo = sectorsPerCluster != 0 && (sectorsPerCluster & (sectorsPerCluster - 1)) == 0;
    return jump && bytesPerSector == 512 && powerOfTwo && reserved >= 1 && (fats == 1 || fats == 2);
}

ImageLayout imageLayout(const QString &imageFile, int partition)
{
    ImageLayout layout;
    const Descriptor image(openReadOnly(QFile::encodeName(imageFile).constData()));
    struct stat status {};
    if (image.fd() < 0 || ::fstat(image.fd(), &status) != 0) {
        layout.problem = QStringLiteral("The disk image %1 cannot be read: %2.")
                             .arg(imageFile, QString::fromLocal8Bit(std::strerror(errno)));
        return layout;
    }
    char first[sectorSize];
    char footer[sectorSize];
    // A read that fails (a view whose server has gone) is no short image.
    if (const qint64 got = readSector(image.fd(), 0, first); got < 0) {
        layout.problem = QStringLiteral("The disk image %1 cannot be read: %2.")
                             .arg(imageFile, QString::fromLocal8Bit(std::strerror(errno)));
        return layout;
    } else if (got < sectorSize) {
        layout.problem = QStringLiteral("The disk image %1 is too small to hold a drive.").arg(imageFile);
        return layout;
    }
    readSector(image.fd(), status.st_size - sectorSize, footer);
    const bool fixedVhd = std::memcmp(footer, "conectix", 8) == 0 && big32(footer + 60) == 2
        && std::memcmp(first, "conectix", 8) != 0;
    if (const ForeignFormat format = foreignFormat(first, footer, fixedVhd); !format.name.isEmpty()) {
        layout.servedFormat = format.qemu;
        layout.formatName = format.name;
        if (format.qemu.isEmpty())
            layout.problem = format.name == QLatin1String("differencing VDI") ? refusedDifferencingVdi(imageFile, first)
                                                                              : refused(imageFile, format.name);
        return layout;
    }

    if (partition < 0 || partition > 4) {
        layout.problem = QStringLiteral("The disk image %1 holds %2.").arg(imageFile, heldPartitions(first));
        return layout;
    }
    // What the volume may fill: a fixed VHD's footer is no part of the disk.
    const qint64 usable = status.st_size - (fixedVhd ? sectorSize : 0);
    // A floppy image holds its volume from the first sector, without a partition table.
    if (isFatBootSector(first) && partition == 0) {
        // A write past the end would grow the file rather than fail.
        if (volumeLength(first) > usable)
            layout.problem = cutShort(imageFile, usable, volumeLength(first), "drive");
        return layout;
    }
    if (static_cast<unsigned char>(first[510]) != 0x55 || static_cast<unsigned char>(first[511]) != 0xAA) {
        layout.problem = QStringLiteral("The disk image %1 holds neither a partition table nor a FAT drive.")
                             .arg(imageFile);
        return layout;
    }
    for (int number = 1; number <= 4; ++number) {
        const char *slot = first + 446 + 16 * (number - 1);
        if (partition != 0 && number != partition)
            continue;
        const unsigned char type = static_cast<unsigned char>(slot[4]);
        if (!isFatPartitionType(type)) {
            if (partition == 0)
                continue;
            layout.problem = QStringLiteral("Partition %1 of the disk image %2 is no FAT partition (type %3).")
                                 .arg(number).arg(imageFile).arg(type, 2, 16, QLatin1Char('0'));
            return layout;
        }
        const qint64 offset = qint64(little32(slot + 8)) * sectorSize;
        char boot[sectorSize];
        if (readSector(image.fd(), offset, boot) < sectorSize || !isFatBootSector(boot)) {
            layout.problem = QStringLiteral("Partition %1 of the disk image %2 holds no FAT file system.")
                                 .arg(number).arg(imageFile);
            return layout;
        }
        const qint64 partitionEnd = offset + qint64(little32(slot + 12)) * sectorSize;
        if (partitionEnd > usable)
            layout.problem = cutShort(imageFile, usable, partitionEnd, "partition table");
        else if (offset + volumeLength(boot) > usable)
            layout.problem = cutShort(imageFile, usable, offset + volumeLength(boot), "drive");
        layout.offset = offset;
        return layout;
    }
    layout.problem = QStringLiteral("The disk image %1 has no FAT partition among its primary partitions.")
                         .arg(imageFile);
    return layout;
}

QString writeProblem(const QString &imageFile)
{
    const QByteArray path = QFile::encodeName(imageFile);
    struct stat status {};
    if (::stat(path.constData(), &status) != 0)
        return QString();
    // Root may write any file: a mode without write bits says what the user meant, as
    // read-only does on folder drives.
    const bool writable = ::access(path.constData(), W_OK) == 0;
    const int error = writable ? 0 : errno;
    if (writable && (status.st_mode & 0222) != 0)
        return QString();
    // Each cause has its own way out: the mode does not help a read-only mount or an
    // immutable file.
    unsigned flags = 0;
    const Descriptor file(openReadOnly(path.constData()));
    if (error == EPERM || (file.fd() >= 0 && ::ioctl(file.fd(), FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL)))
        return QStringLiteral("The disk image %1 is immutable, so Bootcurator cannot change the drive in it.\n\n"
                              "Let it change (as root: chattr -i \"%1\"), then start Bootcurator again.")
            .arg(imageFile);
    struct statvfs volume {};
    if (error == EROFS || (::statvfs(path.constData(), &volume) == 0 && (volume.f_flag & ST_RDONLY))) {
        const QString mountPoint = QStorageInfo(imageFile).rootPath();
        return QStringLiteral("The disk image %1 lies on a file system mounted read-only (%2), so Bootcurator "
                              "cannot change the drive in it.\n\nMount it read-write (as root: mount -o "
                              "remount,rw \"%2\"; a bind mount: mount -o remount,bind,rw \"%2\"), then start "
                              "Bootcurator again.")
            .arg(imageFile, mountPoint);
    }
    if (error != 0 && error != EACCES)
        return QStringLiteral("The disk image %1 cannot be written: %2.")
            .arg(imageFile, QString::fromLocal8Bit(std::strerror(error)));
    return QStringLiteral("The disk image %1 is read-only, so Bootcurator cannot change the drive in it.\n\n"
                          "Make it writable (chmod u+w), then start Bootcurator again.")
        .arg(imageFile);
}

} // namespace platform
