/*
 * Checks the files that writeBitmap makes from an IndexedBitmap. A generated picture goes through
 * the writer; its header fields are then read at fixed offsets, and Qt's BMP reader decodes the
 * same bytes as an independent check of the colours. Small hand-filled bitmaps pin down row order,
 * padding and palette order byte by byte. The last tests cover pixels that do not fit the size,
 * which give an empty result, and drawing outside the bitmap.
 */
#include "platform/pictures/BitmapWriter.h"

#include <QImage>
#include <gtest/gtest.h>

using platform::IndexedBitmap;
using platform::writeBitmap;

namespace {

// Starts at the highest byte, because the file stores the lowest first: 36 04 00 00 gives 0x436,
// which is 1078. The quint8 cast keeps a byte of 0x80 or more from being sign-extended over the
// others.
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

// Every pixel a different index, every entry a different colour, so a swapped row,
// column or colour channel shows.
IndexedBitmap numbered(int width, int height)
{
    IndexedBitmap bitmap(width, height);
    for (int i = 0; i < 256; ++i)
        bitmap.palette[i] = quint32(i << 16 | (255 - i) << 8 | (i * 7 & 0xff));
    // The index wraps at 256: in the 320-wide picture pixel (0, 1) gets 320 % 256 = 64, so
    // neighbouring rows still differ.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.set(x, y, (unsigned char)((x + y * width) % 256));
    return bitmap;
}

struct Size {
    int width;
    int height;
};

class BitmapSize : public ::testing::TestWithParam<Size> {};

TEST_P(BitmapSize, HeadersDescribeAnEightBitBottomUpBitmapWithAFullPalette)
{
    const Size size = GetParam();
    const QByteArray bytes = writeBitmap(numbered(size.width, size.height), 0);
    // Rounds the width up to a multiple of four: 5 gives 8 / 4 * 4 = 8.
    const quint32 rowSize = quint32(size.width + 3) / 4 * 4;
    const quint32 imageSize = rowSize * quint32(size.height);

    ASSERT_EQ(bytes.size(), 1078 + qsizetype(imageSize));
    EXPECT_EQ(bytes.left(2), QByteArray("BM"));
    EXPECT_EQ(doubleWordAt(bytes, 2), 1078 + imageSize);
    EXPECT_EQ(doubleWordAt(bytes, 6), 0u);
    EXPECT_EQ(doubleWordAt(bytes, 10), 1078u);
    EXPECT_EQ(doubleWordAt(bytes, 14), 40u);
    EXPECT_EQ(qint32(doubleWordAt(bytes, 18)), size.width);
    EXPECT_EQ(qint32(doubleWordAt(bytes, 22)), size.height); // positive: bottom-up
    EXPECT_EQ(wordAt(bytes, 26), 1);
    EXPECT_EQ(wordAt(bytes, 28), 8);
    EXPECT_EQ(doubleWordAt(bytes, 30), 0u); // no compression
    EXPECT_EQ(doubleWordAt(bytes, 34), imageSize);
    EXPECT_EQ(doubleWordAt(bytes, 46), 256u);
}

TEST_P(BitmapSize, QtReadsBackTheColourOfEveryPixel)
{
    const Size size = GetParam();
    const IndexedBitmap bitmap = numbered(size.width, size.height);
    const QImage image = QImage::fromData(writeBitmap(bitmap, 0), "BMP");
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.size(), QSize(size.width, size.height));
    // The mask drops the alpha byte, which the palette entries leave at zero.
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            ASSERT_EQ(image.pixel(x, y) & 0xffffff, bitmap.palette[bitmap.at(x, y)]) << x << "," << y;
}

// Widths that need no row padding and each amount of it.
INSTANTIATE_TEST_SUITE_P(Sizes, BitmapSize,
                         ::testing::Values(Size{320, 400}, Size{1, 1}, Size{5, 3}, Size{6, 2}, Size{7, 4}));

TEST(BitmapWriter, RowsRunFromTheBottomUpEachPaddedToFourBytes)
{
    IndexedBitmap bitmap(3, 2);
    bitmap.set(0, 0, 1);
    bitmap.set(1, 0, 2);
    bitmap.set(2, 0, 3);
    bitmap.set(0, 1, 4);
    bitmap.set(1, 1, 5);
    bitmap.set(2, 1, 6);
    // The length is explicit, as the first padding zero would otherwise end the string.
    EXPECT_EQ(writeBitmap(bitmap, 0).mid(1078), QByteArray("\x04\x05\x06\x00\x01\x02\x03\x00", 8));
}

TEST(BitmapWriter, PaletteEntriesAreBlueGreenRedAndAZeroByte)
{
    IndexedBitmap bitmap(4, 1);
    bitmap.palette[0] = 0x010203;
    bitmap.palette[255] = 0xa0b0c0;
    const QByteArray bytes = writeBitmap(bitmap, 0);
    EXPECT_EQ(bytes.mid(54, 4), QByteArray("\x03\x02\x01\x00", 4));
    EXPECT_EQ(bytes.mid(54 + 255 * 4, 4), QByteArray("\xc0\xb0\xa0\x00", 4));
}

TEST(BitmapWriter, ImportantColoursAreWhatTheCallerSays)
{
    // The last value exceeds 256, so a writer that capped the field would fail.
    for (const quint32 important : {0u, 236u, 256u, 0x12345678u})
        EXPECT_EQ(doubleWordAt(writeBitmap(numbered(8, 8), important), 50), important);
}

TEST(BitmapWriter, PixelsThatDoNotMatchTheSizeGiveNoFile)
{
    IndexedBitmap truncated(4, 4);
    truncated.pixels.chop(1);
    EXPECT_TRUE(writeBitmap(truncated, 0).isEmpty());
    EXPECT_TRUE(writeBitmap(IndexedBitmap(0, 4), 0).isEmpty());
    EXPECT_TRUE(writeBitmap(IndexedBitmap(4, 0), 0).isEmpty());
}

TEST(BitmapWriter, DrawingPastTheEdgesChangesNothing)
{
    IndexedBitmap bitmap(2, 2);
    // In a row-by-row buffer (2, 0) would land on offset 2, which is pixel (0, 1), so checking the
    // offset alone is not enough.
    for (const auto &[x, y] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}, {-5, 9}})
        bitmap.set(x, y, 7);
    EXPECT_EQ(bitmap.pixels, QByteArray(4, '\0'));
}

} // namespace
