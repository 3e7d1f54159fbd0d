#pragma once
#include "platform/drives/Drive.h"
#include <QByteArray>
#include <vector>

// What mdir prints, read back: the entries of one folder of a FAT volume with both their
// names and their sizes.
namespace platform {

// The entries "mdir -a" prints for a folder (its "." and ".." left out): the long name
// (or the short one spelt as stored), the 8.3 alias in capitals, the size, the folder bit.
std::vector<DriveEntry> entriesOfMdir(const QByteArray &output);

} // namespace platform
