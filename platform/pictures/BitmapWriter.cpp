/*
 * Turns a picture of palette indices into the bytes of a bitmap file. Callers draw into an
 * IndexedBitmap, and writeBitmap appends the headers, the palette and the rows strictly in file
 * order. Numbers go through two helpers that put the low byte first, whatever the byte order of
 * the host.
 */
#include "platform/pictures/BitmapWriter.h"

namespace platform {

namespace {

constexpr int fileHeaderSize = 14;
constexpr int infoHeaderSize = 40;
constexpr int paletteSize = 256 * 4;

void putWord(QByteArray &bytes, quint16 value)
{
    bytes.append(char(value & 0xff));
    bytes.append(char(value >> 8));
}

void putDoubleWord(QByteArray &bytes, quint32 value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.append(char((value >> shift) & 0xff));
}

} // namespace

IndexedBitmap::IndexedBitmap(int width, int height)
    : width(width), height(height), pixels(qsizetype(width) * height, '\0')
{
}

// Unlike set(), this checks no range: x and y must lie inside the picture.
unsigned char IndexedBitmap::at(int x, int y) const
{
    return static_cast<unsigned char>(pixels.at(qsizetype(y) * width + x));
}

void IndexedBitmap::set(int x, int y, unsigned char index)
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    pixels[qsizetype(y) * width + x] = char(index);
}

QByteArray writeBitmap(const IndexedBitmap &bitmap, quint32 importantColours)
{
    // The fields are public and can change apart from each other; the row copy below relies on
    // pixels holding width * height bytes.
    if (bitmap.width <= 0 || bitmap.height <= 0
        || bitmap.pixels.size() != qsizetype(bitmap.width) * bitmap.height)
        return {};
    // Rounds up to a multiple of four: a width of 5 gives 8 / 4 * 4 = 8, and a width of 8 stays 8.
    const qsizetype rowSize = (qsizetype(bitmap.width) + 3) / 4 * 4;
    const qsizetype imageSize = rowSize * bitmap.height;
    const qsizetype bitsOffset = fileHeaderSize + infoHeaderSize + paletteSize;
    // The file size has to fit the 32-bit header field written below.
    if (bitsOffset + imageSize > 0xffffffffLL)
        return {};

    QByteArray bytes;
    bytes.reserve(bitsOffset + imageSize);
    bytes.append("BM", 2);
    putDoubleWord(bytes, quint32(bitsOffset + imageSize));
    putWord(bytes, 0);
    putWord(bytes, 0);
    putDoubleWord(bytes, quint32(bitsOffset));

    putDoubleWord(bytes, infoHeaderSize);
    putDoubleWord(bytes, quint32(bitmap.width));
    putDoubleWord(bytes, quint32(bitmap.height)); // positive: bottom-up
    putWord(bytes, 1); // planes
    putWord(bytes, 8); // bits per pixel
    putDoubleWord(bytes, 0); // BI_RGB
    putDoubleWord(bytes, quint32(imageSize));
    putDoubleWord(bytes, 0); // pixels per metre, as the classic boot pictures leave them
    putDoubleWord(bytes, 0);
    putDoubleWord(bytes, 256);
    putDoubleWord(bytes, importantColours);

    // Blue goes first: 0x123456 is written as the bytes 56 34 12 00.
    for (quint32 colour : bitmap.palette) {
        bytes.append(char(colour & 0xff));
        bytes.append(char((colour >> 8) & 0xff));
        bytes.append(char((colour >> 16) & 0xff));
        bytes.append('\0');
    }

    const QByteArray padding(rowSize - bitmap.width, '\0');
    for (int y = bitmap.height - 1; y >= 0; --y) {
        bytes.append(bitmap.pixels.constData() + qsizetype(y) * bitmap.width, bitmap.width);
        bytes.append(padding);
    }
    return bytes;
}

} // namespace platform
