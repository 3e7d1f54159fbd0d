/*
 * Stores a drive letter as a root path: "D" becomes "D:\".
 */
#include "core/StartUpDrive.h"
#include "core/Organizer.h"

namespace core {

void setStartUpDrive(const QString &letter) { organizer().StartRoot = letter + QStringLiteral(":\\"); }

} // namespace core
