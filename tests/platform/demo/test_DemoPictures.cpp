/*
 * Checks, on the bytes and on the decoded image, that the start-up, waiting and shut-down pictures
 * of two sets are 320 by 400 bitmaps of 8 bits per pixel, and that the font they are lettered with
 * draws and measures text consistently. The parameterised tests take a maker function from a table
 * and run the same checks on what it returns; the plain tests compare pictures with each other or
 * search them for words. The search draws the word with PixelFont itself, so it depends on the
 * font behaviour that the last tests pin down.
 */
#include "platform/demo/DemoPictures.h"
#include "platform/demo/DemoSecondSet.h"
#include "platform/demo/PixelFont.h"
#include "platform/pictures/BitmapWriter.h"

#include <QImage>
#include <QSet>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Reads a little-endian number by starting at its highest byte and shifting down to the lowest.
// The bytes 40 01 00 00 (hex) give 0, 0, 1, then 0x140, which is 320. The quint8 cast keeps a byte
// above 0x7f from being sign-extended over the bytes already gathered.
qint32 signedAt(const QByteArray &bytes, int offset, int width)
{
    quint32 value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = value << 8 | quint8(bytes.at(offset + i));
    // Two-byte values are narrowed first, so that 0xffff comes back as -1 and not as 65535.
    if (width == 2)
        return qint16(value);
    return qint32(value);
}

struct Picture {
    const char *name;
    QByteArray (*make)();
    // Both the value expected in the header's important-colours field and, for a start-up picture,
    // the first palette index that is animated. It is 0 where no entry is.
    qint32 importantColours;
};

// GoogleTest finds this by argument lookup and prints the name in messages, where it would
// otherwise dump the raw bytes of the struct.
void PrintTo(const Picture &picture, std::ostream *out) { *out << picture.name; }

class DemoPicture : public ::testing::TestWithParam<Picture> {};

TEST_P(DemoPicture, PassesTheLogoImageTest)
{
    const QByteArray bytes = GetParam().make();
    // 14 bytes of file header, 40 of info header and 256 palette entries of 4 bytes make 1078. A
    // row of 320 one-byte pixels is already a multiple of four, so no padding is added. The
    // assertion also stops the test before the header fields are read from an array that is too
    // short.
    ASSERT_EQ(bytes.size(), 1078 + 320 * 400);
    EXPECT_EQ(signedAt(bytes, 18, 4), 320);
    // A positive height means the rows are stored bottom-up; -400 would decode to the same image
    // size but fails here.
    EXPECT_EQ(signedAt(bytes, 22, 4), 400);
    EXPECT_EQ(signedAt(bytes, 28, 2), 8);
    EXPECT_EQ(signedAt(bytes, 50, 4), GetParam().importantColours);
    const QImage image = QImage::fromData(bytes);
    EXPECT_EQ(image.size(), QSize(320, 400));
}

TEST_P(DemoPicture, IsTheSameBytesEveryTime)
{
    // Two separate calls are compared byte for byte, so a picture may not depend on time,
    // randomness or state left by an earlier call.
    EXPECT_EQ(GetParam().make(), GetParam().make());
}

