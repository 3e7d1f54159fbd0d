#include "platform/files/FileServices.h"
#include "platform/machine/Machine.h"
#include "platform/programs/SystemInfo.h"
#include "tests/support/TestMachine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

// Turns the NUL-separated list of roots into text that is easy to compare: the returned length
// counts the NUL after each root but not the closing one, so C: and Z: give 8 characters, read as
// "C:\|Z:\|".
QString driveStrings()
{
    // The '#' filling would show in the result if the reported length ran past what was written.
    // At four characters a root plus the closing NUL, 64 has room for 15 drives.
    QString buffer(64, QLatin1Char('#'));
    const unsigned length = GetLogicalDriveStringsA(64, buffer);
    return buffer.left(int(length)).replace(QChar(0), QLatin1Char('|'));
}

TEST(MachineDrives, OneLetterFoldersAreFixedDrivesAndZIsTheHostRoot)
{
    TestMachine machine;
    machine.makeDrive('C');
    // A lower-case folder name still gives D:, while "Data" is too long to be a drive letter and
    // "E" below is a file, so neither is listed.
    machine.makeFolder("d");
    machine.makeFolder("Data");
    machine.writeFile("E", "a file is no drive");
    ASSERT_TRUE(machine.open());

    EXPECT_EQ(driveStrings(), "C:\\|D:\\|Z:\\|");
    EXPECT_EQ(GetDriveTypeA("C:\\"), DRIVE_FIXED);
    EXPECT_EQ(GetDriveTypeA("d:\\"), DRIVE_FIXED);
    EXPECT_EQ(GetDriveTypeA("Z:\\"), DRIVE_REMOTE);
    EXPECT_EQ(GetDriveTypeA("E:\\"), DRIVE_NO_ROOT_DIR);
    EXPECT_EQ(GetDriveTypeA("C:\\WINDOWS\\"), DRIVE_NO_ROOT_DIR);
    // Both sides are compared as canonical paths, since the machine folder may be reached through
    // a symbolic link. canonicalFilePath() gives an empty string for a path that does not exist,
    // so the folder has to be there first.
    EXPECT_EQ(hostPathOf("D:\\"), QFileInfo(machine.hostPath("d")).canonicalFilePath());
    EXPECT_EQ(hostPathOf("Z:\\usr"), QFileInfo("/usr").canonicalFilePath());
    EXPECT_EQ(machineFolder(), QFileInfo(machine.folder()).canonicalFilePath());
}

TEST(MachineDrives, MachineIniNamesDrivesTypesLabelsAndPrograms)
{
    TestMachine machine;
    machine.makeDrive('C');
    machine.makeDrive('X'); // not named in [Drives]: no drive
    machine.makeFolder("elsewhere/cd");
    // Relative folders are taken from the machine folder, while E is given as a full host path.
    // Letters differ in case between sections ("a" and "A", "E" and "e") and must still meet. Z=C
    // puts two letters on one folder, and the floppy folder is deliberately not made yet.
    machine.writeFile("machine.ini", "; a user's machine\r\n"
                                     "[Drives]\r\n"
                                     "C=C\r\n"
                                     "a=floppy\r\n"
                                     "E=" + machine.hostPath("elsewhere/cd").toUtf8() + "\r\n"
                                     "Z=C\r\n"
                                     "[Types]\r\n"
                                     "A=removable\r\n"
                                     "e=CDROM\r\n"
                                     "[Labels]\r\n"
                                     "C=WIN95\r\n"
                                     "[Programs]\r\n"
                                     "PBrush.exe=kolourpaint --new\r\n");
    ASSERT_TRUE(machine.open());

    EXPECT_EQ(driveStrings(), "A:\\|C:\\|E:\\|Z:\\|");
    EXPECT_EQ(GetDriveTypeA("A:\\"), DRIVE_REMOVABLE);
    EXPECT_EQ(GetDriveTypeA("C:\\"), DRIVE_FIXED);
    EXPECT_EQ(GetDriveTypeA("E:\\"), DRIVE_CDROM);
    EXPECT_EQ(GetDriveTypeA("Z:\\"), DRIVE_FIXED) << "Z: named by [Drives] is no host root";
    EXPECT_EQ(GetDriveTypeA("X:\\"), DRIVE_NO_ROOT_DIR);
    EXPECT_EQ(hostPathOf("Z:\\"), hostPathOf("C:\\"));
    EXPECT_EQ(driveLabel("c:"), "WIN95");
    EXPECT_EQ(driveLabel("E"), "");
    EXPECT_EQ(programStandIn("pbrush.exe"), "kolourpaint --new");
    EXPECT_EQ(programStandIn("C:\\WINDOWS\\PBRUSH.EXE"), "kolourpaint --new");
    EXPECT_EQ(programStandIn("notepad.exe"), "");

    // The floppy has no folder: listed, typed, and not ready for anything.
    EXPECT_EQ(Dir("A:\\*.*", AttributeDirectory), QStringList());
    EXPECT_EQ(MkDir("A:\\New").kind, ErrorKind::DiskNotReady);
    EXPECT_EQ(ChDrive("A").kind, ErrorKind::DiskNotReady);
    EXPECT_EQ(CurDir("A"), "");
    // Made after open() and without opening again: whether the drive is ready is decided when it
    // is used, not once at the start.
    machine.makeFolder("floppy");
    EXPECT_TRUE(MkDir("A:\\New").ok()) << "a medium put in later is read";
}

