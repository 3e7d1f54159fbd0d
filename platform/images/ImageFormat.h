#pragma once
#include <QString>
#include <QtGlobal>

// Where the FAT volume of a disk image lies: a raw image with an MBR partition table, a
// bare FAT volume (a floppy image), or a fixed VHD (a raw image with a footer). Images
// that QEMU keeps in a format of its own are recognised by their headers and named, for
// QEMU to serve them as raw (ServedImage); the rest are refused.
namespace platform {

struct ImageLayout {
    qint64 offset = 0; // of the volume's boot sector, in bytes
    // Why the image cannot be used (another format, no FAT volume, shorter than its
    // partition or volume says), as a sentence naming the file; "" when it can.
    QString problem;
    // For an image QEMU must serve: its QEMU format ("qcow2", "vdi", "vmdk", "vpc",
    // "vhdx") and how users know it; the offset is then that of the served view's.
    QString servedFormat;
    QString formatName;
};

// partition: the primary partition to use (1 to 4), 0 for the first FAT partition.
ImageLayout imageLayout(const QString &imageFile, int partition);

// Why an image that can be used cannot be written (a read-only file), as a sentence
// naming the file; "" when it can.
QString writeProblem(const QString &imageFile);

// Whether 512 bytes are a FAT boot sector: a jump instruction, 512 bytes per sector, a
// power-of-two cluster size and one or two FATs.
bool isFatBootSector(const char *sector);

} // namespace platform
