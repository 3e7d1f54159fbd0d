/*
 * Wraps another drive and splits its calls in two: reading calls go on to the wrapped drive with
 * the same arguments, and their error codes come back unchanged, while changing calls end here
 * with EROFS. Nothing is cached. The wrapped drive is used without a null check, so construction
 * needs a real one.
 */
#include "platform/drives/ReadOnlyDrive.h"

#include <cerrno>

namespace platform {

int ReadOnlyDrive::list(const QString &folder, std::vector<DriveEntry> *entries)
{
    return m_drive->list(folder, entries);
}

int ReadOnlyDrive::freshness(const QString &folder, Freshness *token)
{
    return m_drive->freshness(folder, token);
}

int ReadOnlyDrive::entry(const QString &path, DriveEntry *entry) { return m_drive->entry(path, entry); }

int ReadOnlyDrive::exactEntry(const QString &folder, const QString &name, DriveEntry *entry)
{
    return m_drive->exactEntry(folder, name, entry);
}

int ReadOnlyDrive::identity(const QString &path, FileIdentity *identity)
{
    return m_drive->identity(path, identity);
}

int ReadOnlyDrive::readBytes(const QString &path, qint64 offset, char *buffer, qint64 count, qint64 *read)
{
    return m_drive->readBytes(path, offset, buffer, count, read);
}

int ReadOnlyDrive::openForReading(const QString &path, ByteSource *source, unsigned *permissions)
{
    return m_drive->openForReading(path, source, permissions);
}

// The arguments stay unnamed because the refusal does not depend on them: even a missing path
// gives EROFS, not ENOENT.
int ReadOnlyDrive::replaceFile(const QString &, const ByteSource &, const ReplaceOptions &) { return EROFS; }

int ReadOnlyDrive::removeFile(const QString &) { return EROFS; }

int ReadOnlyDrive::makeFolder(const QString &) { return EROFS; }

int ReadOnlyDrive::removeFolder(const QString &) { return EROFS; }

int ReadOnlyDrive::rename(const QString &, const QString &) { return EROFS; }

int ReadOnlyDrive::setAttributes(const QString &, unsigned) { return EROFS; }

} // namespace platform
