#pragma once
#include "platform/vocabulary/ErrorKind.h"
#include <QString>

// The copy of a file that one drive holds onto a Windows path: what FileCopy does once it
// has found its source, and how a host file is copied onto the machine.
namespace platform {

class Drive;

// Refuses a target that is a folder, a read-only file or the source itself, then
// replaces the target whole with the source's bytes, executable when the source is.
// source is the name failures of reading give.
Status copyFromDrive(Drive &from, const QString &fromPath, const QString &source, const QString &target);

} // namespace platform
