/*
 * Checks the 8.3 aliases of long file names at two levels. The parameterized cases give
 * shortNamesOf a folder's sorted list of names and compare the aliases by position, with no files
 * involved. The ShortPaths tests build real folders, open the machine, and ask GetShortPathNameA
 * for whole paths, which must lead back to the same host files. Numbering depends on the order of
 * the names in a folder, so both levels rely on sorted input.
 */
#include "platform/files/FileServices.h"
#include "platform/machine/Machine.h"
#include "platform/programs/SystemInfo.h"
#include "platform/vocabulary/ShortNames.h"
#include "tests/support/TestMachine.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

struct AliasCase {
    const char *name;
    QStringList names; // in the folder's sorted order
    QStringList aliases;
};

class Aliases : public ::testing::TestWithParam<AliasCase> {};

TEST_P(Aliases, FollowTheWindows95Rules)
{
    EXPECT_EQ(shortNamesOf(GetParam().names).join(" | ").toStdString(), GetParam().aliases.join(" | ").toStdString());
}

// An alias with a number still has at most eight characters before the dot: six letters and ~1 up
// to nine, then five letters and ~10. The last dot starts the extension, so archive.tar.gz gives
// ARCHIV~1.GZ. A name that fits already holds its alias against the others: LOGOSE~1 stays, and
// "Logo set one" moves on to ~2.
INSTANTIATE_TEST_SUITE_P(Names, Aliases, ::testing::Values(
    AliasCase{"FitsAlready", {"LOGO.SYS"}, {"LOGO.SYS"}},
    AliasCase{"FitsInLowerCase", {"logow.sys"}, {"LOGOW.SYS"}},
    AliasCase{"FitsWithoutExtension", {"Bootcur"}, {"BOOTCUR"}},
    AliasCase{"Long", {"Program Files"}, {"PROGRA~1"}},
    AliasCase{"BlanksDropped", {"My Logos.bmp"}, {"MYLOGO~1.BMP"}},
    AliasCase{"ShortButWithABlank", {"a b.txt"}, {"AB~1.TXT"}},
    AliasCase{"ExtensionCutToThree", {"page.html"}, {"PAGE~1.HTM"}},
    AliasCase{"ExtraDotsDropped", {"archive.tar.gz"}, {"ARCHIV~1.GZ"}},
    AliasCase{"LeadingDot", {".profile"}, {"PROFIL~1"}},
    AliasCase{"ForbiddenCharactersDropped", {"a+b=c[1].bmp"}, {"ABC1~1.BMP"}},
    AliasCase{"CollisionsNumberedInSortedOrder", {"Logo set one", "Logo set two"}, {"LOGOSE~1", "LOGOSE~2"}},
    AliasCase{"AFittingNameKeepsItsAlias", {"LOGOSE~1", "Logo set one"}, {"LOGOSE~1", "LOGOSE~2"}},
    AliasCase{"TwoSpellingsOfOneShortName", {"README.TXT", "readme.txt"}, {"README.TXT", "README~1.TXT"}},
    AliasCase{"TenAndMoreTakeAShorterBase",
              {"Picture 01", "Picture 02", "Picture 03", "Picture 04", "Picture 05", "Picture 06",
               "Picture 07", "Picture 08", "Picture 09", "Picture 10", "Picture 11"},
              {"PICTUR~1", "PICTUR~2", "PICTUR~3", "PICTUR~4", "PICTUR~5", "PICTUR~6", "PICTUR~7",
               "PICTUR~8", "PICTUR~9", "PICTU~10", "PICTU~11"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Aliases, KeptAliasesWin)
{
    // The second list holds aliases already given, by position, with an empty string for none.
    // LONGNA~2 stays, and the other name takes the lowest free number, 1.
    EXPECT_EQ(shortNamesOf({"Long Name One", "Long Name Two"}, {"LONGNA~2", ""}),
              QStringList({"LONGNA~2", "LONGNA~1"}));
}

class ShortPaths : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set and Sex share their first six letters and sort in this order, so they become
        // LONGNA~1 and LONGNA~2.
        machine.writeFile("C/Bootcur/Long Name Set/LOGO.SYS", "BM");
        machine.writeFile("C/Bootcur/Long Name Sex/LOGO.SYS", "BM");
        machine.writeFile("C/Program Files/My Editor/editor.exe", "MZ");
        ASSERT_TRUE(machine.open());
    }

    TestMachine machine;
};

TEST_F(ShortPaths, EachComponentItsAliasAndBackAgain)
{
    QString buffer(255, QChar(0));
    const unsigned length = GetShortPathNameA("c:\\bootcur\\long name sex\\logo.sys", buffer, 250);
    const QString shortPath = buffer.left(buffer.indexOf(QChar(0)));
    EXPECT_EQ(shortPath, "C:\\BOOTCUR\\LONGNA~2\\LOGO.SYS");
    // On success the result is the length without the closing NUL.
    EXPECT_EQ(length, unsigned(shortPath.size()));
    // The resolver takes the aliases back to the same files.
    EXPECT_EQ(hostPathOf(shortPath), hostPathOf("C:\\Bootcur\\Long Name Sex\\LOGO.SYS"));

    // Cleared so that nothing of the first path can pass for part of the second. The backslash at
    // the end must be kept.
    buffer.fill(QChar(0));
    GetShortPathNameA("C:\\Program Files\\My Editor\\", buffer, 250);
    EXPECT_EQ(buffer.left(buffer.indexOf(QChar(0))), "C:\\PROGRA~1\\MYEDIT~1\\");
}

TEST_F(ShortPaths, MissingPathOrSmallBuffer)
{
    // Filled with a mark that is in none of the paths, so any write shows.
    QString buffer(64, QLatin1Char('#'));
    EXPECT_EQ(GetShortPathNameA("C:\\Bootcur\\Long Name Set\\MISSING.SYS", buffer, 64), 0u);
    EXPECT_EQ(GetShortPathNameA("C:\\Nowhere\\LOGO.SYS", buffer, 64), 0u);
    EXPECT_EQ(GetShortPathNameA("", buffer, 64), 0u);
    EXPECT_EQ(buffer, QString(64, QLatin1Char('#'))) << "a failure writes nothing";
    // "C:\BOOTCUR\LONGNA~1\LOGO.SYS" is 28 characters: the size needed counts the NUL.
    EXPECT_EQ(GetShortPathNameA("C:\\Bootcur\\Long Name Set\\LOGO.SYS", buffer, 28), 29u);
    EXPECT_EQ(buffer, QString(64, QLatin1Char('#')));
    // 29 is the smallest size that works: 28 characters and the NUL. A result larger than the size
    // given means too small; a smaller one is the length written.
    EXPECT_EQ(GetShortPathNameA("C:\\Bootcur\\Long Name Set\\LOGO.SYS", buffer, 29), 28u);
    EXPECT_EQ(buffer.left(29), QString("C:\\BOOTCUR\\LONGNA~1\\LOGO.SYS") + QChar(0));
}

} // namespace
