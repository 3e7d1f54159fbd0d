/*
 * Checks what the program settles at its start: the command line as one text, with the test for
 * random mode on it, and the Windows spelling of its own folder. The command-line cases need no
 * machine. The folder tests build drives and folders in a TestMachine, open it, and then call
 * fixProgramLocations with a host path. The results are read back from the shared
 * core::organizer(), and the outcome of a refusal also from the problem text.
 */
#include "core/Organizer.h"
#include "core/Start.h"
#include "tests/support/TestMachine.h"
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

std::string text(const QString &value) { return value.toStdString(); }

struct CommandLineCase {
    QStringList arguments;   // argv, the program first
    const char *argumentText;
    bool random;
};

class CommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, OnlyTheWholeTextSlashRandomStartsRandomMode)
{
    const QString argumentText = core::argumentText(GetParam().arguments);
    EXPECT_EQ(text(argumentText), GetParam().argumentText);
    EXPECT_EQ(core::isRandomArgument(argumentText), GetParam().random);
}

// The arguments after the program name are joined with one blank between them, and the result is
// compared by exact case. So "/random" followed by an empty argument gives "/random " with a
// trailing blank, which is no longer the whole text. A list without even a program name has to
// give "".
INSTANTIATE_TEST_SUITE_P(Arguments, CommandLine, ::testing::Values(
    CommandLineCase{{"bootcur.exe"}, "", false},
    CommandLineCase{{"bootcur.exe", "/random"}, "/random", true},
    CommandLineCase{{"bootcur.exe", "/RANDOM"}, "/RANDOM", false},
    CommandLineCase{{"bootcur.exe", "/Random"}, "/Random", false},
    CommandLineCase{{"bootcur.exe", "/random", "now"}, "/random now", false},
    CommandLineCase{{"bootcur.exe", "/random extra"}, "/random extra", false},
    CommandLineCase{{"bootcur.exe", "/random", ""}, "/random ", false},
    CommandLineCase{{"bootcur.exe", "", "/random"}, " /random", false},
    CommandLineCase{{"bootcur.exe", "random"}, "random", false},
    CommandLineCase{{"bootcur.exe", "-random"}, "-random", false},
    CommandLineCase{{}, "", false}));

TEST(CommandLine, MainsArgvGivesTheSameText)
{
    // The UTF-8 bytes of "déjà". The escape \xa9 ends before the j because j is no hex digit; a
    // letter from a to f there would be read into it.
    const char *argv[] = {"/x/bootcur.exe", "/random", "d\xc3\xa9j\xc3\xa0"};
    // The count rules, not the array: with 2 the third entry stays out of the text, with 3 it
    // comes in, decoded from UTF-8.
    EXPECT_EQ(text(core::argumentText(2, argv)), "/random");
    EXPECT_EQ(core::argumentText(3, argv), QString::fromUtf8("/random d\u00e9j\u00e0"));
    EXPECT_TRUE(core::isRandomArgument(core::argumentText(2, argv)));
}

TEST(ProgramLocations, AreTheWindowsNameOfTheProgramsFolderAsSpeltOnDisk)
{
    TestMachine machine;
    machine.makeDrive('C');
    machine.makeFolder("C/WINDOWS");
    machine.makeFolder("C/Program Files/BootCur");
    ASSERT_TRUE(machine.open());

    core::fixProgramLocations(machine.hostPath("C/Program Files/BootCur"));
    EXPECT_EQ(text(core::organizer().ProgramDir), "C:\\Program Files\\BootCur\\");
    EXPECT_EQ(text(core::organizer().IniPath), "C:\\Program Files\\BootCur\\bootcur.ini");
}

struct FolderCase {
    const char *name;
    const char *machineIni;  // "" for none
    const char *folder;      // the program folder, relative to the machine folder
    const char *programDir;  // "" when the folder is refused
    const char *why;         // what the problem says besides the folder
};

class ProgramFolders : public ::testing::TestWithParam<FolderCase> {};

// A folder without a Windows path on a drive that can be written is refused, never made
// the root of a drive ("\\"), whose WINDOWS folder would then be a set of the library.
TEST_P(ProgramFolders, WithoutAWritableWindowsPathAreRefused)
{
    const FolderCase &folderCase = GetParam();
    TestMachine machine;
    if (*folderCase.machineIni)
        machine.writeFile("machine.ini", folderCase.machineIni);
    machine.makeFolder("C/WINDOWS");
    // Folds away the ".." of "../elsewhere". The refusal check below looks for this very spelling
    // of the folder in the problem.
    const QString folder = QDir::cleanPath(machine.hostPath(QString::fromUtf8(folderCase.folder)));
    QDir().mkpath(folder);
    ASSERT_TRUE(machine.open());

    // Success has to empty the problem, not just leave it alone; starting from "" would not show
    // the difference.
    QString problem = "untouched";
    const bool fixed = core::fixProgramLocations(folder, &problem);
    EXPECT_EQ(text(core::organizer().ProgramDir), folderCase.programDir);
    if (*folderCase.programDir == 0) {
        EXPECT_FALSE(fixed);
        EXPECT_EQ(text(core::organizer().IniPath), "");
        EXPECT_TRUE(problem.contains(folder)) << text(problem);
        EXPECT_TRUE(problem.contains(QString::fromUtf8(folderCase.why))) << text(problem);
    } else {
        EXPECT_TRUE(fixed);
        EXPECT_EQ(text(problem), "");
    }
}

// The first field becomes part of the test's name, so it must be unique and made of letters and
// digits. In "bar" the bad name is a parent folder, and the problem must name that part, not the
// last one.
INSTANTIATE_TEST_SUITE_P(Folders, ProgramFolders, ::testing::Values(
    FolderCase{"snowman", "", "C/Boot\u2603", "", "Windows cannot hold the name \"Boot\u2603\""},
    FolderCase{"colon", "", "C/Boot:cur", "", "Windows cannot hold the name \"Boot:cur\""},
    FolderCase{"trailingDot", "", "C/Bootcur.", "", "Windows cannot hold the name \"Bootcur.\""},
    FolderCase{"device", "", "C/CON", "", "Windows cannot hold the name \"CON\""},
    FolderCase{"bar", "", "C/Tools/a|b/Bootcur", "", "Windows cannot hold the name \"a|b\""},
    // Only the host root reaches it, and the library must be writable.
    FolderCase{"outside", "", "../elsewhere", "", "on no drive of the machine but Z:"},
    FolderCase{"outsideWithZNamed", "[Drives]\r\nC=C\r\nZ=Z\r\n", "../elsewhere", "", "on no drive of the machine"},
    // A Z that machine.ini names is an ordinary drive.
    FolderCase{"onANamedZ", "[Drives]\r\nC=C\r\nZ=Z\r\n", "Z/Bootcur", "Z:\\Bootcur\\", ""},
    FolderCase{"plain", "", "C/Boot cur", "C:\\Boot cur\\", ""}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
