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
    const char *argv[] = {"/x/bootcur.exe", "/random", "d\xc3\xa9j\xc3\xa0"};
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

    // Outside every Windows drive the host root, Z:, holds it.
    const QString outside = QFileInfo(machine.folder() + "/..").canonicalFilePath();
    core::fixProgramLocations(outside);
    EXPECT_EQ(text(core::organizer().ProgramDir), "Z:" + text(QString(outside).replace('/', '\\')) + "\\");
}

} // namespace
