#pragma once
#include "platform/ErrorKind.h"

// How each service names a failure the host reports by errno. What a service checks
// itself (names, attributes, the resolver's answers) never comes through here.
namespace platform {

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
inline Status failureOf(Service service, int error, const QString &path)
{
    return Status::failure(errorKindOf(service, error), path);
}

} // namespace platform
