/*
 * Checks file searches through Dir and DirEntries on a small drive C that is built anew for each
 * test. The fixture writes host files below C/Pics, opens the machine, and only then sets
 * attributes through SetAttr, which takes DOS paths and so needs the drive to be there. A table
 * feeds pattern, mask and expected names through one parameterised test, and two plain tests cover
 * relative paths and the attribute bits of the entries. Plain files are listed under any mask,
 * while hidden, system and folder entries appear only when the mask has their bits.
 */
#include "platform/files/FileServices.h"
#include "tests/support/TestMachine.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

constexpr unsigned Folders = AttributeDirectory;
constexpr unsigned Everything = AttributeDirectory | AttributeHidden | AttributeSystem;

// A folder with every kind of entry a search tells apart, in mixed letter case.
class SearchMachine : public ::testing::Test {
protected:
    void SetUp() override
    {
        machine.makeDrive('C');
        // The names mix upper and lower case so that the order and the matching can be seen to
        // ignore it. x.txt and X.txt are two files on a case-sensitive host, and noext and
        // .dotfile serve the patterns that hinge on the dot.
        for (const char *file : {"a.bmp", "B.BMP", "c.sys", "noext", "d.txt", "e.bmp", "f.sys", "g.BMP",
                                 "x.txt", "X.txt", ".dotfile"})
            machine.writeFile(QStringLiteral("C/Pics/") + file, "BM");
        machine.makeFolder("C/Pics/Sub");
        machine.makeFolder("C/Pics/HidSub");
        // D is configured on a folder that is not made, so it is a drive that is not ready, while
        // Q in the cases below is no drive at all. Dir answers both with an empty list.
        machine.writeFile("machine.ini", "[Drives]\r\nC=C\r\nD=gone\r\n");
        ASSERT_TRUE(machine.open());
        ASSERT_TRUE(SetAttr("C:\\Pics\\e.bmp", AttributeHidden).ok());
        ASSERT_TRUE(SetAttr("C:\\Pics\\f.sys", AttributeSystem).ok());
        // Read-only and archive do not keep a file out of a search: g.BMP is still expected under
        // AttributeNormal.
        ASSERT_TRUE(SetAttr("C:\\Pics\\g.BMP", AttributeReadOnly | AttributeArchive).ok());
        ASSERT_TRUE(SetAttr("C:\\Pics\\HidSub", AttributeHidden).ok());
    }

    TestMachine machine;
};

struct SearchCase {
    const char *name;
    const char *pattern;
    unsigned mask;
    QStringList expected;
};

class Searching : public SearchMachine, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(Searching, FindsWhatWindowsFinds)
{
    const SearchCase &c = GetParam();
    // The order counts as well as the names, and joined strings show a mismatch as one line.
    EXPECT_EQ(Dir(c.pattern, c.mask).join(" ").toStdString(), c.expected.join(" ").toStdString());
}

const QStringList normalFiles = {"a.bmp", "B.BMP", "c.sys", "d.txt", "g.BMP", "noext", "X.txt", "x.txt"};

