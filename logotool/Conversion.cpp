#include "logotool/Conversion.h"
#include "logotool/PaletteCycle.h"
#include "logotool/PictureEnd.h"

#include <QBuffer>
#include <QColor>
#include <QImageReader>
#include <QPainter>
#include <libimagequant.h>
#include <memory>

namespace logotool {

namespace {

// What one decoded picture may take, in megabytes: a 10000 x 10000 photo fits. (A
// decoder that shrinks while it reads needs far less.)
constexpr int allocationLimit = 512;

// The 4:3 frame's height, in the picture's own pixels, for a picture of this shape.
double frameHeight(double width, double height, ConvertOptions::Framing framing)
{
    const double matched = width * 3.0 / 4.0;
    return framing == ConvertOptions::Framing::Fit ? qMax(height, matched) : qMin(height, matched);
}

int atLeastOne(double value) { return qMax(1, qRound(value)); }

// The picture, opaque over the border colour, in its place on the 320 x 400 canvas;
// *placed is where it landed.
QImage framedCanvas(const QImage &picture, const ConvertOptions &options, QRect *placed)
{
    QImage source = picture;
    if (source.hasAlphaChannel())
        source.convertTo(QImage::Format_ARGB32_Premultiplied);
    else if (source.format() != QImage::Format_RGB32)
        source.convertTo(QImage::Format_RGB32);

    const double width = source.width();
    const double height = source.height();
    QRect target(0, 0, logoWidth, logoHeight);
    if (options.framing == ConvertOptions::Framing::Fit) {
        const double frame = frameHeight(width, height, options.framing);
        const double frameWidth = frame * 4.0 / 3.0;
        target.setWidth(qMin(logoWidth, atLeastOne(logoWidth * width / frameWidth)));
        target.setHeight(qMin(logoHeight, atLeastOne(logoHeight * height / frame)));
        target.moveTo((logoWidth - target.width()) / 2, (logoHeight - target.height()) / 2);
    } else {
        QRect crop = source.rect();
        if (width * 3 >= height * 4)
            crop.setWidth(qMin(source.width(), atLeastOne(height * 4.0 / 3.0)));
        else
            crop.setHeight(qMin(source.height(), atLeastOne(width * 3.0 / 4.0)));
        crop.moveTo((source.width() - crop.width()) / 2, (source.height() - crop.height()) / 2);
        if (crop != source.rect())
            source = source.copy(crop);
    }

    const QImage scaled = source.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage canvas(logoWidth, logoHeight, QImage::Format_RGB32);
    canvas.fill(QColor::fromRgb(options.borderColour | 0xff000000u));
    {
        QPainter painter(&canvas);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(target.topLeft(), scaled);
    }
    *placed = target;
    return canvas;
}

// A gradient round the colour circle, so the last entry runs into the first and the
// cycling shows no seam.
quint32 gradientColour(int step, int steps)
{
    const QColor colour = QColor::fromHsvF(float(step) / float(steps), 0.85f, 1.0f);
    return colour.rgb() & 0xffffffu;
}

struct QuantizerDeleter {
    void operator()(liq_attr *attr) const { liq_attr_destroy(attr); }
    void operator()(liq_image *image) const { liq_image_destroy(image); }
    void operator()(liq_result *result) const { liq_result_destroy(result); }
};

// The picture's colours reduced to at most `colours`, dithered, into bitmap entries from
// 1 on; the pixels of `area` get those entries.
bool quantizeInto(const QImage &canvas, const QRect &area, int colours,
                  platform::IndexedBitmap *bitmap, QString *error)
{
    if (area.isEmpty())
        return true;
    const QImage rgba = canvas.copy(area).convertToFormat(QImage::Format_RGBA8888);
    std::unique_ptr<liq_attr, QuantizerDeleter> attr(liq_attr_create());
    // Speed 8 of 10: a quarter of the default's time on a photo, its loss hidden by the
    // dithering at this size.
    if (!attr || liq_set_max_colors(attr.get(), colours) != LIQ_OK || liq_set_speed(attr.get(), 8) != LIQ_OK) {
        *error = QStringLiteral("the colour quantizer could not start");
        return false;
    }
    std::unique_ptr<liq_image, QuantizerDeleter> image(
        liq_image_create_rgba(attr.get(), rgba.constBits(), rgba.width(), rgba.height(), 0));
    liq_result *made = nullptr;
    if (!image || liq_image_quantize(image.get(), attr.get(), &made) != LIQ_OK) {
        *error = QStringLiteral("the colour quantizer found no palette");
        return false;
    }
    std::unique_ptr<liq_result, QuantizerDeleter> result(made);
    liq_set_dithering_level(result.get(), 1.0f);
    std::vector<unsigned char> indices(size_t(rgba.width()) * size_t(rgba.height()));
    if (liq_write_remapped_image(result.get(), image.get(), indices.data(), indices.size()) != LIQ_OK) {
        *error = QStringLiteral("the colour quantizer could not map the picture");
        return false;
    }
    const liq_palette *palette = liq_get_palette(result.get());
    for (unsigned i = 0; i < palette->count && int(i) < colours; ++i) {
        const liq_color &c = palette->entries[i];
        bitmap->palette[1 + i] = quint32(c.r) << 16 | quint32(c.g) << 8 | c.b;
    }
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            bitmap->set(area.x() + x, area.y() + y,
                        (unsigned char)(1 + indices[size_t(y) * size_t(area.width()) + size_t(x)]));
    return true;
}

} // namespace

int firstAnimatedOf(const ConvertOptions &options)
{
    if (options.animateFrom >= 0)
        return options.animateFrom;
    return options.bar ? standardFirstAnimated : -1;
}

QString optionsProblem(const ConvertOptions &options)
{
    const int first = firstAnimatedOf(options);
    // Entry 0 is the border and the picture needs two entries of its own at least.
    if (first != -1 && (first < 3 || first > 255))
        return QStringLiteral("--animate-from takes a palette entry from 3 to 255");
    return {};
}

QImage decodePicture(const QByteArray &bytes, ConvertOptions::Framing framing, QString *error)
{
    QImageReader::setAllocationLimit(allocationLimit);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    // Asked before the read, which forgets it.
    const QByteArray format = reader.format();
    const QSize size = reader.size();
    if (size.isValid() && reader.supportsOption(QImageIOHandler::ScaledSize)) {
        // Either way up, as the orientation may turn the picture.
        const double frame = qMin(frameHeight(size.width(), size.height(), framing),
                                  frameHeight(size.height(), size.width(), framing));
        const double scale = 2.0 * logoHeight / frame;
        if (scale < 0.5)
            reader.setScaledSize(QSize(atLeastOne(size.width() * scale), atLeastOne(size.height() * scale)));
    }
    QImage picture = reader.read();
    if (picture.isNull()) {
        *error = reader.error() == QImageReader::UnsupportedFormatError
            ? QStringLiteral("not a picture that can be read")
            : QStringLiteral("not a readable picture (%1)").arg(reader.errorString());
        return picture;
    }
    // What a decoder made of a file cut short is partly grey or black: no picture to take.
    if (!pictureComplete(bytes, format)) {
        *error = QStringLiteral("the %1 picture is incomplete: its file ends before the picture does")
                     .arg(QString::fromLatin1(format).toUpper());
        return {};
    }
    return picture;
}

platform::IndexedBitmap convertPicture(const QImage &picture, const ConvertOptions &options,
                                       QString *error)
{
    const int first = firstAnimatedOf(options);
    platform::IndexedBitmap bitmap(logoWidth, logoHeight);
    bitmap.palette[borderEntry] = options.borderColour & 0xffffffu;
    if (first > 0) {
        for (int i = first; i < 256; ++i)
            bitmap.palette[i] = gradientColour(i - first, 256 - first);
    }

    QRect placed;
    const QImage canvas = framedCanvas(picture, options, &placed);
    QRect area = placed;
    if (options.bar)
        area = area.intersected(QRect(0, 0, logoWidth, logoHeight - barHeight));
    const int colours = first > 0 ? first - 1 : 255;
    if (!quantizeInto(canvas, area, colours, &bitmap, error))
        return platform::IndexedBitmap(0, 0);

    if (options.bar) {
        const int steps = 256 - first;
        for (int y = logoHeight - barHeight; y < logoHeight; ++y)
            for (int x = 0; x < logoWidth; ++x)
                bitmap.set(x, y, (unsigned char)(first + x * steps / logoWidth));
    }
    return bitmap;
}

QByteArray convertPictureFile(const QByteArray &input, const ConvertOptions &options,
                              QString *error)
{
    if (const QString problem = optionsProblem(options); !problem.isEmpty()) {
        *error = problem;
        return {};
    }
    const QImage picture = decodePicture(input, options.framing, error);
    if (picture.isNull())
        return {};
    const platform::IndexedBitmap bitmap = convertPicture(picture, options, error);
    if (bitmap.width == 0)
        return {};
    const int first = firstAnimatedOf(options);
    const QByteArray bytes = platform::writeBitmap(bitmap, first > 0 ? quint32(first) : 0);
    if (bytes.isEmpty())
        *error = QStringLiteral("the bitmap could not be encoded");
    return bytes;
}

} // namespace logotool
