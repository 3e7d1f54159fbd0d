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

// What every service returns: success, or an error kind and the path concerned. Beside
// the kind, which the programs' logic goes by, it keeps the host's reason: the errno and,
// where a tool or QEMU said why, its own words.
struct Status {
    ErrorKind kind = ErrorKind::None;
    QString path;
    int error = 0; // 0 when no host call failed
    QString said;  // a tool's or QEMU's own words; "" when none spoke

    bool ok() const { return kind == ErrorKind::None; }
    int number() const { return static_cast<int>(kind); }

    static Status success() { return {}; }
    static Status failure(ErrorKind kind, const QString &path) { return {kind, path, 0, QString()}; }
    static Status failure(ErrorKind kind, const QString &path, int error, const QString &said = QString())
    {
        return {kind, path, error, said};
    }
    // The host's reason in words: the tool's own, else the errno's; "" when neither.
    QString reason() const;
};

// "File not found", "Path not found", ...: the classic messages of the error numbers.
QString errorDescription(ErrorKind kind);
// The classic message with the host's reason after it, for the messages our own
// programs word: "Path/File access error (Read-only file system)".
QString errorDescription(const Status &status);

} // namespace platform
