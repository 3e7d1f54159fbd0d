#include "logotool/LogoPicture.h"
#include "logotool/PaletteCycle.h"
#include "platform/pictures/BitmapWriter.h"

#include <QImage>
#include <gtest/gtest.h>

using logotool::cycledPalette;
using logotool::firstAnimatedEntry;
using logotool::Palette;

namespace {

// Entry i holds colour i, so a frame reads as the list of entries each one shows.
Palette numberedPalette()
{
    Palette palette{};
    for (int i = 0; i < 256; ++i)
        palette[i] = quint32(i);
    return palette;
}

std::vector<quint32> tail(const Palette &palette, int from)
{
    return std::vector<quint32>(palette.begin() + from, palette.end());
}

} // namespace

TEST(FirstAnimatedEntry, ZeroAndValuesPastThePaletteAnimateNothing)
{
    struct Case {
        quint32 field;
        int first;
    };
    for (const Case &c : {Case{0, -1}, Case{1, 1}, Case{236, 236}, Case{255, 255}, Case{256, -1},
                          Case{0xffffffffu, -1}}) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(firstAnimatedEntry(c.field), c.first);
    }
}

// Four cycling entries, 252 to 255: every entry takes the colour of the one above it and
// 255 the old colour of 252; after four frames the palette is back.
TEST(CycledPalette, FramesOfFourEntries)
{
    const Palette palette = numberedPalette();
    const std::vector<std::vector<quint32>> frames{
        {252, 253, 254, 255}, {253, 254, 255, 252}, {254, 255, 252, 253},
        {255, 252, 253, 254}, {252, 253, 254, 255}, {253, 254, 255, 252},
    };
    for (size_t k = 0; k < frames.size(); ++k) {
        SCOPED_TRACE(k);
        const Palette shown = cycledPalette(palette, 252, qint64(k));
        EXPECT_EQ(tail(shown, 252), frames[k]);
        for (int i = 0; i < 252; ++i)
            ASSERT_EQ(shown[i], quint32(i)) << "entry " << i << " is not animated";
    }
}

TEST(CycledPalette, OneFrameIsOneStepOfTheRule)
{
    const Palette palette = numberedPalette();
    const Palette previous = cycledPalette(palette, 236, 40);
    const Palette next = cycledPalette(palette, 236, 41);
    for (int i = 236; i < 255; ++i)
        EXPECT_EQ(next[i], previous[i + 1]) << i;
    EXPECT_EQ(next[255], previous[236]);
    // Negative frames step back: the viewer's left arrow.
    EXPECT_EQ(cycledPalette(palette, 236, -1), cycledPalette(palette, 236, 19));
}

TEST(CycledPalette, NoRangeAndTheBorderNeverMove)
{
    const Palette palette = numberedPalette();
    EXPECT_EQ(cycledPalette(palette, -1, 7), palette);
    EXPECT_EQ(cycledPalette(palette, 0, 7), palette) << "entry 0 is the border";
    EXPECT_EQ(cycledPalette(palette, 255, 7), palette) << "a range of one entry";
    const Palette all = cycledPalette(palette, 1, 1);
    EXPECT_EQ(all[0], 0u);
    EXPECT_EQ(all[1], 2u);
    EXPECT_EQ(all[255], 1u);
}

// A known 4 x 2 bitmap file of entries 0, 1 and the animated 253 to 255 (its
// important-colours field says 253): frame k shows each pixel in the colour its entry
// holds after k steps.
TEST(FrameImage, PixelsOfFrameK)
{
    platform::IndexedBitmap bitmap(4, 2);
    const uchar rows[2][4] = {{0, 1, 253, 254}, {255, 253, 1, 0}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            bitmap.set(x, y, rows[y][x]);
    bitmap.palette[0] = 0x000000;
    bitmap.palette[1] = 0xffffff;
    bitmap.palette[253] = 0xff0000;
    bitmap.palette[254] = 0x00ff00;
    bitmap.palette[255] = 0x0000ff;
    const std::optional<logotool::LogoPicture> picture =
        logotool::logoPicture(platform::writeBitmap(bitmap, 253));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->firstAnimated, 253);

    const quint32 r = 0xff0000, g = 0x00ff00, b = 0x0000ff, k = 0x000000, w = 0xffffff;
    const std::vector<std::array<quint32, 8>> expected{
        {k, w, r, g, b, r, w, k},
        {k, w, g, b, r, g, w, k},
        {k, w, b, r, g, b, w, k},
        {k, w, r, g, b, r, w, k},
    };
    for (size_t frame = 0; frame < expected.size(); ++frame) {
        SCOPED_TRACE(frame);
        const QImage image = logotool::frameImage(*picture, qint64(frame));
        ASSERT_EQ(image.size(), QSize(4, 2));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(image.pixel(x, y) & 0xffffffu, expected[frame][size_t(y * 4 + x)])
                    << "pixel " << x << "," << y;
    }
}
