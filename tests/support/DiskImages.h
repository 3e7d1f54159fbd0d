#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// Small disk images made the way a user's emulator disk is (sfdisk, mkfs.fat), and what
// tests check inside them with the tools of dosfstools and mtools themselves.
namespace diskimages {

constexpr qint64 partitionOffset = 2048 * 512;

// Whether the tools are there (mkfs.fat, sfdisk, mtools, fsck.fat, dd).
bool toolsPresent();

// A raw disk with an MBR and one primary FAT16 partition from sector 2048.
bool makePartitionedFat16(const QString &image, int megabytes = 40);
// The same with FAT32 (partition type 0x0C, the smallest size FAT32 takes).
bool makePartitionedFat32(const QString &image);
// A 1.44 MB floppy image: a bare FAT12 volume.
bool makeFloppyFat12(const QString &image);

// What a program prints, and whether it ended with 0.
struct Run {
    bool ok = false;
    QByteArray output;
    QByteArray errors;
};
Run run(const QString &program, const QStringList &arguments, const QByteArray &input = {});

// An mtools command on the volume at offset of an image ("mtype", {"::/LOGO.SYS"}).
Run mtools(const QString &tool, const QString &image, qint64 offset, const QStringList &arguments);
// A host file's bytes put inside the volume, and a file of the volume read back.
bool putFile(const QString &image, qint64 offset, const QString &path, const QByteArray &bytes);
QByteArray fileBytes(const QString &image, qint64 offset, const QString &path);
// What mattrib prints for one entry ("  A  SH      ::/MSDOS.SYS").
QString attributeLine(const QString &image, qint64 offset, const QString &path);

// fsck.fat -n over the volume, copied out with dd first (fsck has no offset): "" when it
// finds the volume clean, else what it says.
QString fsckProblems(const QString &image, qint64 offset);

} // namespace diskimages
