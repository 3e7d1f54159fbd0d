#pragma once
#include "tests/support/DriveKinds.h"
#include <QString>

// Disk images in the formats QEMU serves, made from a raw FAT16 disk by qemu-img itself,
// and the drive kinds of the contract over each.
namespace servedimages {

// Why images of these formats cannot be served on this host (tools missing, FUSE
// refused), as the program says it; "" when a test image is served here.
QString unavailable();

// An image of a format ("qcow2", "qcow2-backing", "vdi", "vmdk", "vpc", "vhdx") at
// path, over a raw disk with a FAT16 partition at volumeOffset(format). The backing case
// puts base.qcow2 beside it and an internal snapshot in it; the VMDK is split into
// extents of 2 GB with its volume across the first boundary.
bool make(const QString &format, const QString &path);
qint64 volumeOffset(const QString &format);

// What QEMU's and fsck.fat's checks find wrong with an image no one serves: "" when
// nothing; a backing file changed or a snapshot lost count as wrong. The leaked clusters
// qemu-img check reports go to *leaks when asked for.
QString problems(const QString &format, const QString &path, int *leaks = nullptr);

// The contract's kind for a format, its cases skipped where serving is unavailable.
DriveKind kind(const QString &format);

} // namespace servedimages
