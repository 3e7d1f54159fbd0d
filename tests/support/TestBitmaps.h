#pragma once
#include <QByteArray>

// Bitmap files of any size and depth that tests write, byte for byte: a 14-byte file
// header, BITMAPINFOHEADER, a grey palette for 1, 4 and 8 bits, then uncompressed rows
// padded to four bytes (bottom-up, or top-down for a negative height).
namespace testbitmaps {

QByteArray bitmap(int width, int height, int bitsPerPixel);
// The boot picture: 320 x 400 at 8 bits per pixel.
inline QByteArray bootPicture() { return bitmap(320, 400, 8); }
// What a driver file looks like: an executable header and code, no picture.
QByteArray driverLike();

} // namespace testbitmaps
