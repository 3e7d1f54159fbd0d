#pragma once
#include "platform/drives/Drive.h"
#include <QByteArray>
#include <QHash>
#include <vector>

// What mdir and mattrib print, read back: the entries of one folder of a FAT volume with
// both their names, their sizes and their attributes.
namespace platform {

// The entries "mdir -a" prints for a folder (its "." and ".." left out): the long name
// (or the short one spelt as stored), the 8.3 alias in capitals, the size, the folder bit.
std::vector<DriveEntry> entriesOfMdir(const QByteArray &output);

// The attributes "mattrib" prints for the entries of a folder, by name.
QHash<QString, unsigned> attributesOfMattrib(const QByteArray &output);

} // namespace platform
