/*
 * Runs a table of paths through common::FileExists and compares each answer with the expected one.
 * The suite first builds one test machine with a drive C, a file for each attribute and a folder,
 * and each case then only asks about a path, so the cases can run in any order.
 */
#include "common/FileExists.h"
#include "platform/files/FileServices.h"
#include "tests/support/TestMachine.h"
#include <gtest/gtest.h>

namespace {

struct FileExistsCase {
    // Becomes part of the test's name through the lambda at the end of the table, so it must be
    // unique and hold only letters, digits or underscores.
    const char *label;
    const char *path;
    bool exists;
};

// One machine for the whole table: C:\WINDOWS with a file of each kind.
class FileExistsTest : public ::testing::TestWithParam<FileExistsCase> {
protected:
    static void SetUpTestSuite()
    {
        machine = new TestMachine;
        machine->makeDrive('C');
        machine->makeFolder("C/WINDOWS/Folder");
        // The last file gets no attribute below, so its case rests on the leading dot alone.
        for (const char *file : {"PLAIN.SYS", "READONLY.SYS", "HIDDEN.SYS", "SYSTEM.SYS", "ARCHIVE.SYS",
                                 ".dotted"})
            machine->writeFile(QStringLiteral("C/WINDOWS/") + file, "BM");
        // Must come before the SetAttr calls, which name the files by their Windows paths. A
        // failed assertion leaves this function at once.
        ASSERT_TRUE(machine->open());
        ASSERT_TRUE(platform::SetAttr("C:\\WINDOWS\\READONLY.SYS", platform::AttributeReadOnly).ok());
        ASSERT_TRUE(platform::SetAttr("C:\\WINDOWS\\HIDDEN.SYS", platform::AttributeHidden).ok());
        ASSERT_TRUE(platform::SetAttr("C:\\WINDOWS\\SYSTEM.SYS", platform::AttributeSystem).ok());
        ASSERT_TRUE(platform::SetAttr("C:\\WINDOWS\\ARCHIVE.SYS", platform::AttributeArchive).ok());
    }
    static void TearDownTestSuite()
    {
        delete machine;
        machine = nullptr;
    }
    // Static because googletest makes a new fixture object for each case.
    static TestMachine *machine;
};
TestMachine *FileExistsTest::machine = nullptr;

TEST_P(FileExistsTest, FindsOnlyOrdinaryFiles)
{
    EXPECT_EQ(common::FileExists(QString::fromUtf8(GetParam().path)), GetParam().exists) << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(Paths, FileExistsTest, ::testing::Values(
    FileExistsCase{"Plain", "C:\\WINDOWS\\PLAIN.SYS", true},
    FileExistsCase{"OtherLetterCase", "c:\\windows\\plain.sys", true},
    FileExistsCase{"ReadOnly", "C:\\WINDOWS\\READONLY.SYS", true},
    FileExistsCase{"Archive", "C:\\WINDOWS\\ARCHIVE.SYS", true},
    FileExistsCase{"Hidden", "C:\\WINDOWS\\HIDDEN.SYS", false},
    FileExistsCase{"DotNameIsHidden", "C:\\WINDOWS\\.dotted", false},
    FileExistsCase{"System", "C:\\WINDOWS\\SYSTEM.SYS", false},
    FileExistsCase{"Folder", "C:\\WINDOWS\\Folder", false},
    FileExistsCase{"Missing", "C:\\WINDOWS\\MISSING.SYS", false},
    FileExistsCase{"MissingDrive", "Q:\\WINDOWS\\PLAIN.SYS", false},
    FileExistsCase{"Empty", "", false},
    // A pattern would find some other file.
    FileExistsCase{"Pattern", "C:\\WINDOWS\\*.SYS", false},
    FileExistsCase{"OneCharacterPattern", "C:\\WINDOWS\\PLAIN.SY?", false}),
    [](const auto &info) { return std::string(info.param.label); });

} // namespace
