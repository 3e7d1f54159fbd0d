#include "platform/images/HostRoom.h"
#include "platform/drives/Descriptor.h"
#include "platform/images/ImageFaults.h"

#include <QFile>
#include <QLocale>
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr qint64 MiB = 1024 * 1024;

// The places a replace writes besides its data: both FATs (a chain may cross a block
// boundary), the root, the staging and the target folders, the FSInfo sector.
constexpr qint64 metadataRegions = 12;

// What one newly written place of the volume may take on the host: a cluster of the
// top layer's format (QEMU writes it whole), or a block of the host file system.
qint64 growthUnit(const QString &growing, bool served, qint64 hostBlock)
{
    if (!served)
        return qMax<qint64>(hostBlock, 4096);
    char header[32] = {};
    const Descriptor file(openReadOnly(QFile::encodeName(growing).constData()));
    const qint64 got = file.fd() >= 0 ? readAt(file.fd(), 0, header, sizeof header) : 0;
    if (got >= 24 && std::memcmp(header, "QFI\xfb", 4) == 0) {
        const quint32 bits = qFromBigEndian<quint32>(header + 20);
        if (bits >= 9 && bits <= 21)
            return qint64(1) << bits;
    }
    if (got >= 8 && std::memcmp(header, "KDMV", 4) == 0)
        return 64 * 1024; // VMDK's grains
    if (got >= 8 && std::memcmp(header, "conectix", 8) == 0)
        return 2 * MiB; // dynamic VHD's blocks
    // VDI's blocks (the one size QEMU takes), and what VHDX allocates at a time.
    return MiB;
}

QString figure(qint64 bytes) { return QLocale::c().toString(bytes); }

QString cannotBeWritten(const QString &image, const QString &why, const QString &advice)
{
    return QStringLiteral("The disk image %1 cannot be written: %2. Nothing was written to it. %3.").arg(image, why, advice);
}

} // namespace

QString hostRoomProblem(const ImageFiles &files, qint64 bytes, int *error)
{
    struct stat written {};
    struct stat growing {};
    if (::stat(QFile::encodeName(files.written).constData(), &written) != 0
        || ::stat(QFile::encodeName(files.growing).constData(), &growing) != 0)
        return QString();
    struct statvfs volume {};
    const bool known = ::statvfs(QFile::encodeName(files.growing).constData(), &volume) == 0;
    const qint64 unit = growthUnit(files.growing, files.served, known ? qint64(volume.f_bsize) : 4096);
    // The data in whole units, one more where it straddles, and the metadata's places;
    // a format's own tables (L2 and refcount blocks, block maps) a unit more.
    const qint64 growth = ((qMax<qint64>(bytes, 0) + unit - 1) / unit + 1 + metadataRegions + (files.served ? 2 : 0)) * unit;

    rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const qint64 most = qint64(limit.rlim_cur);
        const QString named = QStringLiteral("this session may write files of at most %1 bytes (ulimit -f %2)")
                                  .arg(figure(most), QString::number(most / 1024));
        const QString advice = QStringLiteral("Raise the limit (ulimit -f unlimited) and start Bootcurator again");
        if (qint64(written.st_size) > most) {
            *error = EFBIG;
            return cannotBeWritten(files.written, QStringLiteral("it is %1 bytes long, and %2")
                                                      .arg(figure(written.st_size), named), advice);
        }
        if (files.served && qint64(growing.st_size) + growth > most) {
            *error = EFBIG;
            return cannotBeWritten(files.written, QStringLiteral("its file %1 is %2 bytes long and may grow by %3, "
                                                                 "and %4")
                                                      .arg(files.growing, figure(growing.st_size), figure(growth), named),
                                   advice);
        }
    }

    // Written in place, an image whose every block is allocated takes no more room.
    const bool sparse = qint64(growing.st_blocks) * 512 < qint64(growing.st_size);
    if (!known || (!files.served && !sparse))
        return QString();
    // Root may use the blocks a file system keeps back for it.
    const qint64 free = qint64(::geteuid() == 0 ? volume.f_bfree : volume.f_bavail) * qint64(volume.f_frsize);
    if (free >= growth)
        return QString();
    *error = ENOSPC;
    // A served image grows in its own file, which the message names; a raw one is it.
    return cannotBeWritten(files.written, QStringLiteral("the host's file system that holds %1 has %2 bytes free, and "
                                                         "this write may need up to %3 bytes there")
                                              .arg(files.served ? files.growing : QStringLiteral("it"), figure(free),
                                                   figure(growth)),
                           QStringLiteral("Make room on it and try again"));
}

int hostRefusal(const ImageFiles &files, qint64 bytes)
{
    if (imageFaulted(files.written))
        return EIO;
    int error = 0;
    const QString problem = hostRoomProblem(files, bytes, &error);
    if (problem.isEmpty())
        return 0;
    noteImageFault(files.written, problem, false);
    return error;
}

} // namespace platform
