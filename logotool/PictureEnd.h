#pragma once
#include <QByteArray>

// Whether a picture file holds its whole picture. The decoders of BMP, GIF and JPEG give
// what they could read of a file cut short, the rest grey or black, and say nothing (or
// only warn); the file's own structure tells.
namespace logotool {

// False when the bytes of a picture of this format ("bmp", "gif", "jpeg", as the image
// reader names it) end before its picture does; true for any other format.
bool pictureComplete(const QByteArray &bytes, const QByteArray &format);

} // namespace logotool