// A mask adds kinds to the plain files and does not narrow the search to them: *.sys with
// AttributeSystem gives c.sys as well as f.sys. A hidden folder needs both bits.
INSTANTIATE_TEST_SUITE_P(Patterns, Searching, ::testing::Values(
    SearchCase{"Extension", "C:\\Pics\\*.bmp", AttributeNormal, {"a.bmp", "B.BMP", "g.BMP"}},
    SearchCase{"SeveralPatternsInOneOrder", "C:\\Pics\\*.bmp;*.sys", AttributeNormal,
               {"a.bmp", "B.BMP", "c.sys", "g.BMP"}},
    SearchCase{"StarDotStarMatchesNamesWithoutADot", "C:\\Pics\\*.*", AttributeNormal, normalFiles},
    SearchCase{"Star", "C:\\Pics\\*", AttributeNormal, normalFiles},
    SearchCase{"TrailingBackslashListsTheFolder", "C:\\Pics\\", AttributeNormal, normalFiles},
    SearchCase{"NoExtension", "C:\\Pics\\*.", AttributeNormal, {"noext"}},
    SearchCase{"NameDotStarMatchesTheBareName", "C:\\Pics\\NOEXT.*", AttributeNormal, {"noext"}},
    SearchCase{"QuestionMarkIsOneCharacter", "C:\\Pics\\?.BMP", AttributeNormal, {"a.bmp", "B.BMP", "g.BMP"}},
    SearchCase{"QuestionMarksAreExactlyThatMany", "C:\\Pics\\??.bmp", AttributeNormal, {}},
    SearchCase{"OneNameInAnyCase", "c:\\pics\\A.BMP", AttributeNormal, {"a.bmp"}},
    SearchCase{"OneNameOfTwoSpellings", "C:\\Pics\\x.txt", AttributeNormal, {"x.txt"}},
    SearchCase{"HiddenOnlyWhenAsked", "C:\\Pics\\e.bmp", AttributeNormal, {}},
    SearchCase{"HiddenWhenAsked", "C:\\Pics\\e.bmp", AttributeHidden, {"e.bmp"}},
    SearchCase{"SystemWhenAsked", "C:\\Pics\\*.sys", AttributeSystem, {"c.sys", "f.sys"}},
    SearchCase{"FolderIsNoFile", "C:\\Pics\\Sub", AttributeNormal, {}},
    SearchCase{"FolderWhenAsked", "C:\\Pics\\SUB", Folders, {"Sub"}},
    SearchCase{"HiddenFolderNeedsBoth", "C:\\Pics\\HidSub", Folders, {}},
    SearchCase{"DotsComeFirst", "C:\\Pics\\*.*", Folders,
               {".", "..", "a.bmp", "B.BMP", "c.sys", "d.txt", "g.BMP", "noext", "Sub", "X.txt", "x.txt"}},
    SearchCase{"EverythingAsked", "C:\\Pics\\*.*", Everything,
               {".", "..", ".dotfile", "a.bmp", "B.BMP", "c.sys", "d.txt", "e.bmp", "f.sys", "g.BMP", "HidSub",
                "noext", "Sub", "X.txt", "x.txt"}},
    SearchCase{"NoDotsWithoutFolders", "C:\\Pics\\*.*", AttributeHidden,
               {".dotfile", "a.bmp", "B.BMP", "c.sys", "d.txt", "e.bmp", "g.BMP", "noext", "X.txt", "x.txt"}},
    SearchCase{"RootHasNoDots", "C:\\*.*", Folders, {"Pics"}},
    SearchCase{"MissingFolder", "C:\\Nowhere\\*.*", Everything, {}},
    SearchCase{"BadName", "C:\\Pics\\a<b", Everything, {}},
    SearchCase{"BadFolderName", "C:\\Pi|cs\\*.*", Everything, {}},
    SearchCase{"Empty", "", Everything, {}},
    SearchCase{"DriveNotReady", "D:\\*.*", Everything, {}},
    SearchCase{"LetterWithoutADrive", "Q:\\*.*", Everything, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SearchMachine, RelativeSearchUsesTheCurrentFolder)
{
    ASSERT_TRUE(ChDrive("C").ok());
    ASSERT_TRUE(ChDir("C:\\Pics\\Sub").ok());
    EXPECT_EQ(Dir("..\\*.sys"), QStringList({"c.sys"}));
    // C: without a backslash starts at the current folder of drive C, so C:.. from C:\Pics\Sub is
    // C:\Pics.
    EXPECT_EQ(Dir("C:..\\?.bmp"), QStringList({"a.bmp", "B.BMP", "g.BMP"}));
}

// The search carries each entry's attributes: what a caller tells folders from files by.
TEST_F(SearchMachine, EntriesCarryTheirAttributes)
{
    QStringList seen;
    for (const DirectoryEntry &entry : DirEntries("C:\\Pics\\*.*", Everything))
        seen.append(entry.name + QLatin1Char('=') + QString::number(entry.attributes));
    // The numbers are sums of attribute bits: 1 read-only, 2 hidden, 4 system, 16 folder, 32
    // archive. So g.BMP=33 is 32 + 1 and HidSub=18 is 16 + 2.
    const QStringList expected = {".=16", "..=16", ".dotfile=2", "a.bmp=0", "B.BMP=0", "c.sys=0",
                                  "d.txt=0", "e.bmp=2", "f.sys=4", "g.BMP=33", "HidSub=18", "noext=0",
                                  "Sub=16", "X.txt=0", "x.txt=0"};
    EXPECT_EQ(seen.join(" ").toStdString(), expected.join(" ").toStdString());
    // One name alone is looked up, and still carries its attributes.
    const QList<DirectoryEntry> one = DirEntries("C:\\Pics\\HIDSUB", Everything);
    // Stops the test on an empty list, since first() below needs an element.
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one.first().attributes, unsigned(AttributeDirectory | AttributeHidden));
}

} // namespace
