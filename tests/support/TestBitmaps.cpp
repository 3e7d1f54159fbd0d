/*
 * Composes bitmap files field by field in little-endian order, whatever the host's own order, and
 * a file that is no picture. The sizes are worked out before the header is written, because it
 * states them ahead of the data.
 */
#include "tests/support/TestBitmaps.h"
#include <QtEndian>
#include <cstdlib>

namespace testbitmaps {

namespace {

void put32(QByteArray &bytes, quint32 value)
{
    char little[4];
    qToLittleEndian(value, little);
    bytes.append(little, 4);
}

void put16(QByteArray &bytes, quint16 value)
{
    char little[2];
    qToLittleEndian(value, little);
    bytes.append(little, 2);
}

} // namespace

QByteArray bitmap(int width, int height, int bitsPerPixel)
{
    const int colours = bitsPerPixel <= 8 ? 1 << bitsPerPixel : 0;
    // Rounds a row up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, so (120 + 31) / 32
    // * 4 = 16 bytes.
    const qint64 rowBytes = (qint64(width) * bitsPerPixel + 31) / 32 * 4;
    const qint64 pixelBytes = rowBytes * std::abs(height);
    const quint32 pixelsAt = 14 + 40 + 4 * colours;

    QByteArray bytes("BM");
    put32(bytes, quint32(pixelsAt + pixelBytes));
    put32(bytes, 0);
    put32(bytes, pixelsAt);
    put32(bytes, 40);
    put32(bytes, quint32(width));
    // A negative height keeps its two's complement bits, so -400 is stored as 0xFFFFFE70, while
    // abs() gives the number of rows.
    put32(bytes, quint32(height));
    put16(bytes, 1);
    put16(bytes, quint16(bitsPerPixel));
    put32(bytes, 0);                  // no compression
    put32(bytes, quint32(pixelBytes));
    put32(bytes, 3780);
    put32(bytes, 3780);
    put32(bytes, quint32(colours));
    put32(bytes, 0);
    for (int i = 0; i < colours; ++i) {
        // Spreads the greys evenly from 0 to 255: steps of 17 at 4 bits.
        const int grey = colours > 1 ? i * 255 / (colours - 1) : 0;
        bytes.append(char(grey)).append(char(grey)).append(char(grey)).append('\0');
    }
    // Diagonal stripes, so a picture is not one flat colour.
    QByteArray row(rowBytes, '\0');
    for (int y = 0; y < std::abs(height); ++y) {
        for (qint64 i = 0; i < rowBytes; ++i)
            row[i] = char((i + y) * 37);
        bytes.append(row);
    }
    return bytes;
}

QByteArray driverLike()
{
    // The length is given because the header contains zero bytes, which would end a plain C
    // string.
    QByteArray bytes("MZ\x90\0\x03\0\0\0\x04\0\0\0\xff\xff\0\0", 16);
    for (int i = 0; i < 4096; ++i)
        bytes.append(char((i * 131) ^ (i >> 3)));
    return bytes;
}

} // namespace testbitmaps
