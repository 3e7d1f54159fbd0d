#pragma once
#include "platform/vocabulary/ErrorKind.h"
#include <QString>

// What the folder and file lists make of a folder they are given.
namespace toolkit {

// The full Windows path of an existing folder, spelt as on its drive: "C:\" or
// "C:\WINDOWS\SYSTEM" (never a trailing backslash below the root). "D:", and the drive
// list's "d: [label]", are the current folder of D. Fails as changing into it would: 71 drive not ready, 68 no such drive,
// 76 no such folder, 52 empty.
platform::Status existingFolder(const QString &path, QString *full);
// A list's move to the folder a path names: *current becomes its full path and *moved
// says whether that changed anything; on failure *current stays as it was.
platform::Status moveToFolder(const QString &path, QString *current, bool *moved);

// A folder and a name joined by one backslash.
QString joinedPath(const QString &folder, const QString &name);

} // namespace toolkit
