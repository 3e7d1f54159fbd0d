#include "core/ImageCheck.h"
#include <QImageReader>
#include <QIODevice>
#include <QtEndian>
#include <vector>

namespace core {

namespace {

constexpr qint16 widestComputableDepth = 1023;
constexpr qint32 bootWidth = 320;
constexpr qint32 bootHeight = 400;
constexpr qint16 bootDepth = 8;

// A number as the label writes it after " x": one blank, or the minus sign in its place.
QString spaced(qint64 number)
{
    return number < 0 ? QString::number(number) : QLatin1Char(' ') + QString::number(number);
}

ImageCheck failed()
{
    ImageCheck check;
    check.verdict = ImageVerdict::Failed;
    return check;
}

} // namespace

std::optional<BitmapHeader> readBitmapHeader(const char *bytes, qint64 count)
{
    if (bytes == nullptr || count < bitmapHeaderEnd)
        return std::nullopt;
    BitmapHeader header;
    header.width = qFromLittleEndian<qint32>(bytes + 18);
    header.height = qFromLittleEndian<qint32>(bytes + 22);
    header.bitsPerPixel = qFromLittleEndian<qint16>(bytes + 28);
    return header;
}

bool bitmapComplete(const char *bytes, qint64 count, qint64 fileSize)
{
    if (count < 18)
        return false;
    const quint32 pixelsAt = qFromLittleEndian<quint32>(bytes + 10);
    const quint32 infoSize = qFromLittleEndian<quint32>(bytes + 14);
    if (infoSize < 40)
        return true; // the old OS/2 header: its numbers are not where these are read
    if (count < bitmapFileHeaderEnd)
        return false;
    const qint64 width = qFromLittleEndian<qint32>(bytes + 18);
    const qint64 height = qFromLittleEndian<qint32>(bytes + 22);
    const qint64 depth = qFromLittleEndian<quint16>(bytes + 28);
    const quint32 compression = qFromLittleEndian<quint32>(bytes + 30);
    const quint32 imageSize = qFromLittleEndian<quint32>(bytes + 34);
    const qint64 room = fileSize - qint64(pixelsAt);
    if (room < 0)
        return false;
    if (compression != 0 && compression != 3) // run-length coded: the stated size
        return imageSize <= room;
    // Plain rows, or plain rows with bit masks; the product would overflow for absurd sizes.
    const qint64 rowBytes = (qAbs(width) * depth + 31) / 32 * 4;
    return rowBytes == 0 || qAbs(height) <= room / rowBytes;
}

std::optional<QString> colourCountText(qint16 bitsPerPixel)
{
    if (bitsPerPixel < 0)
        return QStringLiteral("0");
    if (bitsPerPixel > widestComputableDepth)
        return std::nullopt;
    // Doubling in base 10^9, lowest group first: 2^1023 has 308 digits.
    std::vector<quint32> groups{1};
    for (int bit = 0; bit < bitsPerPixel; ++bit) {
        quint32 carry = 0;
        for (quint32 &group : groups) {
            const quint64 doubled = quint64(group) * 2 + carry;
            group = quint32(doubled % 1000000000);
            carry = quint32(doubled / 1000000000);
        }
        if (carry)
            groups.push_back(carry);
    }
    QString text = QString::number(groups.back());
    for (auto group = groups.rbegin() + 1; group != groups.rend(); ++group)
        text += QStringLiteral("%1").arg(*group, 9, 10, QLatin1Char('0'));
    return text;
}

ImageCheck checkPicture(QIODevice *device)
{
    if (device == nullptr || !device->isOpen() || device->isSequential())
        return failed();
    QImage picture;
    QByteArray format;
    {
        // The boot pictures are bitmaps named .SYS: only the bytes tell the format.
        QImageReader reader(device);
        format = reader.format(); // asked first: a read forgets it
        picture = reader.read();
    }
    if (picture.isNull())
        return failed();

    char bytes[bitmapFileHeaderEnd];
    if (!device->seek(0))
        return failed();
    const qint64 got = device->read(bytes, sizeof bytes);
    const std::optional<BitmapHeader> header = readBitmapHeader(bytes, got);
    if (!header || !colourCountText(header->bitsPerPixel))
        return failed();
    // The bitmap reader gives what rows it found: a cut file would pass for whole.
    if (format == "bmp" && !bitmapComplete(bytes, got, device->size()))
        return failed();

    ImageCheck check;
    check.picture = picture;
    check.header = *header;
    const bool boot = header->width == bootWidth && header->height == bootHeight
        && header->bitsPerPixel == bootDepth;
    check.verdict = boot ? ImageVerdict::Accepted : ImageVerdict::Rejected;
    return check;
}

QString informationText(const ImageCheck &check)
{
    const std::optional<QString> colours = colourCountText(check.header.bitsPerPixel);
    if (!check.loaded() || !colours)
        return NoImageText;
    return QString::number(check.header.width) + QStringLiteral(" x") + spaced(check.header.height)
        + QStringLiteral(" x ") + *colours;
}

QColor informationColor(const ImageCheck &check)
{
    return check.verdict == ImageVerdict::Accepted ? acceptedColor : refusedColor;
}

} // namespace core
