/*
 * Tells from an entry's bytes whether they are a boot picture, and turns the unusual ones into the
 * plain form that is stored. judgePackPicture finds the format and sends bitmaps of 320 x 400 at 8
 * bits to plainBootPicture; another picture only gets a description. There the header, palette and
 * size are checked before pixels are read, then the bytes are kept or rebuilt through an
 * IndexedBitmap, and the result has to pass checkPicture. The last two functions read and write
 * the first animated palette entry of a finished bitmap.
 */
#include "core/PackPicture.h"
#include "core/ImageCheck.h"
#include "platform/pictures/BitmapWriter.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

namespace core {

namespace {

constexpr int bootWidth = 320;
constexpr int bootHeight = 400;
constexpr int importantColoursAt = 50;

// Does no bounds check: the caller compares the size first. qFromLittleEndian reads unaligned
// addresses, so the offset need not be a multiple of four.
quint32 doubleWordAt(const QByteArray &bytes, qsizetype offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

PackPicture refused(const QString &why)
{
    PackPicture picture;
    picture.kind = PackPictureKind::Refused;
    picture.description = why;
    return picture;
}

// Run-length coded rows of 8 bits: pairs of a count and an index, and escapes for the
// end of a row, the end of the picture, a jump, and a run of literal indices. False
// when the data ends before the picture does or runs past it.
bool decodeRunLength8(const QByteArray &bytes, qsizetype from, qsizetype to, platform::IndexedBitmap *bitmap)
{
    // Unsigned, or a byte of 200 would come out as -56 where char is signed.
    const auto at = [&](qsizetype i) { return static_cast<unsigned char>(bytes.at(i)); };
    int x = 0;
    int row = 0; // counted from the bottom, as the rows come
    qsizetype i = from;
    while (i + 1 < to) {
        const int count = at(i);
        const int value = at(i + 1);
        i += 2;
        // The bytes 5, 7 set five pixels to index 7.
        if (count > 0) {
            for (int k = 0; k < count; ++k, ++x)
                bitmap->set(x, bitmap->height - 1 - row, (unsigned char)value);
            continue;
        }
        if (value == 0) { // end of the row
            x = 0;
            ++row;
        } else if (value == 1) { // end of the picture
            return true;
        } else if (value == 2) { // a jump
            // The bytes 0, 2, 3, 1 move three pixels right and one row up; the pixels passed over
            // are not written.
            if (i + 1 >= to)
                return false;
            x += at(i);
            row += at(i + 1);
            i += 2;
        } else { // literal indices, padded to a whole word
            if (i + value > to)
                return false;
            for (int k = 0; k < value; ++k, ++x)
                bitmap->set(x, bitmap->height - 1 - row, at(i + k));
            // Three indices take four bytes, the last one padding.
            i += value + (value & 1);
        }
        // The escape that ends the top row, 399, leaves row at 400, which is allowed; one more is
        // not.
        if (row > bitmap->height)
            return false;
    }
    // Some writers leave out the last escape once every row has come.
    return row >= bitmap->height;
}

QString otherDescription(const QByteArray &bytes, const QByteArray &format)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    const QSize size = reader.size();
    if (format == "bmp") {
        const std::optional<BitmapHeader> header = readBitmapHeader(bytes.constData(), bytes.size());
        if (header) {
            // No check has run: informationText takes an ImageCheck, so one is filled in around
            // the header.
            ImageCheck check;
            check.verdict = ImageVerdict::Rejected;
            check.header = *header;
            return QStringLiteral("a bitmap of %1").arg(informationText(check));
        }
    }
    const QString kind = QString::fromLatin1(format).toUpper();
    if (!size.isValid())
        return QStringLiteral("a %1 picture").arg(kind);
    return QStringLiteral("a %1 picture of %2 x %3").arg(kind).arg(size.width()).arg(size.height());
}

// A boot picture's bytes as Windows shows them at boot, from a bitmap whose header gives
// 320 x 400 (either way up) at 8 bits.
PackPicture plainBootPicture(const QByteArray &bytes)
{
    const quint32 pixelsAt = doubleWordAt(bytes, 10);
    const quint32 infoSize = doubleWordAt(bytes, 14);
    // Signed: a negative height means that the top row comes first.
    const qint32 height = qint32(doubleWordAt(bytes, 22));
    const quint32 compression = doubleWordAt(bytes, 30);
    const quint32 coloursUsed = doubleWordAt(bytes, 46);
    const quint32 important = doubleWordAt(bytes, importantColoursAt);
    const bool topDown = height < 0;
    const bool runLength = compression == 1;
    if (compression != 0 && !runLength)
        return refused(QStringLiteral("a bitmap compressed in a way no boot picture is"));
    // 0 stands for a full palette, and a count beyond 256 is taken as 256.
    const quint32 colours = coloursUsed == 0 || coloursUsed > 256 ? 256 : coloursUsed;
    const qsizetype paletteAt = 14 + qsizetype(infoSize);
    // Summed in qsizetype, as a huge infoSize could wrap round to a small sum in quint32. The
    // palette loop below relies on this test.
    if (paletteAt + qsizetype(colours) * 4 > bytes.size() || pixelsAt > quint32(bytes.size()))
        return refused(QStringLiteral("the picture is cut short: its file ends inside its palette"));
    if (!bitmapComplete(bytes.constData(), qMin<qsizetype>(bytes.size(), bitmapFileHeaderEnd), bytes.size()))
        return refused(QStringLiteral("the picture is cut short: its file ends before its pixels do"));

    PackPicture picture;
    picture.kind = PackPictureKind::Boot;
    // Plain already: stored byte for byte, with madePlain left empty.
    if (!runLength && !topDown && colours == 256) {
        picture.bytes = bytes;
    } else {
        platform::IndexedBitmap bitmap(bootWidth, bootHeight);
        // An entry lies as blue, green, red and a spare byte; the mask drops the spare one.
        for (quint32 i = 0; i < colours; ++i)
            bitmap.palette[i] = doubleWordAt(bytes, paletteAt + qsizetype(i) * 4) & 0xffffffu;
        if (runLength) {
            // The bitmap format allows run-length coding for bottom-up rows only.
            if (topDown || !decodeRunLength8(bytes, pixelsAt, bytes.size(), &bitmap))
                return refused(QStringLiteral("the run-length coded picture is damaged or cut short"));
            picture.madePlain << QStringLiteral("RLE-8 decoded");
        } else {
            // A row of 320 bytes is a multiple of four, so no padding follows it. Row 0 of the
            // file goes to y 399 when bottom-up, to y 0 when top-down.
            for (int row = 0; row < bootHeight; ++row) {
                const int y = topDown ? row : bootHeight - 1 - row;
                const char *from = bytes.constData() + pixelsAt + qsizetype(row) * bootWidth;
                for (int x = 0; x < bootWidth; ++x)
                    bitmap.set(x, y, static_cast<unsigned char>(from[x]));
            }
            if (topDown)
                picture.madePlain << QStringLiteral("turned bottom-up");
        }
        if (colours < 256)
            picture.madePlain << QStringLiteral("palette filled to 256 entries");
        // The important count goes along, or the rebuilt picture would lose its first animated
        // entry.
        picture.bytes = platform::writeBitmap(bitmap, important);
    }
    // What is stored must pass the logo manager's own check.
    QBuffer buffer;
    buffer.setData(picture.bytes);
    buffer.open(QIODevice::ReadOnly);
    if (checkPicture(&buffer).verdict != ImageVerdict::Accepted)
        return refused(QStringLiteral("the logo manager's image check refuses it"));
    return picture;
}

} // namespace

PackPicture judgePackPicture(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader::imageFormat(&buffer);
    // The default kind is NotPicture.
    if (format.isEmpty())
        return {};
    // The older 12-byte info header has its fields at other offsets, so plainBootPicture could not
    // read it; such a bitmap counts as another picture.
    if (format == "bmp" && bytes.size() >= bitmapFileHeaderEnd && doubleWordAt(bytes, 14) >= 40) {
        const std::optional<BitmapHeader> header = readBitmapHeader(bytes.constData(), bytes.size());
        if (header->width == bootWidth && qAbs(header->height) == bootHeight && header->bitsPerPixel == 8)
            return plainBootPicture(bytes);
    }
    PackPicture picture;
    picture.kind = PackPictureKind::Other;
    picture.description = otherDescription(bytes, format);
    return picture;
}

int firstAnimatedOf(const QByteArray &bitmap)
{
    if (bitmap.size() < bitmapFileHeaderEnd)
        return -1;
    const quint32 important = doubleWordAt(bitmap, importantColoursAt);
    // 236 gives 236; 0 and 256 both give -1.
    return important >= 1 && important <= 255 ? int(important) : -1;
}

// Works on its own copy and checks no range: -1 would be stored as 4294967295, which
// firstAnimatedOf reads as none. A bitmap too short for the field comes back unchanged.
QByteArray withFirstAnimated(QByteArray bitmap, int first)
{
    if (bitmap.size() >= bitmapFileHeaderEnd)
        qToLittleEndian<quint32>(quint32(first), bitmap.data() + importantColoursAt);
    return bitmap;
}

} // namespace core