// machine.ini is read as UTF-8, with or without a byte order mark; a file that is not
// valid UTF-8 is read as Windows-1252, as before.
TEST(MachineDrives, MachineIniIsUtf8ElseWindows1252)
{
    const QString accented = QString::fromUtf8("Lecteur-\xc3\xa9");
    const QString greek = QString::fromUtf8("\xce\xb4\xce\xaf\xcf\x83\xce\xba\xce\xbf\xcf\x82");
    // The folder column is the name the bytes must decode to. The Greek letters have no
    // Windows-1252 code, so they can come out right only through UTF-8. In the last row E9
    // announces a three-byte UTF-8 sequence, A9 continues it and the carriage return breaks it, so
    // the text falls back to Windows-1252 and the two bytes become two characters.
    const struct {
        const char *name;
        QByteArray bytes;
        QString folder;
    } cases[] = {
        {"UTF-8", "[Drives]\r\nC=" + accented.toUtf8() + "\r\n", accented},
        {"UTF-8 beyond the code page", "[Drives]\nC=" + greek.toUtf8() + "\n", greek},
        {"UTF-8 with a byte order mark", "\xEF\xBB\xBF[Drives]\r\nC=" + accented.toUtf8() + "\r\n", accented},
        {"Windows-1252", "[Drives]\r\nC=Lecteur-\xe9\r\n", accented},
        {"Windows-1252 that looks half like UTF-8", "[Drives]\r\nC=Lecteur-\xe9\xa9\r\n",
         QString::fromUtf8("Lecteur-\xc3\xa9\xc2\xa9")},
    };
    for (const auto &each : cases) {
        TestMachine machine;
        machine.makeFolder(each.folder);
        machine.writeFile("machine.ini", each.bytes);
        ASSERT_TRUE(machine.open()) << each.name;
        EXPECT_EQ(driveStrings(), "C:\\|Z:\\|") << each.name;
        EXPECT_EQ(hostPathOf("C:\\"), QFileInfo(machine.hostPath(each.folder)).canonicalFilePath()) << each.name;
    }
    // A [Programs] line keeps the user's command line as written.
    TestMachine machine;
    machine.makeDrive('C');
    machine.writeFile("machine.ini", "[Programs]\npbrush.exe=" + greek.toUtf8() + " --new\n");
    ASSERT_TRUE(machine.open());
    EXPECT_EQ(programStandIn("PBRUSH.EXE"), greek + " --new");
}

// A pipe in the place of machine.ini is never opened: reading it would block the start.
TEST(MachineDrives, MachineIniThatIsAPipeIsPassedOver)
{
    TestMachine machine;
    machine.makeDrive('C');
    const QByteArray pipe = QFile::encodeName(machine.hostPath("machine.ini"));
    ASSERT_EQ(::mkfifo(pipe.constData(), 0644), 0);
    // Opened on another thread so that the wait can be timed: a plain read-only open of a pipe
    // blocks until a writer appears.
    auto opened = std::async(std::launch::async, [&] { return machine.open(); });
    const bool prompt = opened.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!prompt) {
        // A writer that comes and goes ends the blocked read, so the test ends too.
        const int writer = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK);
        // With O_NONBLOCK, opening a pipe for writing fails when no reader has it open, so there
        // may be nothing to close.
        if (writer >= 0)
            ::close(writer);
    }
    // Collected before the ASSERT below can leave the test, so the other thread has finished with
    // the machine by then.
    const bool ok = opened.get();
    ASSERT_TRUE(prompt) << "opening the machine waited on the pipe";
    EXPECT_TRUE(ok);
    EXPECT_EQ(driveStrings(), "C:\\|Z:\\|");
}

