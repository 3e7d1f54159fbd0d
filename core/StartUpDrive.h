#pragma once
#include <QString>

namespace core {

// Makes the drive of that letter the one whose root receives the start-up picture
// (StartRoot), as the load sequence and the drive menu choose it.
void setStartUpDrive(const QString &letter);

} // namespace core

namespace core {

// Why the pictures cannot be written now: the start-up drive (StartRoot) or the Windows
// folder's drive has no drive, or its folder or disk image is not there; "" when both are
// ready.
QString pictureDrivesProblem();

} // namespace core
