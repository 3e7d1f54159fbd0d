/*
 * Checks the icon file at two levels and then against the launcher's picture. The first test reads
 * the raw bytes through bytesOf and littleEndian, following each directory entry to its image
 * header. The second decodes the same file with Qt and looks at transparency and colour counts,
 * and the third compares the decoded 32-pixel image with the PNG. The tests share only the two
 * paths, so they can run in any order.
 */
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <gtest/gtest.h>

// The program's icon as the tree keeps it: what the windows, the shortcuts and the drag
// show.
namespace {

const QString iconFile = QStringLiteral(BOOTCUR_SOURCE_DIR "/data/bootcur.ico");
const QString launcherPicture = QStringLiteral(BOOTCUR_SOURCE_DIR "/data/bootcur.png");

// Starts at the highest byte and shifts it up: 28 01 in hex gives 0x01, then 0x0128, which is 296.
// The width may be at most 4, and the caller makes sure the bytes exist.
quint32 littleEndian(const QByteArray &bytes, qsizetype offset, int width)
{
    quint32 value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = value << 8 | quint8(bytes.at(offset + i));
    return value;
}

// A file that can't be opened gives no bytes, which the size check in the first test turns into a
// failure.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(ProgramIcon, HoldsA32And16PixelImageOf16Colours)
{
    const QByteArray bytes = bytesOf(iconFile);
    // A 6-byte header and two 16-byte entries make 38 bytes, the least that the directory reads
    // below need.
    ASSERT_GE(bytes.size(), 6 + 2 * 16);
    EXPECT_EQ(littleEndian(bytes, 0, 2), 0u);
    EXPECT_EQ(littleEndian(bytes, 2, 2), 1u); // an icon, not a cursor
    ASSERT_EQ(littleEndian(bytes, 4, 2), 2u);

    const int sizes[] = {32, 16};
    for (int i = 0; i < 2; ++i) {
        const qsizetype entry = 6 + 16 * i;
        const int size = sizes[i];
        EXPECT_EQ(quint8(bytes.at(entry)), size);
        EXPECT_EQ(quint8(bytes.at(entry + 1)), size);
        EXPECT_EQ(quint8(bytes.at(entry + 2)), 16);
        EXPECT_EQ(littleEndian(bytes, entry + 6, 2), 4u);
        // The expected length is 40 + 64 + 512 + 128 = 744 bytes for 32 pixels and 40 + 64 + 128 +
        // 64 = 296 for 16.
        const quint32 length = littleEndian(bytes, entry + 8, 4);
        const quint32 offset = littleEndian(bytes, entry + 12, 4);
        ASSERT_LE(qsizetype(offset) + length, bytes.size());
        // Header, 16 colours, 4-bit rows and the 1-bit mask, rows padded to four bytes.
        EXPECT_EQ(length, 40 + 16 * 4 + quint32(size * size / 2) + quint32((size + 31) / 32 * 4 * size));
        EXPECT_EQ(littleEndian(bytes, offset + 4, 4), quint32(size));
        // The header's height counts the colour rows and the mask rows together, so it is 64 for
        // the large image.
        EXPECT_EQ(littleEndian(bytes, offset + 8, 4), quint32(2 * size));
        EXPECT_EQ(littleEndian(bytes, offset + 14, 2), 4u);
    }
}

TEST(ProgramIcon, QtReadsBothImagesWithTransparentCorners)
{
    QImageReader reader(iconFile, "ico");
    ASSERT_EQ(reader.imageCount(), 2);
    QSet<int> sizes;
    for (int i = 0; i < reader.imageCount(); ++i) {
        ASSERT_TRUE(reader.jumpToImage(i));
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
        sizes.insert(image.width());
        EXPECT_EQ(image.width(), image.height());
        EXPECT_EQ(qAlpha(image.pixel(image.width() - 1, 0)), 0) << "top-right corner of " << image.width();
        EXPECT_EQ(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 255);
        // Only opaque pixels count, since a transparent one may carry a colour nobody sees.
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) == 255)
                    colours.insert(image.pixel(x, y));
        EXPECT_LE(colours.size(), 16);
        EXPECT_GE(colours.size(), 4);
    }
    EXPECT_EQ(sizes, (QSet<int>{32, 16}));
}

// The launcher's picture is the large icon, pixel for pixel.
TEST(ProgramIcon, LauncherPictureIsTheLargeIcon)
{
    QImageReader reader(iconFile, "ico");
    QImage large;
    // Stops at the first image 32 pixels wide. If there is none, the size check below fails before
    // any pixel is compared.
    for (int i = 0; i < reader.imageCount() && large.width() != 32; ++i) {
        reader.jumpToImage(i);
        large = reader.read();
    }
    const QImage picture(launcherPicture);
    ASSERT_EQ(picture.size(), QSize(32, 32));
    ASSERT_EQ(large.size(), QSize(32, 32));
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const QRgb a = picture.pixel(x, y);
            const QRgb b = large.pixel(x, y);
            ASSERT_EQ(qAlpha(a), qAlpha(b)) << x << "," << y;
            // Under a transparent pixel the two files may store different colours, so there only
            // the alpha has to agree.
            if (qAlpha(a) == 255) {
                ASSERT_EQ(a, b) << x << "," << y;
            }
        }
    }
}

} // namespace
