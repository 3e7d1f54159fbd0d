#pragma once
#include "platform/vocabulary/Attributes.h"
#include <QByteArray>

// The DOS attributes a host file keeps beside its mode (where read-only lives): hidden,
// system and archive, in the extended attribute user.DOSATTRIB as file servers keep
// them ("0x26"), or on vfat in the FAT entry itself.
namespace platform {

constexpr unsigned keptAttributeBits = AttributeHidden | AttributeSystem | AttributeArchive;

// The kept attributes of a host file or folder; none when it keeps none.
unsigned keptAttributesOf(const QByteArray &hostPath, bool onFat);
// The same for an entry of a folder open as folderFd, looked up by its name there where
// the kernel can (getxattrat), so a listing does not walk the whole path for every entry.
unsigned keptAttributesIn(int folderFd, const QByteArray &name, const QByteArray &hostPath,
                          bool onFat);
// Stores exactly these kept attributes; 0 or an errno. Where the file system keeps no
// extended attributes, clearing succeeds, archive alone is let go and hidden or system
// fail (ENOTSUP).
int storeKeptAttributes(const QByteArray &hostPath, unsigned attributes, bool onFat);

// The stored value as it is, so that a replaced file keeps what the servers wrote.
QByteArray storedAttributeValue(const QByteArray &hostPath);
// Stores a value on an open file; "" removes it. Where the file system keeps none, 0.
int storeAttributeValue(int fd, const QByteArray &value);

} // namespace platform
