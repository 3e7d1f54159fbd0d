/*
 * Moves file bytes through pull-style sources and supplies the default behaviour a drive inherits.
 * The helpers call a source until it gives 0 bytes or an errno, gathering the bytes in memory up
 * to a limit or passing them on to a descriptor. Apart from that, a per-thread count tells whether
 * writes must avoid links.
 */
#include "platform/drives/Drive.h"
#include "platform/drives/Descriptor.h"

#include <cstring>
#include <vector>

namespace platform {

int Drive::exactEntry(const QString &, const QString &, DriveEntry *) { return ENOSYS; }

ByteSource bytesSource(QByteArray bytes)
{
    // The position lives in the closure, so a copied source goes on independently from where it
    // was copied.
    qint64 given = 0;
    return [bytes = std::move(bytes), given](char *buffer, qint64 room, qint64 *got) mutable {
        *got = qMin(room, qint64(bytes.size()) - given);
        std::memcpy(buffer, bytes.constData() + given, size_t(*got));
        given += *got;
        return 0;
    };
}

int readSource(const ByteSource &source, qint64 maxBytes, QByteArray *bytes)
{
    char piece[64 * 1024];
    // Bytes already held count towards the limit: empty with maxBytes 100000, the requests are at
    // most 65536, then 34464.
    while (bytes->size() < maxBytes) {
        qint64 got = 0;
        if (const int error = source(piece, qMin<qint64>(sizeof piece, maxBytes - bytes->size()), &got))
            return error;
        if (got == 0)
            break;
        bytes->append(piece, got);
    }
    return 0;
}

int writeSource(const ByteSource &source, int fd, qint64 *written)
{
    std::vector<char> buffer(256 * 1024);
    qint64 total = 0;
    for (;;) {
        qint64 got = 0;
        if (const int error = source(buffer.data(), qint64(buffer.size()), &got))
            return error;
        if (got == 0)
            break;
        if (const int error = writeAll(fd, buffer.data(), got))
            return error;
        total += got;
    }
    // Set only on success; after an error the caller's value is unchanged, though bytes may have
    // been written.
    if (written)
        *written = total;
    return 0;
}

void Drive::replaceFiles(const std::vector<FileChange> &changes, std::vector<int> *errors)
{
    errors->assign(changes.size(), 0);
    // A failed change does not stop the later ones.
    for (size_t i = 0; i < changes.size(); ++i) {
        const FileChange &change = changes[i];
        (*errors)[i] = change.source ? replaceFile(change.path, change.source, change.options)
                                     : removeFile(change.path);
    }
}

int Drive::linkOnTheWay(const QString &) const { return 0; }

namespace {
// A count rather than a flag, so an inner guard's end leaves an outer one in force.
thread_local int g_writesWithoutLinks = 0;
} // namespace

WritesWithoutLinks::WritesWithoutLinks() { ++g_writesWithoutLinks; }

WritesWithoutLinks::~WritesWithoutLinks() { --g_writesWithoutLinks; }

bool WritesWithoutLinks::inForce() { return g_writesWithoutLinks > 0; }

} // namespace platform
