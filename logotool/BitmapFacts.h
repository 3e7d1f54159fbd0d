#pragma once
#include <QByteArray>
#include <QtGlobal>

// What a Windows bitmap's headers say beyond the logo manager's three numbers: the facts
// that tell how Windows 95 will show it and whether the file holds all its pixels.
namespace logotool {

struct BitmapFacts {
    bool infoHeader = false;  // "BM" and a BITMAPINFOHEADER (or a larger one) after it
    qint32 width = 0;         // offset 18
    qint32 height = 0;        // offset 22: negative for rows from the top down
    quint16 bitsPerPixel = 0; // offset 28
    quint32 compression = 0;  // offset 30: 0 is none
    quint32 imageSize = 0;    // offset 34
    quint32 pixelOffset = 0;  // offset 10
    quint32 importantColours = 0; // offset 50: the first animated palette entry
    qint64 fileSize = 0;

    bool compressed() const { return compression != 0; }
    bool topDown() const { return height < 0; }
    // The file ends before the pixel rows it announces.
    bool pixelsTruncated() const;
};

// The facts of a file, from its first bytes (at least the 54 of the two headers) and its
// size; infoHeader false when they are no Windows bitmap with an info header.
BitmapFacts bitmapFacts(const QByteArray &firstBytes, qint64 fileSize);

} // namespace logotool
