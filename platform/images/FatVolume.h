#pragma once
#include <QString>
#include <QtGlobal>

// What a FAT volume inside an image says about itself before anything is written into
// it: whether its FAT copies agree, whether it is marked clean and whether its chains
// hold together (FatChains). A volume that an interrupted write, a crash or a running
// system left inconsistent is checked first (fsck.fat, ScanDisk); a write on top would
// make what they could still repair lost.
namespace platform {

// Why the volume at offset bytes into the open image fd must not be written, as a
// sentence naming imageFile; "" when it may be.
QString fatVolumeProblem(int fd, qint64 offset, const QString &imageFile);

} // namespace platform
