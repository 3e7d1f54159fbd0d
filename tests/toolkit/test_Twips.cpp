/*
 * Checks the toolkit's conversions from classic units and colour values, and its name order,
 * mostly through tables of cases. Lengths in twips become pixels at 15 twips each, and colour
 * values become QColor either through a system index or from their three bytes. Name pairs are
 * compared in both directions, and a list of names is sorted again under several locales. That
 * last test changes settings of the whole process, so it puts them back at its end.
 */
#include "toolkit/ClassicOrder.h"
#include "toolkit/SystemColor.h"
#include "toolkit/Twips.h"
#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <clocale>
#include <gtest/gtest.h>

struct TwipsCase {
    int twips;
    int pixels;
};

class TwipsRounding : public ::testing::TestWithParam<TwipsCase> {};

// The nearest pixel is taken, not the lower one: 22 / 15 is 1.47 and gives 1, while 23 / 15 is
// 1.53 and gives 2. Negative values mirror this, so -8 gives -1 and -7 gives 0. As 15 is odd, a
// whole number of twips never falls exactly between two pixels.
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

// Left, top, width and height are rounded one by one: 110 twips are 7.33 pixels and give 7, and
// the width of 1215 gives 81 wherever the rectangle starts.
TEST(TwipsRect, ConvertsEachValue)
{
    EXPECT_EQ(toolkit::twipsRect(110, 120, 1215, 255), QRect(7, 8, 81, 17));
    EXPECT_EQ(toolkit::twipsRect(2400, 840, 1455, 375), QRect(160, 56, 97, 25));
}

// With the top bit set, the low part is an index into the system colours. An index outside the
// scheme, such as 0x99, gives black.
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

// Red is the lowest byte, the reverse of the usual RRGGBB: 0x00123456 has red 0x56, green 0x34 and
// blue 0x12.
TEST(SystemColor, OtherValuesAreBlueGreenRed)
{
    EXPECT_EQ(toolkit::vbColor(0x000000FF), QColor(255, 0, 0));
    EXPECT_EQ(toolkit::vbColor(0x00C00000), QColor(0, 0, 192));
    EXPECT_EQ(toolkit::vbColor(0x00008000), QColor(0, 128, 0));
    EXPECT_EQ(toolkit::vbColor(0x00123456), QColor(0x56, 0x34, 0x12));
}

struct OrderCase {
    const char *left;
    const char *right;
    int sign;
};

class ClassicOrderCases : public ::testing::TestWithParam<OrderCase> {};

TEST_P(ClassicOrderCases, ComparesWithoutCaseFirstThenExactly)
{
    const OrderCase c = GetParam();
    const int result = toolkit::classicCompare(QString::fromUtf8(c.left), QString::fromUtf8(c.right));
    // Only the sign is compared, as a comparison may return any size of number.
    EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.left << " vs " << c.right;
    const int reverse = toolkit::classicCompare(QString::fromUtf8(c.right), QString::fromUtf8(c.left));
    // Swapping the names must turn the sign round, or sorting with this order would be unreliable;
    // 0 stays 0.
    EXPECT_EQ((reverse > 0) - (reverse < 0), -c.sign);
}

INSTANTIATE_TEST_SUITE_P(Pairs, ClassicOrderCases,
                         ::testing::Values(OrderCase{"alpha", "alpha", 0},
                                           OrderCase{"Alpha", "alpha", -1},  // exact second
                                           OrderCase{"alpha", "Beta", -1},   // case ignored first
                                           OrderCase{"ALPHA", "alphb", -1},
                                           OrderCase{"Zeta", "alpha", 1},
                                           OrderCase{"set", "set.sls", -1},
                                           OrderCase{"Logo 10", "Logo 9", -1},
                                           OrderCase{"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", 1},
                                           OrderCase{"_x", "ax", -1}));

TEST(ClassicOrder, DoesNotFollowTheLocale)
{
    // Collation would put "Čapek" among the c's (and Czech "ch" after "h"); Turkish would
    // fold "I" to a dotless i. The classic order is the same on every host.
    const QStringList names{QStringLiteral("\u010Capek"), QStringLiteral("cesta"),
                            QStringLiteral("Chata"), QStringLiteral("b"), QStringLiteral("Z"),
                            QStringLiteral("INFO"), QStringLiteral("info"), QStringLiteral("ia")};
    const QStringList expected{QStringLiteral("b"), QStringLiteral("cesta"), QStringLiteral("Chata"),
                               QStringLiteral("ia"), QStringLiteral("INFO"), QStringLiteral("info"),
                               QStringLiteral("Z"), QStringLiteral("\u010Capek")};
    auto sorted = [&] {
        QStringList copy = names;
        std::stable_sort(copy.begin(), copy.end(), toolkit::classicLess);
        return copy;
    };
    // Copied into a string at once, because later setlocale calls may overwrite the buffer that
    // the pointer refers to.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    for (const char *locale : {"C", "cs_CZ.UTF-8", "tr_TR.UTF-8", "de_DE.UTF-8", "C.UTF-8"}) {
        // Where a locale is not installed, this returns null and leaves the C locale as it was;
        // Qt's default below still changes.
        std::setlocale(LC_ALL, locale);
        // QLocale gets the part before the dot, so "cs_CZ.UTF-8" becomes "cs_CZ".
        QLocale::setDefault(QLocale(QString::fromLatin1(locale).section(QLatin1Char('.'), 0, 0)));
        EXPECT_EQ(sorted(), expected) << locale;
    }
    std::setlocale(LC_ALL, saved.c_str());
    QLocale::setDefault(QLocale::c());
}
