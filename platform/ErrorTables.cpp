/*
 * Translates a host errno into the error kind that a given service reports. Each service has its
 * own table because one errno can mean different things: ENOENT is a missing file to a read but a
 * missing path to the target of a copy. errorKindOf picks the table through tableOf and searches
 * it from the top; a number without a row becomes DeviceIO.
 */
#include "platform/ErrorTables.h"

#include <cerrno>
#include <initializer_list>
#include <utility>

namespace platform {

namespace {

using Table = std::initializer_list<std::pair<int, ErrorKind>>;

constexpr ErrorKind notReady = ErrorKind::DiskNotReady;
constexpr ErrorKind access = ErrorKind::PathFileAccess;
constexpr ErrorKind full = ErrorKind::DiskFull;
// Stands for files in use (EBUSY, ETXTBSY), in spite of the name; refused rights (EACCES, EPERM)
// map to access in every table.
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

// Copying an initializer_list shares its rows, so a change to copyTable changes both services.
const Table replaceTable = copyTable;

// EISDIR counts as file not found: a folder is no file that could be deleted.
const Table deleteTable = {
    {ENOENT, noFile}, {ENOTDIR, noPath}, {EISDIR, noFile},
    {EACCES, access}, {EPERM, access}, {EROFS, access},
    {EBUSY, inUse}, {ETXTBSY, inUse}, {ENOMEDIUM, notReady},
};

// EEXIST gives the same kind as MkDir's own answer for a name that is taken, so a folder that
// appears between the check and the call reads alike.
const Table makeFolderTable = {
    {EEXIST, access}, {ENOENT, noPath}, {ENOTDIR, noPath}, {ENAMETOOLONG, noPath}, {ELOOP, noPath},
    {EACCES, access}, {EPERM, access}, {EROFS, access}, {EMLINK, access},
    {ENOSPC, full}, {EDQUOT, full}, {ENOMEDIUM, notReady},
};

// A host may report a folder that is not empty as ENOTEMPTY or as EEXIST, so both have a row.
// EBUSY means access here, not inUse.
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
    // Reached only by a value outside the enum. Without a default label, a compiler that warns of
    // unhandled enumerators can point out a new Service.
    return readTable;
}

} // namespace

ErrorKind errorKindOf(Service service, int error)
{
    // No table has a row for 0, so without this test success would come out as DeviceIO.
    if (error == 0)
        return ErrorKind::None;
    for (const auto &[number, kind] : tableOf(service)) {
        if (number == error)
            return kind;
    }
    return ErrorKind::DeviceIO;
}

} // namespace platform
