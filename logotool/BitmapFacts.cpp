#include "logotool/BitmapFacts.h"

namespace logotool {

namespace {

constexpr int headersSize = 54;

quint32 doubleWordAt(const QByteArray &bytes, int offset)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | quint8(bytes.at(offset + i));
    return value;
}

quint16 wordAt(const QByteArray &bytes, int offset)
{
    return quint16(quint8(bytes.at(offset)) | quint8(bytes.at(offset + 1)) << 8);
}

} // namespace

bool BitmapFacts::pixelsTruncated() const
{
    if (!infoHeader)
        return false;
    if (qint64(pixelOffset) >= fileSize)
        return true;
    qint64 needed = imageSize;
    if (!compressed()) {
        const qint64 rowBytes = (qint64(qAbs(qint64(width))) * bitsPerPixel + 31) / 32 * 4;
        needed = rowBytes * qAbs(qint64(height));
    }
    return qint64(pixelOffset) + needed > fileSize;
}

BitmapFacts bitmapFacts(const QByteArray &firstBytes, qint64 fileSize)
{
    BitmapFacts facts;
    facts.fileSize = fileSize;
    if (firstBytes.size() < headersSize || !firstBytes.startsWith("BM")
        || doubleWordAt(firstBytes, 14) < 40)
        return facts;
    facts.infoHeader = true;
    facts.pixelOffset = doubleWordAt(firstBytes, 10);
    facts.width = qint32(doubleWordAt(firstBytes, 18));
    facts.height = qint32(doubleWordAt(firstBytes, 22));
    facts.bitsPerPixel = wordAt(firstBytes, 28);
    facts.compression = doubleWordAt(firstBytes, 30);
    facts.imageSize = doubleWordAt(firstBytes, 34);
    facts.importantColours = doubleWordAt(firstBytes, 50);
    return facts;
}

} // namespace logotool
