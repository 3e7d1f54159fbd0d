#pragma once
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

// An open host file descriptor, closed once: when it goes, or earlier by close().
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int fd() const { return m_fd; }
    // Closes now, telling what the close reports (a write that failed late).
    int close()
    {
        const int result = ::close(m_fd);
        m_fd = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

// Opens a host path for reading; a pipe or a device neither blocks the open nor becomes
// the controlling terminal. -1 with errno set when it fails.
inline int openReadOnly(const char *path, int flags = 0)
{
    return ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | flags);
}

// Writes all of data, going on after an interrupted or partial write; 0, or the errno
// of the failure (a write that takes nothing is EIO, so a full device cannot spin).
inline int writeAll(int fd, const char *data, long long size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? errno : EIO;
        data += written;
        size -= written;
    }
    return 0;
}

// Reads up to count bytes at offset, going on after an interrupted or partial read: the
// bytes read, fewer only at the end of the file or on an error.
inline long long readAt(int fd, long long offset, char *buffer, long long count)
{
    long long got = 0;
    while (got < count) {
        const ssize_t n = ::pread(fd, buffer + got, size_t(count - got), offset + got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    return got;
}

} // namespace platform
