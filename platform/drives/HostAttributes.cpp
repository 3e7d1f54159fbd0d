#include "platform/drives/HostAttributes.h"
#include "platform/drives/FatFileSystem.h"

#include <cerrno>
#include <sys/xattr.h>

namespace platform {

namespace {

const char attributeName[] = "user.DOSATTRIB";

bool isUnsupported(int error) { return error == ENOTSUP || error == EOPNOTSUPP; }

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

} // namespace

QByteArray storedAttributeValue(const QByteArray &hostPath)
{
    char value[256];
    const ssize_t size = ::getxattr(hostPath.constData(), attributeName, value, sizeof value);
    return size > 0 ? QByteArray(value, size) : QByteArray();
}

int storeAttributeValue(int fd, const QByteArray &value)
{
    if (value.isEmpty())
        return 0;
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

int storeKeptAttributes(const QByteArray &hostPath, unsigned attributes, bool onFat)
{
    attributes &= keptAttributeBits;
    if (onFat) {
        const std::optional<unsigned> current = fatAttributes(hostPath);
        if (!current)
            return ENOTSUP;
        return setFatAttributes(hostPath, (*current & ~keptAttributeBits) | attributes);
    }
    if (attributes == 0) {
        if (::removexattr(hostPath.constData(), attributeName) == 0)
            return 0;
        return errno == ENODATA || isUnsupported(errno) ? 0 : errno;
    }
    const QByteArray value = "0x" + QByteArray::number(attributes, 16);
    if (::setxattr(hostPath.constData(), attributeName, value.constData(), value.size(), 0) == 0)
        return 0;
    if (isUnsupported(errno))
        return (attributes & (AttributeHidden | AttributeSystem)) ? ENOTSUP : 0;
    return errno;
}

} // namespace platform
