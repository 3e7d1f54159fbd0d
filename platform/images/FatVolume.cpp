#include "platform/images/FatVolume.h"
#include "platform/drives/Descriptor.h"
#include "platform/images/FatReader.h"
#include "platform/images/FatChains.h"

#include <QByteArray>
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace platform {

namespace {

constexpr qint64 sectorSize = 512;

// Exactly count bytes at offset, or false.
bool readWhole(int fd, qint64 offset, char *buffer, qint64 count)
{
    return readAt(fd, offset, buffer, count) == count;
}

// What the checks need of a volume: its geometry, and more from its boot sector.
struct Layout {
    FatGeometry geometry; // bits 0: no FAT volume
    qint64 usedBytes = 0; // of each FAT, the entries of its clusters
    bool markedDirty = false; // by the boot sector's flag, as Windows NT and Linux set it
};

Layout layoutOf(const char *boot)
{
    Layout layout;
    layout.geometry = fatGeometry(boot);
    const FatGeometry &geometry = layout.geometry;
    if (geometry.bits == 0)
        return layout;
    layout.usedBytes = qMin(geometry.fatBytes, (qint64(geometry.clusters + 2) * geometry.bits + 7) / 8);
    // The extended boot record of FAT12 and FAT16, and FAT32's further on.
    const int flags = geometry.bits == 32 ? 64 : 36;
    const auto byte = [&](int at) { return static_cast<unsigned char>(boot[at]); };
    // Only an extended boot record has the flag byte; older volumes have code there.
    if (byte(flags + 2) == 0x29 || byte(flags + 2) == 0x28)
        layout.markedDirty = (byte(flags + 1) & 0x01) != 0;
    return layout;
}

QString needsChecking(const QString &imageFile, const QString &why)
{
    return QStringLiteral("The drive in the disk image %1 needs checking before Bootcurator writes to it: %2.\n\n"
                          "Check it with fsck.fat (or Windows' ScanDisk), then start Bootcurator again.")
        .arg(imageFile, why);
}

} // namespace

QString fatVolumeProblem(int fd, qint64 offset, const QString &imageFile)
{
    char boot[sectorSize];
    if (!readWhole(fd, offset, boot, sectorSize))
        return needsChecking(imageFile, QStringLiteral("its boot sector cannot be read"));
    const Layout layout = layoutOf(boot);
    if (layout.geometry.bits == 0 || layout.geometry.fats == 0)
        return needsChecking(imageFile, QStringLiteral("its boot sector describes no FAT drive"));
    if (layout.markedDirty)
        return needsChecking(imageFile, QStringLiteral("it is marked as not shut down properly"));
    // With mirroring off only the active FAT is in use; the others may say anything.
    const bool compares = layout.geometry.bits != 32 || layout.geometry.mirrored;
    const unsigned first = compares ? 0 : layout.geometry.activeFat;
    if (first >= layout.geometry.fats)
        return needsChecking(imageFile, QStringLiteral("its boot sector names a FAT it does not have"));
    QByteArray fat(layout.usedBytes, Qt::Uninitialized);
    if (!readWhole(fd, offset + layout.geometry.fatOffset + first * layout.geometry.fatBytes, fat.data(), fat.size()))
        return needsChecking(imageFile, QStringLiteral("its FAT cannot be read whole"));
    // Windows clears these bits of FAT entry 1 while the volume is in use or once it met
    // a disk error, and sets them again after a clean shut-down; FAT12 has none.
    if (layout.geometry.bits == 16) {
        const quint16 entry = qFromLittleEndian<quint16>(fat.constData() + 2);
        if ((entry & 0x8000) == 0)
            return needsChecking(imageFile, QStringLiteral("it is marked as not shut down properly"));
        if ((entry & 0x4000) == 0)
            return needsChecking(imageFile, QStringLiteral("it is marked as having had disk errors"));
    } else if (layout.geometry.bits == 32) {
        const quint32 entry = qFromLittleEndian<quint32>(fat.constData() + 4);
        if ((entry & 0x08000000) == 0)
            return needsChecking(imageFile, QStringLiteral("it is marked as not shut down properly"));
        if ((entry & 0x04000000) == 0)
            return needsChecking(imageFile, QStringLiteral("it is marked as having had disk errors"));
    }
    QByteArray copy(layout.usedBytes, Qt::Uninitialized);
    for (unsigned other = 1; compares && other < layout.geometry.fats; ++other) {
        if (!readWhole(fd, offset + layout.geometry.fatOffset + other * layout.geometry.fatBytes, copy.data(), copy.size()))
            return needsChecking(imageFile, QStringLiteral("its FAT cannot be read whole"));
        if (copy != fat)
            return needsChecking(imageFile, QStringLiteral("its copies of the FAT differ"));
    }
    // Copies that agree can still be wrong alike.
    if (const QString broken = brokenFatChains(fd, offset, layout.geometry, fat); !broken.isEmpty())
        return needsChecking(imageFile, broken);
    return QString();
}

} // namespace platform
