#pragma once
#include <QByteArray>
#include <array>

// Windows bitmaps of 256 colours, written byte for byte by our own code, so that a
// picture is the same file on every host.
namespace platform {

// A picture of palette indices, rows from the top down, one byte a pixel.
struct IndexedBitmap {
    IndexedBitmap(int width, int height);

    int width = 0;
    int height = 0;
    std::array<quint32, 256> palette{}; // 0xRRGGBB
    QByteArray pixels;

    unsigned char at(int x, int y) const;
    // Pixels outside the picture are ignored, so shapes may run over its edges.
    void set(int x, int y, unsigned char index);
};

// The bitmap file: BITMAPFILEHEADER, BITMAPINFOHEADER (8 bits per pixel, no compression,
// 256 palette entries), the palette and the rows from the bottom up, each padded to four
// bytes. importantColours goes into biClrImportant, which Windows 95 reads in LOGO.SYS as
// the first palette index of the animation. Empty for a picture with no pixels or
// pixels that do not match its size.
QByteArray writeBitmap(const IndexedBitmap &bitmap, quint32 importantColours);

} // namespace platform
