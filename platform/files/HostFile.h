#pragma once
#include "platform/vocabulary/ErrorKind.h"
#include <QByteArray>
#include <QString>

// Files of the host itself, named by host paths (absolute, or relative to the process's
// working folder): for tools that take a host file on their command line. They are read
// and written directly, never as Z: paths, which are read-only and hide the names Windows
// cannot spell.
namespace platform {

// A regular file's bytes, at most maxBytes of them (devices and pipes are refused, so
// nothing blocks); failures as the read services name them.
Status readHostFile(const QString &hostPath, QByteArray *bytes, qint64 maxBytes);
// How a host file is replaced.
struct HostWriteOptions {
    // Keep an existing file's mode, and write behind a symbolic link in its place (a file
    // the user named); otherwise the new file takes the link's place and gets the mode
    // below (a file of ours, such as a launcher).
    bool keepExisting = true;
    // For a new file, or when not keeping: the execute permissions to give (0111 bits).
    unsigned executePermissions = 0;
    // Make the file's folder, with its parents, when it is missing.
    bool makeFolder = false;
};

// Replaces (or creates) a host file through a temporary file beside it renamed over it,
// so a failure leaves the old file whole and no temporary behind. A file without write
// permission is refused (75) whoever runs the program, as on the machine's drives.
Status writeHostFileReplacing(const QString &hostPath, const QByteArray &bytes,
                              const HostWriteOptions &options = {});
// FileCopy from a host file onto a Windows path of the machine: the target replaced whole,
// executable when the source is; failures as FileCopy names them.
Status copyHostFile(const QString &hostSource, const QString &target);

} // namespace platform
