#pragma once
#include <QString>

namespace platform {

// The classic run-time error numbers, the way the programs tell failures apart.
enum class ErrorKind : int {
    None = 0,
    BadFileName = 52,
    FileNotFound = 53,
    DeviceIO = 57,
    FileAlreadyExists = 58,
    DiskFull = 61,
    DeviceUnavailable = 68,
    PermissionDenied = 70,
    DiskNotReady = 71,
    PathFileAccess = 75,
    PathNotFound = 76,
};

// What every service returns: success, or an error kind and the path concerned.
struct Status {
    ErrorKind kind = ErrorKind::None;
    QString path;

    bool ok() const { return kind == ErrorKind::None; }
    int number() const { return static_cast<int>(kind); }

    static Status success() { return {}; }
    static Status failure(ErrorKind kind, const QString &path) { return {kind, path}; }
};

// "File not found", "Path not found", ...: the classic messages of the error numbers.
QString errorDescription(ErrorKind kind);

} // namespace platform
