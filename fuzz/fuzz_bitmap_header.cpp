// The boot picture check over any bytes: no crash, no read past the bytes given, and a
// verdict, text and colour that agree with the header numbers at 18, 22 and 28.
#include "core/ImageCheck.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// A buffer that remembers the furthest byte any read reached.
class WatchedBuffer : public QBuffer {
public:
    using QBuffer::QBuffer;
    qint64 furthest = 0;

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 got = QBuffer::readData(data, maxSize);
        if (got > 0)
            furthest = qMax(furthest, pos() + got);
        return got;
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Keep each run small: a decoder may not allocate more than this for one picture.
    QImageReader::setAllocationLimit(64);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<core::BitmapHeader> header = core::readBitmapHeader(bytes.constData(), bytes.size());
    require(header.has_value() == (bytes.size() >= core::bitmapHeaderEnd));

    WatchedBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const core::ImageCheck check = core::checkPicture(&buffer);
    require(buffer.furthest <= bytes.size());
    require(check.verdict != core::ImageVerdict::NothingExamined);

    const QString text = core::informationText(check);
    const QColor colour = core::informationColor(check);
    if (!check.loaded()) {
        require(check.picture.isNull());
        require(text == QStringLiteral("None image selected"));
        require(colour == core::refusedColor);
        return 0;
    }
    require(header && check.header == *header);
    require(!check.picture.isNull());
    const bool boot = header->width == 320 && header->height == 400 && header->bitsPerPixel == 8;
    require((check.verdict == core::ImageVerdict::Accepted) == boot);
    require(colour == (boot ? core::acceptedColor : core::refusedColor));
    require(header->bitsPerPixel < 1024);
    const QString colours = header->bitsPerPixel < 0 ? QStringLiteral("0")
                                                     : *core::colourCountText(header->bitsPerPixel);
    const QString expected = QString::number(header->width) + QStringLiteral(" x")
        + (header->height < 0 ? QString() : QStringLiteral(" ")) + QString::number(header->height)
        + QStringLiteral(" x ") + colours;
    require(text == expected);
    return 0;
}
