/*
 * Keeps the DOS attributes that host permissions cannot express, limited to keptAttributeBits. On
 * FAT they go to the file system's own attribute bits, elsewhere into an extended attribute as
 * hexadecimal text; the caller says which by onFat. Reads treat a failure as no attributes, while
 * writes return 0 or an errno and let some cases of missing support pass.
 */
#include "platform/drives/HostAttributes.h"
#include "platform/drives/FatFileSystem.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

// getxattrat came with Linux 6.13, after the C library's headers; the number is the same
// on every architecture of the common system call table.
#if !defined(SYS_getxattrat) && (defined(__x86_64__) || defined(__aarch64__) || defined(__riscv))
#define SYS_getxattrat 464
#endif

namespace platform {

namespace {

const char attributeName[] = "user.DOSATTRIB";

bool isUnsupported(int error) { return error == ENOTSUP || error == EOPNOTSUPP; }

// "0x26" gives 2, then 2 * 16 + 6 = 38. Reading stops at the first character that is no hex digit,
// and after eight digits, which is as much as 32 bits hold.
unsigned parsedValue(const QByteArray &value)
{
    // The text form "0x26"; a server's binary form without it keeps nothing we read.
    if (!value.startsWith("0x") && !value.startsWith("0X"))
        return 0;
    unsigned number = 0;
    for (qsizetype i = 2; i < value.size() && i < 10; ++i) {
        const char c = value.at(i);
        const int digit = c >= '0' && c <= '9' ? c - '0'
            : c >= 'a' && c <= 'f'             ? c - 'a' + 10
            : c >= 'A' && c <= 'F'             ? c - 'A' + 10
                                               : -1;
        if (digit < 0)
            break;
        number = number * 16 + unsigned(digit);
    }
    return number;
}

#ifdef SYS_getxattrat
// The layout is the kernel's: the buffer's address as 64 bits, then two 32-bit fields, 16 bytes
// without padding.
struct XattrArguments {
    std::uint64_t value;
    std::uint32_t size;
    std::uint32_t flags;
};

// False once the kernel said it has no getxattrat.
std::atomic<bool> kernelLooksInFolders{true};

// The value's size, -1 with errno as getxattr sets it; ENOSYS where the kernel cannot.
ssize_t valueInFolder(int folderFd, const QByteArray &name, char *value, size_t room)
{
    if (!kernelLooksInFolders.load(std::memory_order_relaxed)) {
        errno = ENOSYS;
        return -1;
    }
    XattrArguments arguments{std::uint64_t(reinterpret_cast<std::uintptr_t>(value)),
                             std::uint32_t(room), 0};
    // Without flags the call follows a symbolic link; FolderDrive::inspect passes no folder
    // descriptor for links.
    const long size = ::syscall(SYS_getxattrat, folderFd, name.constData(), 0, attributeName,
                                &arguments, sizeof arguments);
    // A system call filter may answer EPERM for a call it does not know. Either error turns the
    // call off for the rest of the process; threads that race here only make a few more failing
    // calls.
    if (size < 0 && (errno == ENOSYS || errno == EPERM))
        kernelLooksInFolders.store(false, std::memory_order_relaxed);
    return ssize_t(size);
}
#endif

} // namespace

// The raw text, so that a rewrite can carry it over unparsed. A missing attribute, an error and a
// value over 256 bytes all give an empty result.
QByteArray storedAttributeValue(const QByteArray &hostPath)
{
    char value[256];
    const ssize_t size = ::getxattr(hostPath.constData(), attributeName, value, sizeof value);
    return size > 0 ? QByteArray(value, size) : QByteArray();
}

// Works on an open descriptor, so a new file has its attributes before it is renamed into place.
// An empty value removes the attribute. A file system without extended attributes counts as
// success, so the write itself can go on.
int storeAttributeValue(int fd, const QByteArray &value)
{
    if (value.isEmpty()) {
        if (::fremovexattr(fd, attributeName) == 0)
            return 0;
        return errno == ENODATA || isUnsupported(errno) ? 0 : errno;
    }
    if (::fsetxattr(fd, attributeName, value.constData(), value.size(), 0) == 0)
        return 0;
    return isUnsupported(errno) ? 0 : errno;
}

unsigned keptAttributesOf(const QByteArray &hostPath, bool onFat)
{
    if (onFat)
        return fatAttributes(hostPath).value_or(0) & keptAttributeBits;
    return parsedValue(storedAttributeValue(hostPath)) & keptAttributeBits;
}

unsigned keptAttributesIn(int folderFd, const QByteArray &name, const QByteArray &hostPath,
                          bool onFat)
{
#ifdef SYS_getxattrat
    if (!onFat && folderFd >= 0) {
        char value[256];
        const ssize_t size = valueInFolder(folderFd, name, value, sizeof value);
        if (size >= 0)
            return parsedValue(QByteArray(value, size)) & keptAttributeBits;
        // Other errors, such as ENODATA for a file without the attribute, are an answer: no second
        // lookup by path is made.
        if (errno != ENOSYS && errno != EPERM)
            return 0;
    }
#else
    Q_UNUSED(folderFd);
    Q_UNUSED(name);
#endif
    return keptAttributesOf(hostPath, onFat);
}

int storeKeptAttributes(const QByteArray &hostPath, unsigned attributes, bool onFat)
{
    attributes &= keptAttributeBits;
    if (onFat) {
        const std::optional<unsigned> current = fatAttributes(hostPath);
        if (!current)
            return ENOTSUP;
        // FAT bits outside the mask are read first and written back unchanged; when they cannot be
        // read, nothing is written.
        return setFatAttributes(hostPath, (*current & ~keptAttributeBits) | attributes);
    }
    // No attributes are stored as no extended attribute, so one already missing is a success.
    if (attributes == 0) {
        if (::removexattr(hostPath.constData(), attributeName) == 0)
            return 0;
        return errno == ENODATA || isUnsupported(errno) ? 0 : errno;
    }
    const QByteArray value = "0x" + QByteArray::number(attributes, 16);
    if (::setxattr(hostPath.constData(), attributeName, value.constData(), value.size(), 0) == 0)
        return 0;
    // A lost hidden or system bit is reported to the caller; the other kept bits are dropped
    // without an error.
    if (isUnsupported(errno))
        return (attributes & (AttributeHidden | AttributeSystem)) ? ENOTSUP : 0;
    return errno;
}

} // namespace platform
