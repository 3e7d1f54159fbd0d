/*
 * Checks the conversions between Windows-1252 bytes and QString text from both sides. A table of
 * single bytes pins the characters and runs each through decoding, encoding and the fit check; a
 * loop over all 256 bytes then shows that the mapping is one-to-one. A second table holds text the
 * code page cannot carry, where encoding must put a question mark and the fit check must say no.
 */
#include "platform/vocabulary/Windows1252.h"
#include <QSet>
#include <gtest/gtest.h>

using platform::fitsWindows1252;
using platform::fromWindows1252;
using platform::toWindows1252;

struct CodePointCase {
    unsigned char byte;
    char16_t unit;
};

class Windows1252Table : public ::testing::TestWithParam<CodePointCase> {};

TEST_P(Windows1252Table, DecodesAndEncodesTheSameCharacter)
{
    // The count-and-character constructor keeps byte 0x00 as real one-byte data; built from a C
    // string it would end up empty and the first case would test nothing.
    const QByteArray byte(1, char(GetParam().byte));
    const QString text(QChar(GetParam().unit));
    EXPECT_EQ(fromWindows1252(byte), text);
    EXPECT_EQ(toWindows1252(text), byte);
    EXPECT_TRUE(fitsWindows1252(text));
}

INSTANTIATE_TEST_SUITE_P(Bytes, Windows1252Table, ::testing::Values(
    CodePointCase{0x00, 0x0000},
    CodePointCase{'A', u'A'},
    CodePointCase{0x7F, 0x007F},
    CodePointCase{0x80, 0x20AC},  // euro sign
    CodePointCase{0x82, 0x201A},
    CodePointCase{0x83, 0x0192},
    CodePointCase{0x88, 0x02C6},
    CodePointCase{0x8A, 0x0160},
    CodePointCase{0x8C, 0x0152},
    CodePointCase{0x8E, 0x017D},
    CodePointCase{0x91, 0x2018},  // the typographic quotes Windows editors put in names
    CodePointCase{0x92, 0x2019},
    CodePointCase{0x93, 0x201C},
    CodePointCase{0x94, 0x201D},
    CodePointCase{0x96, 0x2013},
    CodePointCase{0x97, 0x2014},
    CodePointCase{0x98, 0x02DC},
    CodePointCase{0x99, 0x2122},
    CodePointCase{0x9C, 0x0153},
    CodePointCase{0x9F, 0x0178},
    // The five bytes the code page leaves undefined are the C1 controls of that number.
    CodePointCase{0x81, 0x0081},
    CodePointCase{0x8D, 0x008D},
    CodePointCase{0x8F, 0x008F},
    CodePointCase{0x90, 0x0090},
    CodePointCase{0x9D, 0x009D},
    CodePointCase{0xA0, 0x00A0},
    CodePointCase{0xC9, 0x00C9},
    CodePointCase{0xE9, 0x00E9},
    CodePointCase{0xFF, 0x00FF}));

TEST(Windows1252, EveryByteSurvivesARoundTripAsItsOwnCharacter)
{
    QByteArray all;
    for (int byte = 0; byte < 256; ++byte)
        all.append(char(byte));
    const QString text = fromWindows1252(all);
    // Stop here on a wrong length, since the comparisons below mean little unless the 256 bytes
    // gave 256 UTF-16 units.
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(toWindows1252(text), all);
    EXPECT_TRUE(fitsWindows1252(text));
    // No two bytes decode to the same character.
    QSet<QChar> seen(text.begin(), text.end());
    EXPECT_EQ(seen.size(), 256);
}

struct UnmappableCase {
    // Becomes the end of the test's name through the lambda below, so it has to be unique and made
    // of letters, digits or underscores.
    const char *name;
    QString text;
    QByteArray bytes;
};

class Windows1252Unmappable : public ::testing::TestWithParam<UnmappableCase> {};

TEST_P(Windows1252Unmappable, BecomesAQuestionMarkPerCharacter)
{
    // A surrogate pair counts as one character: the text beyond the basic plane has four UTF-16
    // units, a, two surrogates and z, yet encodes to the three bytes a?z.
    EXPECT_EQ(toWindows1252(GetParam().text), GetParam().bytes);
    EXPECT_FALSE(fitsWindows1252(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Texts, Windows1252Unmappable, ::testing::Values(
    UnmappableCase{"LatinExtended", QStringLiteral("A\u0100B"), "A?B"},
    // C1 controls the code page puts printable characters on are not in it.
    UnmappableCase{"C1Control", QString(QChar(0x0080)) + QChar(0x009F), "??"},
    UnmappableCase{"Cyrillic", QStringLiteral("\u0416x"), "?x"},
    UnmappableCase{"BeyondTheBasicPlane", QString::fromUtf8("a\xF0\x9F\x98\x80z"), "a?z"},
    UnmappableCase{"LoneSurrogate", QString(QChar(0xD800)) + QLatin1Char('z'), "?z"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Windows1252, EmptyTextIsEmpty)
{
    EXPECT_TRUE(fromWindows1252({}).isEmpty());
    EXPECT_TRUE(toWindows1252({}).isEmpty());
    EXPECT_TRUE(fitsWindows1252({}));
}
