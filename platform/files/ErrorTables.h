#pragma once
#include "platform/vocabulary/ErrorKind.h"

// How each service names a failure the host reports by errno, and a path the resolver
// could not give it. What a service checks itself (names, attributes) never comes through here.
namespace platform {

struct ResolvedPath;

enum class Service {
    Read,         // reading a file: Get, readFile, the source of FileCopy
    Copy,         // writing the target of FileCopy
    Replace,      // writeFileReplacing
    Delete,       // Kill
    MakeFolder,   // MkDir
    RemoveFolder, // RmDir
    Rename,       // Name
    Attributes,   // GetAttr, SetAttr, SetFileAttributesA
    ChangeFolder, // ChDir
};

// The kind a service gives an errno; 57 for every errno the service does not expect.
ErrorKind errorKindOf(Service service, int error);
inline Status failureOf(Service service, int error, const QString &path, const QString &said = QString())
{
    return Status::failure(errorKindOf(service, error), path, error, said);
}

// Success when the service goes on with what the resolver found; else the failure it
// reports for path.
Status failureOfResolution(Service service, const ResolvedPath &resolved, const QString &path);

} // namespace platform
