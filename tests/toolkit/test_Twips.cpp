#include "toolkit/SystemColor.h"
#include "toolkit/Twips.h"
#include <gtest/gtest.h>

struct TwipsCase {
    int twips;
    int pixels;
};

class TwipsRounding : public ::testing::TestWithParam<TwipsCase> {};

TEST_P(TwipsRounding, RoundsToTheNearestPixel)
{
    EXPECT_EQ(toolkit::twipsToPixels(GetParam().twips), GetParam().pixels);
}

INSTANTIATE_TEST_SUITE_P(Places, TwipsRounding,
                         ::testing::Values(TwipsCase{0, 0}, TwipsCase{7, 0}, TwipsCase{8, 1},
                                           TwipsCase{15, 1}, TwipsCase{22, 1}, TwipsCase{23, 2},
                                           // the About window's grooves, on two rows
                                           TwipsCase{840, 56}, TwipsCase{848, 57},
                                           TwipsCase{2280, 152}, TwipsCase{2288, 153},
                                           TwipsCase{241 * 15 + 60, 245}, TwipsCase{-8, -1},
                                           TwipsCase{-7, 0}));

TEST(TwipsRect, ConvertsEachValue)
{
    EXPECT_EQ(toolkit::twipsRect(110, 120, 1215, 255), QRect(7, 8, 81, 17));
    EXPECT_EQ(toolkit::twipsRect(2400, 840, 1455, 375), QRect(160, 56, 97, 25));
}

TEST(SystemColor, SystemValuesGiveTheStandardScheme)
{
    EXPECT_EQ(toolkit::vbColor(0x8000000D), QColor(0, 0, 128));      // highlight
    EXPECT_EQ(toolkit::vbColor(0x8000000F), QColor(192, 192, 192));  // button face
    EXPECT_EQ(toolkit::vbColor(0x80000012), QColor(0, 0, 0));        // button text
    EXPECT_EQ(toolkit::vbColor(0x80000005), QColor(255, 255, 255));  // window
    EXPECT_EQ(toolkit::vbColor(0x80000008), QColor(0, 0, 0));        // window text
    EXPECT_EQ(toolkit::vbColor(0x80000010), QColor(128, 128, 128));  // button shadow
    EXPECT_EQ(toolkit::vbColor(0x80000014), QColor(255, 255, 255));  // button highlight
    EXPECT_EQ(toolkit::vbColor(0x80000099), QColor(0, 0, 0));        // no such index
}

TEST(SystemColor, OtherValuesAreBlueGreenRed)
{
    EXPECT_EQ(toolkit::vbColor(0x000000FF), QColor(255, 0, 0));
    EXPECT_EQ(toolkit::vbColor(0x00C00000), QColor(0, 0, 192));
    EXPECT_EQ(toolkit::vbColor(0x00008000), QColor(0, 128, 0));
    EXPECT_EQ(toolkit::vbColor(0x00123456), QColor(0x56, 0x34, 0x12));
}
