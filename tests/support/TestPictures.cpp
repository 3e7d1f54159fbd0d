#include "tests/support/TestPictures.h"

#include <QBuffer>
#include <QImage>

namespace testpictures {

QByteArray encoded(const QImage &image, const char *format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

QByteArray checkerboardGif(int width, int height)
{
    QByteArray gif("GIF89a");
    const auto word = [&gif](int value) { gif.append(char(value & 0xff)).append(char(value >> 8)); };
    word(width);
    word(height);
    // A global table of 128 colours: 7-bit pixels, so 8-bit codes with room for the
    // clear and end codes (128, 129).
    gif.append(char(0xf6)).append('\0').append('\0');
    for (int i = 0; i < 128; ++i)
        gif.append(char(i * 2)).append(char(255 - i * 2)).append(char(100));
    gif.append(',');
    word(0);
    word(0);
    word(width);
    word(height);
    gif.append('\0').append(char(7));
    // A clear code before the code table would grow past 8 bits keeps every code a byte.
    QByteArray codes(1, char(128));
    int sinceClear = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (sinceClear == 126) {
                codes.append(char(128));
                sinceClear = 0;
            }
            codes.append(char((x / 8 + y / 8) % 2 ? 100 : 20));
            ++sinceClear;
        }
    codes.append(char(129));
    for (qsizetype i = 0; i < codes.size(); i += 255) {
        const qsizetype length = qMin<qsizetype>(255, codes.size() - i);
        gif.append(char(length)).append(codes.mid(i, length));
    }
    gif.append('\0').append(';');
    return gif;
}

} // namespace testpictures
