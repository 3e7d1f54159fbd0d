#pragma once
#include "platform/drives/Drive.h"
#include <QString>
#include <memory>

// Every drive of the machine is made here, from what machine.ini names for its letter.
namespace platform {

struct MadeDrive {
    std::unique_ptr<Drive> drive;
    // Why the drive cannot be used, naming its medium; "" when it can.
    QString problem;
};

// A host folder (also one that is missing: a drive without its medium) or a disk
// image file; partition is the [Partitions] number, 0 for the first FAT partition. A
// read-only drive may be read by every service and changed by none (the host root).
MadeDrive makeDrive(const QString &hostPath, int partition, bool readOnly = false);
// Begins what making the drive of a disk image QEMU serves waits for (its helpers and
// QEMU's checks), so that it goes on while the program starts; makeDrive finishes it.
void startDrive(const QString &hostPath);

} // namespace platform
