#include "logotool/PictureEnd.h"
#include "core/ImageCheck.h"

namespace logotool {

namespace {

int byteAt(const QByteArray &bytes, qsizetype at) { return quint8(bytes.at(at)); }

// A JPEG's segments from its start to the end-of-image marker, each scan's coded data
// skipped up to the marker after it.
bool jpegComplete(const QByteArray &bytes)
{
    const qsizetype size = bytes.size();
    qsizetype at = 2; // past the start-of-image marker
    for (;;) {
        while (at < size && byteAt(bytes, at) == 0xff && at + 1 < size && byteAt(bytes, at + 1) == 0xff)
            ++at; // fill bytes
        if (at + 1 >= size || byteAt(bytes, at) != 0xff)
            return false;
        const int marker = byteAt(bytes, at + 1);
        at += 2;
        if (marker == 0xd9)
            return true;
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7))
            continue; // markers without a length
        if (at + 2 > size)
            return false;
        at += byteAt(bytes, at) << 8 | byteAt(bytes, at + 1);
        if (at > size)
            return false;
        if (marker != 0xda)
            continue;
        // Coded data: a 0xff byte is data when 0x00 or a restart marker follows it.
        for (;;) {
            if (at + 1 >= size)
                return false;
            if (byteAt(bytes, at) == 0xff) {
                const int next = byteAt(bytes, at + 1);
                if (next != 0x00 && !(next >= 0xd0 && next <= 0xd7))
                    break;
                at += 2;
            } else {
                ++at;
            }
        }
    }
}

// Sub-blocks from at: each a length byte and its bytes, ended by a zero length.
bool skipSubBlocks(const QByteArray &bytes, qsizetype *at)
{
    for (;;) {
        if (*at >= bytes.size())
            return false;
        const int length = byteAt(bytes, *at);
        *at += 1 + length;
        if (length == 0)
            return true;
    }
}

// A GIF up to the end of its first image's data, which is the picture the reader gives.
bool gifComplete(const QByteArray &bytes)
{
    constexpr qsizetype screenEnd = 13;
    if (bytes.size() < screenEnd)
        return false;
    const auto tableSize = [](int flags) { return (flags & 0x80) ? 3 * (2 << (flags & 7)) : 0; };
    qsizetype at = screenEnd + tableSize(byteAt(bytes, 10));
    for (;;) {
        if (at >= bytes.size())
            return false;
        const int block = byteAt(bytes, at);
        if (block == 0x21) { // an extension: its label, then sub-blocks
            at += 2;
            if (!skipSubBlocks(bytes, &at))
                return false;
        } else if (block == 0x2c) { // the image: its descriptor, its table, its data
            if (at + 10 > bytes.size())
                return false;
            at += 10 + tableSize(byteAt(bytes, at + 9));
            at += 1; // the LZW code size
            return skipSubBlocks(bytes, &at);
        } else {
            return false; // the trailer, or no block at all, before any image
        }
    }
}

} // namespace

bool pictureComplete(const QByteArray &bytes, const QByteArray &format)
{
    if (format == "bmp")
        return core::bitmapComplete(bytes.constData(), qMin<qint64>(bytes.size(), core::bitmapFileHeaderEnd),
                                    bytes.size());
    if (format == "gif")
        return gifComplete(bytes);
    if (format == "jpeg")
        return jpegComplete(bytes);
    return true;
}

} // namespace logotool