// A file in the machine folder's place is no machine: opening it fails and leaves no
// drive at all, not even the host root, so nothing can be written on its account.
TEST(MachineDrives, MachineFolderThatIsNoFolderCannotBeOpened)
{
    TestMachine machine;
    // Lies beside the machine folder, not in it, so it can stand in for the folder itself.
    machine.writeFile("../regular", "not a machine");
    const QByteArray regular = QFileInfo(machine.hostPath("../regular")).absoluteFilePath().toLocal8Bit();
    for (const QByteArray &folder : {regular, QByteArray("/dev/null")}) {
        // openMachine() finds its folder through this variable, so each round points it at
        // something that exists but is no folder.
        qputenv("BOOTCUR_MACHINE", folder);
        const Status status = openMachine();
        EXPECT_EQ(status.kind, ErrorKind::PathNotFound) << folder.constData();
        EXPECT_EQ(status.path, QString::fromLocal8Bit(folder));
        EXPECT_EQ(driveStrings(), "") << folder.constData();
        // Were Z: still the host root, a path such as /tmp/regular would be found as
        // Z:\tmp\regular and copied. PathNotFound shows that the drive is really gone.
        EXPECT_EQ(FileCopy("Z:" + QString::fromLocal8Bit(regular).replace('/', '\\'), "Z:\\copy").kind,
                  ErrorKind::PathNotFound);
    }
    EXPECT_EQ(machine.readFile("../regular"), "not a machine");
}

TEST(MachineDrives, LogicalDriveStringsInASmallBuffer)
{
    TestMachine machine;
    machine.makeDrive('C');
    ASSERT_TRUE(machine.open());
    QString buffer(4, QLatin1Char('#'));
    // "C:\<NUL>Z:\<NUL><NUL>" needs 9 characters.
    EXPECT_EQ(GetLogicalDriveStringsA(8, buffer), 9u);
    // When the size given is too small, the result is the size needed, closing NUL included (4 + 4
    // + 1), and the buffer is left untouched. When the list fits, the result leaves the closing
    // NUL out, hence 8 below.
    EXPECT_EQ(buffer, "####");
    QString room(9, QLatin1Char('#'));
    EXPECT_EQ(GetLogicalDriveStringsA(9, room), 8u);
    EXPECT_EQ(room, QString("C:\\") + QChar(0) + "Z:\\" + QChar(0) + QChar(0));
}

// One MSDOS.SYS and the folder it must lead to. The name becomes part of the test's name, so it
// may hold only letters, digits and underscores and must be unique in the suite.
struct WindowsFolderCase {
    const char *name;
    const char *msdosSys; // nullptr: no MSDOS.SYS
    const char *expected;
};

class WindowsFolder : public ::testing::TestWithParam<WindowsFolderCase> {};

TEST_P(WindowsFolder, ComesFromMsdosSys)
{
    TestMachine machine;
    machine.makeDrive('C');
    if (GetParam().msdosSys)
        machine.writeFile("C/MSDOS.SYS", GetParam().msdosSys);
    ASSERT_TRUE(machine.open());
    if (GetParam().msdosSys) {
        // Set after opening, because SetAttr needs C: to be a drive. The Windows folder must still
        // be found with the file hidden, system and read-only.
        ASSERT_TRUE(SetAttr("C:\\MSDOS.SYS", AttributeHidden | AttributeSystem | AttributeReadOnly).ok());
    }
    QString buffer(145, QChar(0));
    const unsigned length = GetWindowsDirectoryA(buffer, 145);
    EXPECT_EQ(buffer.left(int(length)).toStdString(), GetParam().expected);
    EXPECT_EQ(buffer.at(int(length)), QChar(0));
}

