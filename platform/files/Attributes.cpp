#include "platform/drives/FolderListings.h"
#include "platform/drives/Resolver.h"
#include "platform/files/ErrorTables.h"
#include "platform/files/FileServices.h"

namespace platform {

namespace {

Status entryToAttribute(const QString &path, ResolvedPath *resolved)
{
    *resolved = resolvePath(path);
    return failureOfResolution(Service::Attributes, *resolved, path);
}

} // namespace

Status GetAttr(const QString &path, unsigned *attributes)
{
    *attributes = 0;
    ResolvedPath resolved;
    if (Status status = entryToAttribute(path, &resolved); !status.ok())
        return status;
    // Read now: a listing may be older than a change another program made.
    DriveEntry now;
    if (const int error = resolved.drive->entry(resolved.path(), &now))
        return failureOf(Service::Attributes, error, path);
    *attributes = now.attributes;
    return Status::success();
}

Status SetAttr(const QString &path, unsigned attributes)
{
    ResolvedPath resolved;
    if (Status status = entryToAttribute(path, &resolved); !status.ok())
        return status;
    constexpr unsigned settable = AttributeReadOnly | AttributeHidden | AttributeSystem | AttributeArchive;
    const int error = resolved.drive->setAttributes(resolved.path(), attributes & settable);
    forgetListing(*resolved.drive, resolved.folder);
    return error ? failureOf(Service::Attributes, error, path) : Status::success();
}

bool SetFileAttributesA(const QString &path, unsigned attributes)
{
    // Normal is only itself: alone it clears every attribute, beside others it is nothing.
    return SetAttr(path, attributes & ~FILE_ATTRIBUTE_NORMAL).ok();
}

} // namespace platform
