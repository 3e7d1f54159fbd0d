#pragma once
#include "platform/files/ErrorKind.h"
#include <QString>

namespace platform {

// Windows' Shell: starts the program of a Windows command line detached, without a
// shell, its arguments split as Windows splits them and Windows paths of existing files
// translated to host paths. 53 when the program or its stand-in is not found.
Status Shell(const QString &commandLine);

} // namespace platform
