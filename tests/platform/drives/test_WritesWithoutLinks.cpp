// Writes that go through no symbolic link: under WritesWithoutLinks a folder drive
// refuses every write whose way passes a linked folder, or whose entry is a link out of
// its folder, and changes nothing; a link that stays in its folder is replaced itself.
#include "platform/drives/Drive.h"
#include "platform/files/FileServices.h"
#include "tests/support/TestMachine.h"
#include "tests/support/TreeSnapshot.h"

#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

using namespace platform;

namespace {

class WritesWithoutLinksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        machine.writeFile("C/WINDOWS/LOGOW.SYS", "system");
        machine.writeFile("C/Sets/Real/LOGO.SYS", "real");
        machine.writeFile("C/Pics/NEW.BMP", "new");
        machine.writeFile("Outside/LOGOW.SYS", "outside");
        ASSERT_TRUE(QFile::link("../WINDOWS", machine.hostPath("C/Sets/Linked")));
        ASSERT_TRUE(QFile::link(machine.hostPath("Outside"), machine.hostPath("C/Sets/Away")));
        ASSERT_TRUE(QFile::link("LOGO.SYS", machine.hostPath("C/Sets/Real/inside.sys")));
        ASSERT_TRUE(QFile::link("../../WINDOWS/LOGOW.SYS", machine.hostPath("C/Sets/Real/out.sys")));
        ASSERT_TRUE(QFile::link("gone.sys", machine.hostPath("C/Sets/Real/dangling.sys")));
        machine.writeFile("machine.ini", "[Drives]\r\nC=C\r\n");
        ASSERT_TRUE(machine.open());
    }

    TestMachine machine;
};

TEST_F(WritesWithoutLinksTest, EveryWriteThroughALinkIsRefusedAndChangesNothing)
{
    const struct {
        const char *write;
        std::function<Status()> run;
    } writes[] = {
        {"copy into a linked folder", [] { return FileCopy("C:\\Pics\\NEW.BMP", "C:\\Sets\\Linked\\LOGOW.SYS"); }},
        {"copy into a new file there", [] { return FileCopy("C:\\Pics\\NEW.BMP", "C:\\Sets\\Linked\\NEW.SYS"); }},
        {"delete in a linked folder", [] { return Kill("C:\\Sets\\Linked\\LOGOW.SYS"); }},
        {"delete by a pattern there", [] { return Kill("C:\\Sets\\Linked\\*.*"); }},
        {"make a folder in it", [] { return MkDir("C:\\Sets\\Linked\\New"); }},
        {"rename out of it", [] { return Name("C:\\Sets\\Linked\\LOGOW.SYS", "C:\\Sets\\Moved.sys"); }},
        {"rename into it", [] { return Name("C:\\Sets\\Real\\LOGO.SYS", "C:\\Sets\\Linked\\LOGO.SYS"); }},
        {"rename the linked folder", [] { return Name("C:\\Sets\\Linked", "C:\\Sets\\Other"); }},
        {"copy onto a link out of its folder", [] { return FileCopy("C:\\Pics\\NEW.BMP", "C:\\Sets\\Real\\out.sys"); }},
        {"delete a link out of its folder", [] { return Kill("C:\\Sets\\Real\\out.sys"); }},
    };
    const TreeSnapshot before = TreeSnapshot::of(machine.folder() + "/..");
    for (const auto &write : writes) {
        const WritesWithoutLinks ownFolders;
        EXPECT_EQ(write.run().kind, ErrorKind::PathFileAccess) << write.write;
        EXPECT_EQ(TreeSnapshot::of(machine.folder() + "/..").differencesFrom(before).join('\n').toStdString(), "")
            << write.write;
    }
    // The folder itself, a link, is never removed in its target's place.
    {
        const WritesWithoutLinks ownFolders;
        EXPECT_FALSE(RmDir("C:\\Sets\\Linked").ok());
    }
    EXPECT_EQ(TreeSnapshot::of(machine.folder() + "/..").differencesFrom(before).join('\n').toStdString(), "");
    // Without the rule, a link that stays inside the drive is followed as always.
    ASSERT_TRUE(FileCopy("C:\\Pics\\NEW.BMP", "C:\\Sets\\Linked\\LOGOW.SYS").ok());
    EXPECT_EQ(machine.readFile("C/WINDOWS/LOGOW.SYS"), "new");
}

// A link that stays in its folder is the folder's own entry: a copy puts a file in its
// place and leaves the file it led to as it was.
TEST_F(WritesWithoutLinksTest, ALinkThatStaysInItsFolderIsReplacedItself)
{
    const WritesWithoutLinks ownFolders;
    ASSERT_TRUE(FileCopy("C:\\Pics\\NEW.BMP", "C:\\Sets\\Real\\inside.sys").ok());
    EXPECT_FALSE(QFileInfo(machine.hostPath("C/Sets/Real/inside.sys")).isSymLink());
    EXPECT_EQ(machine.readFile("C/Sets/Real/inside.sys"), "new");
    EXPECT_EQ(machine.readFile("C/Sets/Real/LOGO.SYS"), "real");
    // Ordinary writes of the folder go on as always.
    ASSERT_TRUE(MkDir("C:\\Sets\\Real\\Sub").ok());
    ASSERT_TRUE(Name("C:\\Sets\\Real\\Sub", "C:\\Sets\\Real\\Sub2").ok());
    ASSERT_TRUE(RmDir("C:\\Sets\\Real\\Sub2").ok());
    ASSERT_TRUE(Kill("C:\\Sets\\Real\\inside.sys").ok());
}

// What the drive says before a write: the same rule, names matched letter case aside,
// a link out of the drive (no entry of it) included.
TEST_F(WritesWithoutLinksTest, TheDriveTellsBeforehandWhichWritesWouldBeRefused)
{
    const struct {
        const char *path;
        bool refused;
    } cases[] = {
        {"C:\\Sets\\Linked\\LOGOW.SYS", true},
        {"C:\\SETS\\linked\\NEW.SYS", true},
        {"C:\\Sets\\away\\LOGOW.SYS", true},
        {"C:\\Sets\\Linked", true},
        {"C:\\Sets\\Real\\out.sys", true},
        {"C:\\Sets\\Real\\OUT.SYS", true},
        {"C:\\Sets\\Real\\dangling.sys", true},
        {"C:\\Sets\\Real\\inside.sys", false},
        {"C:\\Sets\\Real\\LOGO.SYS", false},
        {"C:\\Sets\\Real\\missing.sys", false},
        {"C:\\Sets\\Gone\\LOGO.SYS", false},
        {"C:\\Sets\\Real", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(reachedThroughALink(c.path), c.refused) << c.path;
}

} // namespace
