#include "platform/files/ErrorTables.h"
#include "platform/drives/Resolver.h"

#include <cerrno>
#include <initializer_list>
#include <iterator>
#include <utility>

namespace platform {

namespace {

using Table = std::initializer_list<std::pair<int, ErrorKind>>;

constexpr ErrorKind notReady = ErrorKind::DiskNotReady;
constexpr ErrorKind access = ErrorKind::PathFileAccess;
constexpr ErrorKind full = ErrorKind::DiskFull;
constexpr ErrorKind inUse = ErrorKind::PermissionDenied;
constexpr ErrorKind noPath = ErrorKind::PathNotFound;
constexpr ErrorKind noFile = ErrorKind::FileNotFound;

const Table readTable = {
    {ENOENT, noFile}, {ENOTDIR, noPath}, {ELOOP, noPath}, {ENAMETOOLONG, ErrorKind::BadFileName},
    {EACCES, access}, {EPERM, access}, {EISDIR, access},
    {EBUSY, inUse}, {ETXTBSY, inUse}, {ENOMEDIUM, notReady},
};

// The target's side of a copy: its folder vanishing is a path problem, not a file one.
const Table copyTable = {
    {ENOENT, noPath}, {ENOTDIR, noPath}, {ELOOP, noPath}, {ENAMETOOLONG, noPath},
    {EACCES, access}, {EPERM, access}, {EROFS, access}, {EISDIR, access},
    {ENOSPC, full}, {EDQUOT, full}, {EFBIG, full},
    {EBUSY, inUse}, {ETXTBSY, inUse}, {ENOMEDIUM, notReady},
};

const Table replaceTable = copyTable;

const Table deleteTable = {
    {ENOENT, noFile}, {ENOTDIR, noPath}, {EISDIR, noFile},
    {EACCES, access}, {EPERM, access}, {EROFS, access},
    {EBUSY, inUse}, {ETXTBSY, inUse}, {ENOMEDIUM, notReady},
};

const Table makeFolderTable = {
    {EEXIST, access}, {ENOENT, noPath}, {ENOTDIR, noPath}, {ENAMETOOLONG, noPath}, {ELOOP, noPath},
    {EACCES, access}, {EPERM, access}, {EROFS, access}, {EMLINK, access},
    {ENOSPC, full}, {EDQUOT, full}, {ENOMEDIUM, notReady},
};

const Table removeFolderTable = {
    {ENOTEMPTY, access}, {EEXIST, access}, {ENOENT, noPath}, {ENOTDIR, noPath},
    {EACCES, access}, {EPERM, access}, {EROFS, access}, {EBUSY, access}, {EINVAL, access},
    {ENOMEDIUM, notReady},
};

const Table renameTable = {
    {EEXIST, ErrorKind::FileAlreadyExists}, {ENOTEMPTY, ErrorKind::FileAlreadyExists},
    {ENOENT, noFile}, {ENOTDIR, noPath}, {ENAMETOOLONG, ErrorKind::BadFileName},
    {EACCES, access}, {EPERM, access}, {EROFS, access}, {EINVAL, access}, {EMLINK, access},
    {EBUSY, inUse}, {ENOSPC, full}, {EDQUOT, full}, {ENOMEDIUM, notReady},
};

const Table attributesTable = {
    {ENOENT, noFile}, {ENOTDIR, noPath}, {ELOOP, noPath},
    {EACCES, access}, {EPERM, access}, {EROFS, access}, {ENOTSUP, access},
    {ENOSPC, full}, {EDQUOT, full}, {ENOMEDIUM, notReady},
};

const Table changeFolderTable = {
    {ENOENT, noPath}, {ENOTDIR, noPath}, {ELOOP, noPath}, {EACCES, access}, {EPERM, access},
    {ENOMEDIUM, notReady},
};

const Table &tableOf(Service service)
{
    switch (service) {
    case Service::Read:
        return readTable;
    case Service::Copy:
        return copyTable;
    case Service::Replace:
        return replaceTable;
    case Service::Delete:
        return deleteTable;
    case Service::MakeFolder:
        return makeFolderTable;
    case Service::RemoveFolder:
        return removeFolderTable;
    case Service::Rename:
        return renameTable;
    case Service::Attributes:
        return attributesTable;
    case Service::ChangeFolder:
        return changeFolderTable;
    }
    return readTable;
}

// The outcomes a row of the table below gives a kind, in the order of its columns. A host
// error on the way is named by the service's errno table instead.
constexpr Resolution columns[] = {
    Resolution::Found,   Resolution::Missing, Resolution::MissingOnWay, Resolution::Empty,
    Resolution::BadName, Resolution::NoDrive, Resolution::NotReady,
};

// What each service makes of a resolver outcome; go: the service goes on with the path.
struct Resolutions {
    Service service;
    ErrorKind kinds[std::size(columns)];
};

constexpr ErrorKind go = ErrorKind::None;
constexpr ErrorKind badName = ErrorKind::BadFileName;
constexpr ErrorKind noDevice = ErrorKind::DeviceUnavailable;

const Resolutions resolutionTable[] = {
    // service               found   missing missingOnWay empty    badName  noDrive   notReady
    {Service::Read,         {go,     noFile, noPath,      badName, badName, noPath,   notReady}},
    // A copy's target: a name it cannot have is a path problem, as its folder vanishing is.
    {Service::Copy,         {go,     go,     noPath,      badName, noPath,  noPath,   notReady}},
    {Service::Replace,      {go,     go,     noPath,      badName, badName, noPath,   notReady}},
    // Of the folder a delete's pattern lies in.
    {Service::Delete,       {go,     noPath, noPath,      badName, badName, noPath,   notReady}},
    // A folder to make must be missing: any entry of that name, in any letter case, is in the way.
    {Service::MakeFolder,   {access, go,     noPath,      badName, noPath,  noPath,   notReady}},
    {Service::RemoveFolder, {go,     noPath, noPath,      badName, badName, noPath,   notReady}},
    // Of the old path; the new one is the rename's own business.
    {Service::Rename,       {go,     noFile, noPath,      badName, badName, noPath,   notReady}},
    {Service::Attributes,   {go,     noFile, noPath,      badName, badName, noPath,   notReady}},
    {Service::ChangeFolder, {go,     noPath, noPath,      badName, noPath,  noDevice, notReady}},
};

} // namespace

ErrorKind errorKindOf(Service service, int error)
{
    if (error == 0)
        return ErrorKind::None;
    for (const auto &[number, kind] : tableOf(service)) {
        if (number == error)
            return kind;
    }
    return ErrorKind::DeviceIO;
}

Status failureOfResolution(Service service, const ResolvedPath &resolved, const QString &path)
{
    if (resolved.outcome == Resolution::HostError)
        return failureOf(service, resolved.error, path);
    for (const Resolutions &row : resolutionTable) {
        if (row.service != service)
            continue;
        for (size_t i = 0; i < std::size(columns); ++i) {
            if (columns[i] == resolved.outcome)
                return Status::failure(row.kinds[i], path);
        }
    }
    return Status::failure(ErrorKind::DeviceIO, path);
}

} // namespace platform
