#pragma once
#include "platform/vocabulary/DriveTypes.h"
#include <QString>

// The kernel's answers about the Windows folder, the drives and short names. Buffers
// are texts with NUL characters, as the programs fill and read them.
namespace platform {

// [Paths] WinDir of C:\MSDOS.SYS, else C:\WINDOWS; no trailing backslash. Writes it into
// the first characters of buffer (of size characters, NUL included) and returns its
// length, or the size needed when the buffer is too small.
unsigned GetWindowsDirectoryA(QString &buffer, unsigned size);
// "C:\<NUL>D:\<NUL>...<NUL>" into buffer, in letter order; the length without the last
// NUL, or the size needed when length is too small.
unsigned GetLogicalDriveStringsA(unsigned length, QString &buffer);
unsigned GetDriveTypeA(const QString &rootPath);
// The 8.3 form of an existing path into buffer; its length, the size needed, or 0 when
// the path does not exist.
unsigned GetShortPathNameA(const QString &longPath, QString &buffer, unsigned size);

} // namespace platform
