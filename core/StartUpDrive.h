#pragma once
#include <QString>

namespace core {

// Makes the drive of that letter the one whose root receives the start-up picture
// (StartRoot), as the load sequence and the drive menu choose it.
void setStartUpDrive(const QString &letter);

} // namespace core
