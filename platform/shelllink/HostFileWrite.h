#pragma once
#include "platform/files/ErrorKind.h"
#include <QByteArray>
#include <QString>
#include <sys/types.h>

// Files the shortcut library keeps outside the machine (launchers, icons), by host path.
namespace platform::shelllink {

// Replaces (or creates) the file with the bytes and the mode (less the umask): written to
// a temporary file beside it and renamed over it, so a reader sees the old file or the
// new, never a part. The folder is made when missing. A link in the file's place is
// replaced, never followed.
Status writeHostFileReplacing(const QString &hostPath, const QByteArray &bytes, mode_t mode);

} // namespace platform::shelllink
