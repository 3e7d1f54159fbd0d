#pragma once
#include "platform/drives/Drive.h"
#include <QChar>
#include <QString>
#include <memory>
#include <vector>

// The drives of the open machine and the current drive and folders, as in DOS: what the
// services find their way with.
namespace platform {

struct MachineDrive {
    QChar letter;
    unsigned type = 3; // DRIVE_FIXED
    QString label;
    // The host folder of a folder drive, as machine.ini names it, made absolute; "" for
    // a drive kept in a disk image.
    QString hostFolder;
    std::unique_ptr<Drive> drive;
    // Drive-relative, spelt as on disk; "" is the root, where every drive starts.
    QString currentFolder;
};

// In letter order.
const std::vector<MachineDrive> &machineDrives();
// The drive of a letter, either case; nullptr for a letter without a drive.
MachineDrive *machineDrive(QChar letter);

QChar currentDriveLetter();
void setCurrentDriveLetter(QChar letter);

} // namespace platform
