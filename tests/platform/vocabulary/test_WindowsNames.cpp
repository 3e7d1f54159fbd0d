/*
 * Checks which strings pass as Windows file names and which pass as search patterns, running both
 * predicates on every table row and then probing the length limit separately.
 */
#include "platform/vocabulary/WindowsNames.h"

#include <gtest/gtest.h>

using platform::isWindowsName;
using platform::isWindowsPattern;

namespace {

// The two answers differ only for wildcards: *.bmp is no name but a pattern, and *. is accepted as
// one although a final dot spoils a name.
struct NameCase {
    const char16_t *name;
    bool validName;
    bool validPattern;
};

class Names : public ::testing::TestWithParam<NameCase> {};

TEST_P(Names, AreThoseWindows95CanCreate)
{
    // Without a length, fromUtf16 reads up to the terminating zero, so a row cannot hold a NUL
    // character.
    const QString name = QString::fromUtf16(GetParam().name);
    EXPECT_EQ(isWindowsName(name), GetParam().validName) << name.toStdString();
    EXPECT_EQ(isWindowsPattern(name), GetParam().validPattern) << name.toStdString();
}

// The device rows mark the edges of the reserved words. Case and whatever follows the first dot do
// not matter, so Nul.tar.gz fails; COM10 and CONSOLE pass because the part before the dot has to
// match whole, and COM0 because zero is not a reserved digit.
INSTANTIATE_TEST_SUITE_P(Cases, Names, ::testing::Values(
    NameCase{u"LOGO.SYS", true, true},
    NameCase{u"Win95 default", true, true},
    NameCase{u" leading blank", true, true},
    NameCase{u"a;b,c=d[1]+e.bmp", true, true},
    NameCase{u"Caf\u00e9 \u20ac.bmp", true, true}, // in Windows-1252
    NameCase{u"\u0109.bmp", false, false},          // outside it
    NameCase{u"trailing.", false, false},
    NameCase{u"trailing ", false, false},
    NameCase{u"a<b", false, false},
    NameCase{u"a>b", false, false},
    NameCase{u"a:b", false, false},
    NameCase{u"a\"b", false, false},
    NameCase{u"a|b", false, false},
    NameCase{u"a\\b", false, false},
    NameCase{u"a/b", false, false},
    NameCase{u"tab\there", false, false},
    NameCase{u"*.bmp", false, true},
    NameCase{u"LOGO?.SYS", false, true},
    NameCase{u"*.", false, true},
    NameCase{u"CON", false, false},
    NameCase{u"con.txt", false, false},
    NameCase{u"Nul.tar.gz", false, false},
    NameCase{u"AUX", false, false},
    NameCase{u"prn.bmp", false, false},
    NameCase{u"COM1", false, false},
    NameCase{u"lpt9.log", false, false},
    NameCase{u"COM0", true, true},
    NameCase{u"COM10", true, true},
    NameCase{u"CONSOLE", true, true},
    NameCase{u"CON_", true, true},
    NameCase{u".", false, false},
    NameCase{u"..", false, false},
    NameCase{u"", false, false}));

TEST(Names, AreAtMost255Characters)
{
    EXPECT_TRUE(isWindowsName(QString(255, QLatin1Char('a'))));
    EXPECT_FALSE(isWindowsName(QString(256, QLatin1Char('a'))));
}

} // namespace
