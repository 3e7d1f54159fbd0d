/*
 * Decodes a picture of palette indices and draws any frame of its colour cycling. logoPicture
 * keeps the index image, the palette and the first animated entry together; frameImage has
 * cycledPalette work out the colours of one frame and looks each pixel up in them, so the indices
 * stay the same from frame to frame.
 */
#include "logotool/LogoPicture.h"
#include "logotool/BitmapFacts.h"

#include <QBuffer>
#include <QImageReader>

namespace logotool {

std::optional<LogoPicture> logoPicture(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    // frameImage reads one index byte per pixel, so other formats are turned away here.
    if (image.isNull() || image.format() != QImage::Format_Indexed8)
        return std::nullopt;
    LogoPicture picture;
    const QList<QRgb> table = image.colorTable();
    for (int i = 0; i < 256 && i < table.size(); ++i)
        picture.palette[i] = table[i] & 0xffffffu;
    // Indices past a short palette show as black, as the screen's unset entries do.
    QList<QRgb> full(256, qRgb(0, 0, 0));
    for (int i = 0; i < 256; ++i)
        full[i] = picture.palette[i] | 0xff000000u;
    image.setColorTable(full);
    picture.indices = std::move(image);
    // The field ends at byte 54, the least bitmapFacts accepts.
    picture.firstAnimated = firstAnimatedEntry(bitmapFacts(bytes.left(54)).importantColours);
    return picture;
}

QImage frameImage(const LogoPicture &picture, qint64 frame)
{
    const Palette shown = cycledPalette(picture.palette, picture.firstAnimated, frame);
    QImage image(picture.indices.size(), QImage::Format_RGB32);
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const uchar *from = picture.indices.constScanLine(y);
        auto *to = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            to[x] = shown[from[x]] | 0xff000000u;
    }
    return image;
}

} // namespace logotool