// D:\WIN95 is expected although the test makes no D: drive, so the value is taken as written. A
// root keeps its backslash because "C:" alone means the current folder of that drive.
INSTANTIATE_TEST_SUITE_P(Cases, WindowsFolder, ::testing::Values(
    WindowsFolderCase{"NoMsdosSys", nullptr, "C:\\WINDOWS"},
    WindowsFolderCase{"WinDir", "[Paths]\r\nWinDir=D:\\WIN95\r\n", "D:\\WIN95"},
    WindowsFolderCase{"TrailingBackslashDropped", "[Paths]\r\nWinDir=C:\\WIN\\\r\n", "C:\\WIN"},
    WindowsFolderCase{"RootKeepsItsBackslash", "[Paths]\r\nWinDir=C:\\\r\n", "C:\\"},
    WindowsFolderCase{"NoWinDir", "[Options]\r\nLogo=1\r\n", "C:\\WINDOWS"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MachineDrives, WindowsFolderInASmallBuffer)
{
    TestMachine machine;
    machine.makeDrive('C');
    ASSERT_TRUE(machine.open());
    // Ten characters hold C:\WINDOWS exactly but leave no room for its NUL, the tightest size that
    // must be refused.
    QString buffer(10, QLatin1Char('#'));
    EXPECT_EQ(GetWindowsDirectoryA(buffer, 10), 11u) << "C:\\WINDOWS and its NUL";
    EXPECT_EQ(buffer, QString(10, QLatin1Char('#')));
}

// The arrange step shapes the machine folder before it is opened, as the decision about the demo
// falls during opening.
struct DemoCase {
    const char *name;
    std::function<void(TestMachine &)> arrange;
    bool demo; // the demo machine is created
};

class DemoWhenDue : public ::testing::TestWithParam<DemoCase> {};

// The demo is written only where nothing of a user's can be: a missing folder, or the
// program folder the run command installs and nothing else.
TEST_P(DemoWhenDue, OnlyForAMissingFolderOrJustTheProgramFolder)
{
    TestMachine machine;
    GetParam().arrange(machine);
    ASSERT_TRUE(machine.open());
    // No arrange step writes either of these two files, so finding them means that opening created
    // them.
    EXPECT_EQ(machine.exists("machine.ini"), GetParam().demo);
    EXPECT_EQ(machine.exists("C/MSDOS.SYS"), GetParam().demo);
}

// An existing folder counts as the user's even when it is empty, so "Missing" has to remove the
// one TestMachine made.
INSTANTIATE_TEST_SUITE_P(Folders, DemoWhenDue, ::testing::Values(
    DemoCase{"Missing", [](TestMachine &m) { QDir(m.folder()).removeRecursively(); }, true},
    DemoCase{"OnlyTheProgramFolder", [](TestMachine &m) { m.writeFile("C/Bootcur/bootcur.exe", "x"); }, true},
    DemoCase{"EmptyFolder", [](TestMachine &) {}, false},
    DemoCase{"EmptyDriveC", [](TestMachine &m) { m.makeDrive('C'); }, false},
    DemoCase{"ProgramFolderAndMore", [](TestMachine &m) {
                 // The program folder with just an empty C/WINDOWS beside it is already enough to
                 // keep the demo away.
                 m.makeFolder("C/Bootcur");
                 m.makeFolder("C/WINDOWS");
             }, false}),
    [](const auto &info) { return std::string(info.param.name); });

// A path with a NUL byte is no host path: the line is refused in our own words, and Qt
// is never handed it (it would print "Broken filename passed to function").
TEST(MachineDrives, APathHoldingANulByteIsRefusedInOurOwnWords)
{
    TestMachine machine;
    machine.makeDrive('D');
    // The length is spelled out because a plain C string would end at the NUL, after 17 bytes. The
    // lines take 10, 14 and 5 bytes, 29 together, and the count must follow any change to the
    // text.
    machine.writeFile("machine.ini", QByteArray("[Drives]\r\nC=win95\0.img\r\nD=D\r\n", 29));
    // Static because a Qt message handler is a plain function pointer, so the lambda cannot
    // capture a local list. It is cleared in case the test runs more than once in a process.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &message) { warnings.append(message); });
    // One refused line makes open() report failure, yet the remaining lines still take effect, as
    // the D: check at the end shows.
    EXPECT_FALSE(machine.open());
    // The handler serves the whole process, so it is put back right after the one call being
    // watched; otherwise later messages would vanish into the list.
    qInstallMessageHandler(previous);
    EXPECT_EQ(warnings.join("\n").toStdString(), "");
    EXPECT_TRUE(machineProblem().contains("C=")) << machineProblem().toStdString();
    EXPECT_TRUE(machineProblem().contains("NUL")) << machineProblem().toStdString();
    EXPECT_EQ(GetDriveTypeA("C:\\"), DRIVE_NO_ROOT_DIR);
    // The other drives open as named.
    EXPECT_EQ(GetDriveTypeA("D:\\"), DRIVE_FIXED);
}

} // namespace
