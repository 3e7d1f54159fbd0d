/*
 * Turns error kinds and statuses into messages. The text for a status joins the fixed message of
 * its kind with the reason the status carries, when there is one.
 */
#include "platform/vocabulary/ErrorKind.h"

#include <cstring>

namespace platform {

QString errorDescription(ErrorKind kind)
{
    switch (kind) {
    case ErrorKind::None:
        return QString();
    case ErrorKind::BadFileName:
        return QStringLiteral("Bad file name or number");
    case ErrorKind::FileNotFound:
        return QStringLiteral("File not found");
    case ErrorKind::DeviceIO:
        return QStringLiteral("Device I/O error");
    case ErrorKind::FileAlreadyExists:
        return QStringLiteral("File already exists");
    case ErrorKind::DiskFull:
        return QStringLiteral("Disk full");
    case ErrorKind::DeviceUnavailable:
        return QStringLiteral("Device unavailable");
    case ErrorKind::PermissionDenied:
        return QStringLiteral("Permission denied");
    case ErrorKind::DiskNotReady:
        return QStringLiteral("Disk not ready");
    case ErrorKind::PathFileAccess:
        return QStringLiteral("Path/File access error");
    case ErrorKind::PathNotFound:
        return QStringLiteral("Path not found");
    }
    // Reached only by a number outside the enumeration, such as one cast to ErrorKind. With no
    // default label above, a compiler can still warn of an enumerator left out.
    return QStringLiteral("Device I/O error");
}

QString Status::reason() const
{
    if (!said.isEmpty())
        return said;
    // strerror answers in the locale's encoding, hence the local 8-bit decoding.
    return error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : QString();
}

QString errorDescription(const Status &status)
{
    const QString reason = status.reason();
    // Both texts go in through one arg call, so a "%1" or "%2" inside the reason stays as it is.
    return reason.isEmpty() ? errorDescription(status.kind)
                            : QStringLiteral("%1 (%2)").arg(errorDescription(status.kind), reason);
}

} // namespace platform