// Windows fills the screen around the picture with entry 0; the picture's top and bottom
// rows meet that border without a seam.
TEST_P(DemoPicture, TopAndBottomRowsHaveTheBorderColour)
{
    const QImage image = QImage::fromData(GetParam().make());
    ASSERT_FALSE(image.isNull());
    ASSERT_GT(image.colorCount(), 0);
    const QRgb border = image.color(0);
    for (int x = 0; x < image.width(); ++x) {
        ASSERT_EQ(image.pixel(x, 0), border) << "top row, column " << x;
        ASSERT_EQ(image.pixel(x, image.height() - 1), border) << "bottom row, column " << x;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, DemoPicture,
    ::testing::Values(Picture{"StartUp", DemoPictures::startUpPicture, DemoPictures::firstAnimatedIndex},
                      Picture{"Waiting", DemoPictures::waitingPicture, 0},
                      Picture{"ShutDown", DemoPictures::shutDownPicture, 0},
                      Picture{"SecondSetStartUp", DemoSecondSet::startUpPicture, DemoSecondSet::firstAnimatedIndex},
                      Picture{"SecondSetWaiting", DemoSecondSet::waitingPicture, 0},
                      Picture{"SecondSetShutDown", DemoSecondSet::shutDownPicture, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// Windows 95 rotates the entries from the first animated one to 255: every one of them must
// be on the screen, and they must differ, or nothing seems to move.
TEST(DemoPictures, StartUpPicturesShowARampOfEveryAnimatedEntry)
{
    for (const Picture &picture : {Picture{"demo", DemoPictures::startUpPicture, DemoPictures::firstAnimatedIndex},
                                   Picture{"second set", DemoSecondSet::startUpPicture,
                                           DemoSecondSet::firstAnimatedIndex}}) {
        const QImage image = QImage::fromData(picture.make());
        // The pixel indexes read below exist only in a palette image, so any other format ends the
        // test here.
        ASSERT_EQ(image.format(), QImage::Format_Indexed8) << picture.name;
        QSet<int> shown;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelIndex(x, y) >= picture.importantColours)
                    shown.insert(image.pixelIndex(x, y));
        // An index is at most 255, so the set can reach this size only if no animated entry is
        // absent. If the first were 250, the six indexes 250 to 255 would all have to appear.
        EXPECT_EQ(shown.size(), 256 - picture.importantColours) << picture.name;
        QSet<QRgb> colours;
        for (int i = picture.importantColours; i < 256; ++i)
            colours.insert(image.color(i));
        // Half is enough because a ramp that rises and falls again repeats its colours, yet still
        // visibly moves.
        EXPECT_GE(colours.size(), (256 - picture.importantColours) / 2) << picture.name;
    }
}

// The second set is a set of its own: none of its pictures is one of the demo's.
TEST(DemoPictures, SecondSetDiffersFromTheDemosPictures)
{
    const QByteArray demo[] = {DemoPictures::startUpPicture(), DemoPictures::waitingPicture(),
                               DemoPictures::shutDownPicture()};
    for (const QByteArray &picture : {DemoSecondSet::startUpPicture(), DemoSecondSet::waitingPicture(),
                                      DemoSecondSet::shutDownPicture()})
        for (const QByteArray &own : demo)
            EXPECT_NE(picture, own);
}

// Whether the picture shows the text drawn at size in one colour somewhere: every pixel of
// its ink has that colour, and no other pixel of its box has.
bool showsText(const QImage &picture, const QString &text, PixelFont::Size size)
{
    IndexedBitmap pattern(PixelFont::textWidth(text, size), PixelFont::glyphRows * size.cellHeight);
    PixelFont::drawText(pattern, 0, 0, text, size, 1);
    // Finds one inked pixel whose colour in the picture will serve as the reference. Only the
    // first and second cell rows are searched, so the text needs ink in one of them; the second is
    // there for letters that leave the top row blank.
    int firstX = -1;
    for (int x = 0; x < pattern.width && firstX < 0; ++x)
        if (pattern.at(x, 0) != 0 || pattern.at(x, size.cellHeight) != 0)
            firstX = x;
    const int firstY = pattern.at(firstX, 0) != 0 ? 0 : size.cellHeight;
    for (int top = 0; top + pattern.height <= picture.height(); ++top) {
        for (int left = 0; left + pattern.width <= picture.width(); ++left) {
            const int colour = picture.pixelIndex(left + firstX, top + firstY);
            bool same = true;
            // The two comparisons must agree: ink has the reference colour and blank does not.
            // Without the second half, any area of one flat colour would match any word.
            for (int y = 0; y < pattern.height && same; ++y)
                for (int x = 0; x < pattern.width && same; ++x)
                    same = (picture.pixelIndex(left + x, top + y) == colour) == (pattern.at(x, y) != 0);
            if (same)
                return true;
        }
    }
    return false;
}

// The pictures carry our name and no other maker's wordmark, at any size they use.
TEST(DemoPictures, ShowOurNameAndNoOtherMakers)
{
    const QImage startUp = QImage::fromData(DemoPictures::startUpPicture());
    const QImage waiting = QImage::fromData(DemoPictures::waitingPicture());
    const QImage shutDown = QImage::fromData(DemoPictures::shutDownPicture());
    EXPECT_TRUE(showsText(startUp, QStringLiteral("curator"), {3, 6}));
    EXPECT_TRUE(showsText(waiting, QStringLiteral("curator"), {3, 6}));
    EXPECT_TRUE(showsText(shutDown, QStringLiteral("Bootcurator"), {1, 2}));
    const QImage secondStartUp = QImage::fromData(DemoSecondSet::startUpPicture());
    const QImage secondWaiting = QImage::fromData(DemoSecondSet::waitingPicture());
    const QImage secondShutDown = QImage::fromData(DemoSecondSet::shutDownPicture());
    EXPECT_TRUE(showsText(secondStartUp, QStringLiteral("Bootcurator"), {1, 2}));
    for (const QImage *picture : {&startUp, &waiting, &shutDown, &secondStartUp, &secondWaiting, &secondShutDown}) {
        // Each size is a cell's width and height in pixels, and the search matches exact sizes
        // only. A size newly used by a picture has to be added here, or words drawn at it go
        // unnoticed.
        for (const PixelFont::Size size : {PixelFont::Size{1, 2}, PixelFont::Size{2, 3},
                                           PixelFont::Size{2, 4}, PixelFont::Size{3, 6}}) {
            for (const char *name : {"Windows", "Microsoft"})
                EXPECT_FALSE(showsText(*picture, QString::fromLatin1(name), size))
                    << name << " at " << size.cellWidth << "x" << size.cellHeight;
        }
    }
}

// Where a text's ink lies: the smallest rectangle around every pixel drawn.
QRect inkOf(const IndexedBitmap &bitmap)
{
    // A null rectangle united with another gives that other one, so the first inked pixel sets the
    // start. A blank bitmap leaves it null, which callers see as empty.
    QRect ink;
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x)
            if (bitmap.at(x, y) != 0)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// The extra 20 pixels leave a margin of 10 on each side at the default position, so ink that
// strays outside the measured box lands in the bitmap and can be detected.
IndexedBitmap drawn(const QString &text, PixelFont::Size size, int left = 10, int top = 10)
{
    IndexedBitmap bitmap(PixelFont::textWidth(text, size) + 20, PixelFont::glyphRows * size.cellHeight + 20);
    PixelFont::drawText(bitmap, left, top, text, size, 1);
    return bitmap;
}

TEST(PixelFont, EveryPrintableCharacterHasAGlyphDrawnInsideItsMeasuredBox)
{
    for (const PixelFont::Size size : {PixelFont::Size{1, 1}, PixelFont::Size{2, 3}}) {
        for (char16_t code = 0x21; code < 0x7f; ++code) {
            const QString text(QChar{code});
            // This has to come first: a character without a glyph is drawn as a question mark,
            // which would pass both ink checks below. Space is left out of the loop because it has
            // no ink.
            ASSERT_TRUE(PixelFont::hasGlyph(QChar(code))) << char(code);
            const QRect box(10, 10, PixelFont::textWidth(text, size), PixelFont::glyphRows * size.cellHeight);
            const QRect ink = inkOf(drawn(text, size));
            EXPECT_FALSE(ink.isEmpty()) << char(code) << " draws nothing";
            EXPECT_TRUE(box.contains(ink)) << char(code) << " at " << size.cellWidth << "x" << size.cellHeight;
        }
    }
    EXPECT_TRUE(PixelFont::hasGlyph(QLatin1Char(' ')));
}

TEST(PixelFont, GlyphsStandOneCellApart)
{
    const PixelFont::Size size{3, 2};
    for (const auto &[first, second] : {std::pair{"W", "i"}, {"Windows", " 95"}, {"It's", "now"}}) {
        const QString a = QString::fromLatin1(first);
        const QString b = QString::fromLatin1(second);
        // The gap belongs between characters and is not counted after the last one, so joining two
        // texts adds exactly one cell, 3 pixels here.
        EXPECT_EQ(PixelFont::textWidth(a + b, size),
                  PixelFont::textWidth(a, size) + size.cellWidth + PixelFont::textWidth(b, size));
    }
    EXPECT_EQ(PixelFont::textWidth(QString(), size), 0);
}

TEST(PixelFont, EachCellBecomesABlockOfTheGivenSize)
{
    // T: a full top row five cells wide, then the middle column down to the base line.
    const IndexedBitmap bitmap = drawn(QStringLiteral("T"), {2, 3}, 0, 0);
    // Five cells of 2 pixels make 10 across, and seven cells of 3 pixels make 21 down.
    EXPECT_EQ(inkOf(bitmap), QRect(0, 0, 10, 21));
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 3; ++y)
            EXPECT_EQ(bitmap.at(x, y), 1) << x << "," << y;
    // The stem is cell 2 of 0 to 4, which covers columns 4 and 5. Columns 3 and 6 beside it must
    // stay blank, so the block is neither widened nor shifted.
    for (int y = 3; y < 21; ++y) {
        EXPECT_EQ(bitmap.at(3, y), 0);
        EXPECT_EQ(bitmap.at(4, y), 1);
        EXPECT_EQ(bitmap.at(5, y), 1);
        EXPECT_EQ(bitmap.at(6, y), 0);
    }
}

TEST(PixelFont, CharacterWithoutAGlyphIsDrawnAsAQuestionMark)
{
    EXPECT_FALSE(PixelFont::hasGlyph(QChar(0xe9)));
    EXPECT_EQ(drawn(QString(QChar(0xe9)), {1, 1}).pixels, drawn(QStringLiteral("?"), {1, 1}).pixels);
}

} // namespace
