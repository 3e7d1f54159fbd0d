#pragma once
#include <QByteArray>

class QImage;

// Picture files of other kinds than Windows bitmaps, as users bring them.
namespace testpictures {

// The image in a format Qt writes ("JPEG", "PNG", "BMP"), at its default quality.
QByteArray encoded(const QImage &image, const char *format, int quality = -1);
// A GIF of a two-colour checkerboard; Qt reads GIFs but cannot write them. Its codes are
// stored one a byte, so the file is as long as the picture has pixels, and a cut
// anywhere in its data leaves it incomplete.
QByteArray checkerboardGif(int width, int height);

} // namespace testpictures
