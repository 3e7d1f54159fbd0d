#pragma once
#include <QString>

// A program of the host cannot open a file inside a disk image: it is given a copy on
// the host instead, and what it saves there goes back into the image, whenever the copy
// changes while our program runs and once more when it ends (the editor runs detached,
// so its end is never seen).
namespace platform {

// The host copy of an existing file on a drive without host paths, made now; "" when
// the file cannot be read or the copy not made.
QString editedCopyOf(const QString &windowsPath);

// Writes every copy that changed since it was made or last written back into its file.
void writeBackEditedCopies();

} // namespace platform
