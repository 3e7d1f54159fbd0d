#pragma once
#include "platform/drives/Drive.h"
#include "platform/vocabulary/ErrorKind.h"
#include <QString>

// The copy of a file that one drive holds onto a Windows path: what FileCopy does once it
// has found its source, and how a host file is copied onto the machine.
namespace platform {

// Refuses a target that is a folder, a read-only file or the source itself, then
// replaces the target whole with the source's bytes, executable when the source is.
// source is the name failures of reading give.
Status copyFromDrive(Drive &from, const QString &fromPath, const QString &source, const QString &target);

// What such a copy asks of the target's drive, once every refusal is behind it: the
// change, on the drive, in the folder whose listing it changes.
struct DriveChange {
    Drive *drive = nullptr;
    QString folder;
    FileChange change;
};
Status prepareCopyFromDrive(Drive &from, const QString &fromPath, const QString &source, const QString &target,
                            DriveChange *copy);

} // namespace platform
