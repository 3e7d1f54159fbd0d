/*
 * Checks how Windows paths and host paths are turned into each other, and how the current drive
 * and folder enter into that. A fixture writes a small machine on the host, with a machine.ini
 * that maps letters to folders, and opens it; the tests then ask the file layer for host paths,
 * whole Windows paths, listings or error kinds and compare them with what lies on disk. The
 * current drive and the folder of a drive are state that outlasts a call, so tests that resolve
 * relative paths set them first. After machine.ini is rewritten the machine has to be opened again
 * before the new letters are used.
 */
#include "platform/drives/Resolver.h"
#include "platform/files/FileServices.h"
#include "platform/machine/Machine.h"
#include "tests/support/TestMachine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

// Drive C with names that exist in several letter cases, a long folder name, and D
// configured on a folder that does not exist.
class PathMachine : public ::testing::Test {
protected:
    void SetUp() override
    {
        machine.makeDrive('C');
        machine.writeFile("C/WINDOWS/LOGOW.SYS", "w");
        // The three names differ only in letter case, so the host file system must be
        // case-sensitive; otherwise they would be one file.
        machine.writeFile("C/Twice/readme.txt", "lower");
        machine.writeFile("C/Twice/ReadMe.txt", "mixed");
        machine.writeFile("C/Twice/README.TXT", "upper");
        machine.writeFile("C/Long Folder Name/file.txt", "long");
        // D has a line here but no folder, while Q has no line at all. The failure tests rely on
        // that difference: D gives DiskNotReady and Q gives DeviceUnavailable. The file must be
        // written before open().
        machine.writeFile("machine.ini", "[Drives]\r\nC=C\r\nD=" + machine.hostPath("gone").toUtf8() + "\r\n");
        ASSERT_TRUE(machine.open());
    }

    // The path must exist: canonicalFilePath() returns an empty string for a missing one, and
    // empty is also the result expected for a path that names nothing.
    std::string host(const char *relative) const
    {
        return QFileInfo(machine.hostPath(relative)).canonicalFilePath().toStdString();
    }

    TestMachine machine;
};

struct ResolveCase {
    // Becomes the end of the test's name, so it must be unique in its table and hold only letters,
    // digits and underscores.
    const char *name;
    const char *windowsPath;
    const char *hostRelative; // "" when the path names nothing
};

class Resolving : public PathMachine, public ::testing::WithParamInterface<ResolveCase> {};

TEST_P(Resolving, FindsTheEntryAsWindowsWould)
{
    const ResolveCase &c = GetParam();
    const std::string expected = *c.hostRelative ? host(c.hostRelative) : std::string();
    EXPECT_EQ(hostPathOf(c.windowsPath).toStdString(), expected) << c.windowsPath;
}

// Readme.TXT matches none of the three files in C:\Twice exactly, so the first in sorted order is
// taken: README.TXT, because capitals sort before small letters. LONGFO~1 is the first six letters
// of "Long Folder Name" without its space, then ~1. A ".." at the root stays at the root, so
// C:\..\..\WINDOWS is C:\WINDOWS. The cases with an empty last value must resolve to an empty
// path, whether the drive, a folder, the file or the form of the name is at fault.
INSTANTIATE_TEST_SUITE_P(Paths, Resolving, ::testing::Values(
    ResolveCase{"AsSpelt", "C:\\WINDOWS\\LOGOW.SYS", "C/WINDOWS/LOGOW.SYS"},
    ResolveCase{"AnyLetterCase", "c:\\windows\\logow.sys", "C/WINDOWS/LOGOW.SYS"},
    ResolveCase{"ForwardSlashes", "C:/WINDOWS/LOGOW.SYS", "C/WINDOWS/LOGOW.SYS"},
    ResolveCase{"DoubledSeparators", "C:\\\\WINDOWS\\\\LOGOW.SYS", "C/WINDOWS/LOGOW.SYS"},
    ResolveCase{"ExactSpellingWinsLower", "C:\\Twice\\readme.txt", "C/Twice/readme.txt"},
    ResolveCase{"ExactSpellingWinsMixed", "C:\\Twice\\ReadMe.txt", "C/Twice/ReadMe.txt"},
    ResolveCase{"OtherwiseFirstInSortedOrder", "C:\\Twice\\Readme.TXT", "C/Twice/README.TXT"},
    ResolveCase{"DotsAsText", "C:\\WINDOWS\\..\\WINDOWS\\.\\LOGOW.SYS", "C/WINDOWS/LOGOW.SYS"},
    ResolveCase{"NeverAboveTheRoot", "C:\\..\\..\\WINDOWS\\LOGOW.SYS", "C/WINDOWS/LOGOW.SYS"},
    ResolveCase{"Root", "C:\\", "C"},
    ResolveCase{"ShortAliasOfAFolder", "C:\\LONGFO~1\\FILE.TXT", "C/Long Folder Name/file.txt"},
    ResolveCase{"ShortAliasAnyCase", "c:\\longfo~1\\file.txt", "C/Long Folder Name/file.txt"},
    ResolveCase{"FileOnTheWay", "C:\\WINDOWS\\LOGOW.SYS\\X", ""},
    ResolveCase{"MissingFolder", "C:\\NOWHERE\\LOGOW.SYS", ""},
    ResolveCase{"MissingFile", "C:\\WINDOWS\\LOGOS.SYS", ""},
    ResolveCase{"LetterWithoutADrive", "Q:\\WINDOWS", ""},
    ResolveCase{"DriveFolderMissing", "D:\\", ""},
    ResolveCase{"ForbiddenCharacter", "C:\\WIN<DOWS\\LOGOW.SYS", ""},
    ResolveCase{"ServerShare", "\\\\server\\share\\x", ""},
    ResolveCase{"Empty", "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PathMachine, RelativePathsUseTheCurrentFolderOfTheirDrive)
{
    ASSERT_TRUE(ChDrive("C").ok());
    ASSERT_TRUE(ChDir("c:\\windows").ok());
    EXPECT_EQ(CurDir(), "C:\\WINDOWS") << "spelt as on disk";
    EXPECT_EQ(hostPathOf("logow.sys").toStdString(), host("C/WINDOWS/LOGOW.SYS"));
    EXPECT_EQ(hostPathOf("C:logow.sys").toStdString(), host("C/WINDOWS/LOGOW.SYS"));
    EXPECT_EQ(hostPathOf("..\\Twice\\readme.txt").toStdString(), host("C/Twice/readme.txt"));
    // A leading backslash without a letter starts at the root of the current drive, so the current
    // folder WINDOWS plays no part.
    EXPECT_EQ(hostPathOf("\\Twice\\readme.txt").toStdString(), host("C/Twice/readme.txt"));

    // ChDir on another drive's path changes that drive's folder, not the current drive.
    machine.makeDrive('E');
    // This replaces the whole file, so D is gone and E takes its place once the machine is opened
    // again.
    machine.writeFile("machine.ini", "[Drives]\r\nC=C\r\nE=E\r\n");
    machine.writeFile("E/Data/x.bin", "x");
    ASSERT_TRUE(machine.open());
    ASSERT_TRUE(ChDrive("c").ok());
    ASSERT_TRUE(ChDir("C:\\Twice").ok());
    ASSERT_TRUE(ChDir("E:\\DATA").ok());
    EXPECT_EQ(CurDir(), "C:\\Twice");
    // E already remembers its folder although C is still current, and the letter may be given in
    // either case.
    EXPECT_EQ(CurDir("e"), "E:\\Data");
    EXPECT_EQ(hostPathOf("E:x.bin").toStdString(), host("E/Data/x.bin"));
    ASSERT_TRUE(ChDrive("E:").ok());
    EXPECT_EQ(hostPathOf("x.bin").toStdString(), host("E/Data/x.bin"));
    EXPECT_EQ(CurDir("Q"), "");
}

// A path made whole as text, whether or not it exists: against the current drive and
// the current folder of the drive it names, "." and ".." taken out.
TEST_F(PathMachine, WholePathsAreMadeAsWindowsMakesThem)
{
    ASSERT_TRUE(ChDrive("C").ok());
    ASSERT_TRUE(ChDir("c:\\windows").ok());
    // From C:\WINDOWS, "..\New\.\Sub" loses WINDOWS to the ".." and drops the ".", which leaves
    // C:\New\Sub. The text is otherwise kept: a small drive letter, a closing backslash and even a
    // forbidden "|" stay. D has no folder to be current in, so D:Rel starts at its root. Server
    // shares, "1:\x" and the empty path come back as given.
    const std::vector<std::pair<const char *, const char *>> cases{
        {"Rel2", "C:\\WINDOWS\\Rel2"},
        {"c:Rel2\\", "c:\\WINDOWS\\Rel2\\"},
        {"..\\New\\.\\Sub", "C:\\New\\Sub"},
        {"\\Top", "C:\\Top"},
        {"/Top/Down", "C:\\Top\\Down"},
        {"C:\\..\\..", "C:\\"},
        {"D:Rel", "D:\\Rel"},
        {"C:\\A|B", "C:\\A|B"},
        {"", ""},
        {"1:\\x", "1:\\x"},
        {"\\\\server\\share", "\\\\server\\share"},
    };
    for (const auto &[given, whole] : cases)
        EXPECT_EQ(fullWindowsPath(QString::fromLatin1(given)).toStdString(), whole) << given;
}

struct CurrentFolderCase {
    const char *name;
    bool changeDrive; // ChDrive, else ChDir
    const char *argument;
    ErrorKind expected;
};

class ChangingFolder : public PathMachine, public ::testing::WithParamInterface<CurrentFolderCase> {};

// Starts from a known folder, so the last check shows that a failed change left both the drive and
// its folder alone.
TEST_P(ChangingFolder, FailsByKindAndKeepsTheCurrentFolder)
{
    const CurrentFolderCase &c = GetParam();
    ASSERT_TRUE(ChDrive("C").ok());
    ASSERT_TRUE(ChDir("C:\\WINDOWS").ok());
    const Status status = c.changeDrive ? ChDrive(c.argument) : ChDir(c.argument);
    EXPECT_EQ(status.number(), int(c.expected));
    EXPECT_EQ(CurDir(), "C:\\WINDOWS");
}

// A missing drive gives the same kind through ChDrive and ChDir. On a working drive, a missing
// folder and a path that ends at a file are both PathNotFound.
INSTANTIATE_TEST_SUITE_P(Failures, ChangingFolder, ::testing::Values(
    CurrentFolderCase{"DriveLetterWithoutADrive", true, "Q", ErrorKind::DeviceUnavailable},
    CurrentFolderCase{"DriveFolderMissing", true, "D:", ErrorKind::DiskNotReady},
    CurrentFolderCase{"FolderOnALetterWithoutADrive", false, "Q:\\", ErrorKind::DeviceUnavailable},
    CurrentFolderCase{"FolderOnAMissingDriveFolder", false, "D:\\", ErrorKind::DiskNotReady},
    CurrentFolderCase{"MissingFolder", false, "C:\\NOWHERE", ErrorKind::PathNotFound},
    CurrentFolderCase{"AFileIsNoFolder", false, "C:\\WINDOWS\\LOGOW.SYS", ErrorKind::PathNotFound}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PathMachine, TheProcessStartsInTheWindowsFolderOfItsWorkingFolder)
{
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(machine.hostPath("C/Long Folder Name")));
    const bool opened = machine.open();
    const QString current = CurDir();
    const QString relative = hostPathOf("file.txt");
    // Goes back before anything is asserted: a failing ASSERT leaves the test at once, and later
    // tests in this process would then start in this machine's folder.
    QDir::setCurrent(before);
    ASSERT_TRUE(opened);
    EXPECT_EQ(current, "C:\\Long Folder Name");
    EXPECT_EQ(relative.toStdString(), host("C/Long Folder Name/file.txt"));
}

// Only regular files and folders that stay inside the drive, with names Windows 95
// can hold, are entries.
TEST_F(PathMachine, OnlyWhatWindowsCouldHoldIsAnEntry)
{
    machine.writeFile("C/Odd/good.bmp", "BM");
    machine.writeFile("C/Odd/a:b.bmp", "BM");
    machine.writeFile("C/Odd/\u0109.bmp", "BM"); // outside Windows-1252
    machine.writeFile("C/Odd/CON.bmp", "BM");
    machine.writeFile("C/Odd/trailing.", "BM");
    machine.writeFile("outside.bmp", "BM");
    const QByteArray odd = QFile::encodeName(machine.hostPath("C/Odd"));
    ASSERT_EQ(::mkfifo(odd + "/pipe.bmp", 0644), 0);
    ASSERT_EQ(::symlink("good.bmp", odd + "/inside.bmp"), 0);
    // A link's target is read from the link's own folder, so two steps up from C/Odd is the
    // machine folder, where outside.bmp lies beside C.
    ASSERT_EQ(::symlink("../../outside.bmp", odd + "/escape.bmp"), 0);
    ASSERT_EQ(::symlink("/etc", odd + "/etc"), 0);
    ASSERT_EQ(::symlink("missing.bmp", odd + "/dangling.bmp"), 0);
    // These entries were made on the host and not through the layer, so a listing it already holds
    // would not show them.
    forgetFolderListings();

    // Asks for hidden and system entries too, so a name missing from the result is no entry at all
    // and not just a hidden one.
    const unsigned everything = AttributeDirectory | AttributeHidden | AttributeSystem;
    EXPECT_EQ(Dir("C:\\Odd\\*.*", everything), QStringList({".", "..", "good.bmp", "inside.bmp"}));

    // A pipe is never opened: reading it would block.
    char buffer[4];
    qint64 read = -1;
    EXPECT_EQ(readBytes("C:\\Odd\\pipe.bmp", 0, buffer, 4, &read).kind, ErrorKind::FileNotFound);
    QByteArray bytes;
    EXPECT_EQ(readFile("C:\\Odd\\pipe.bmp", &bytes).kind, ErrorKind::FileNotFound);
    // No delete or copy escapes the drive through a link.
    EXPECT_EQ(Kill("C:\\Odd\\escape.bmp").kind, ErrorKind::FileNotFound);
    EXPECT_EQ(FileCopy("C:\\Odd\\good.bmp", "C:\\Odd\\escape.bmp").kind, ErrorKind::PathFileAccess);
    machine.writeFile("C/Odd/good.bmp", "BM good");
    EXPECT_EQ(machine.readFile("outside.bmp"), "BM");
    // A delete would have removed the link, and a rename onto it would have left a regular file in
    // its place.
    EXPECT_TRUE(QFileInfo(machine.hostPath("C/Odd/escape.bmp")).isSymLink());
    // A link that stays inside reads as its target; replacing through it keeps the link.
    ASSERT_TRUE(writeFileReplacing("C:\\Odd\\INSIDE.BMP", "new").ok());
    // A rename onto inside.bmp itself would turn it into a regular file; the new bytes have to
    // land in its target, good.bmp.
    EXPECT_TRUE(QFileInfo(machine.hostPath("C/Odd/inside.bmp")).isSymLink());
    EXPECT_EQ(machine.readFile("C/Odd/good.bmp"), "new");
}

TEST(MachineDrives, WindowsNameOfAHostPath)
{
    TestMachine machine;
    machine.writeFile("C/Bootcur/bootcur.exe", "program");
    machine.writeFile("C/Inner/Deep/x.sys", "x");
    // D lies inside C, so a host path under C/Inner belongs to both drives and one has to be
    // chosen.
    machine.writeFile("machine.ini", "[Drives]\r\nC=C\r\nD=C/Inner\r\n");
    ASSERT_TRUE(machine.open());
    const QString c = machine.hostPath("C");

    EXPECT_EQ(windowsPathOfHostPath(c), "C:\\");
    EXPECT_EQ(windowsPathOfHostPath(c + "/Bootcur"), "C:\\Bootcur");
    EXPECT_EQ(windowsPathOfHostPath(c + "/Bootcur/bootcur.exe"), "C:\\Bootcur\\bootcur.exe");
    EXPECT_EQ(windowsPathOfHostPath(c + "/Bootcur/../Bootcur/"), "C:\\Bootcur");
    // The drive whose folder is the longest prefix.
    EXPECT_EQ(windowsPathOfHostPath(c + "/Inner/Deep/x.sys"), "D:\\Deep\\x.sys");
    // A missing tail keeps its spelling.
    EXPECT_EQ(windowsPathOfHostPath(c + "/Bootcur/new set"), "C:\\Bootcur\\new set");
    // Outside every drive: the host root, Z:.
    EXPECT_EQ(windowsPathOfHostPath("/usr/bin"), "Z:\\usr\\bin");
    EXPECT_EQ(windowsPathOfHostPath("/"), "Z:\\");
    // A host name Windows cannot hold has no Windows name.
    machine.makeFolder("C/a:b");
    EXPECT_EQ(windowsPathOfHostPath(c + "/a:b"), "");

    // Symbolic links are resolved on both sides.
    const QString link = machine.hostPath("../link");
    // First the path asked about goes through a link, while the drive's folder is given directly.
    ASSERT_EQ(::symlink(QFile::encodeName(c).constData(), QFile::encodeName(link).constData()), 0);
    EXPECT_EQ(windowsPathOfHostPath(link + "/Bootcur"), "C:\\Bootcur");
    // Then the other way round: the machine is opened through a link to its folder, while the path
    // asked about is the real one.
    qputenv("BOOTCUR_MACHINE", QFile::encodeName(machine.hostPath("../machinelink")));
    ASSERT_EQ(::symlink(QFile::encodeName(machine.folder()).constData(),
                        QFile::encodeName(machine.hostPath("../machinelink")).constData()), 0);
    ASSERT_TRUE(openMachine().ok());
    EXPECT_EQ(windowsPathOfHostPath(c + "/Bootcur"), "C:\\Bootcur");
    // The host path comes back in canonical form, without the link the machine was opened through
    // and spelt as on disk.
    EXPECT_EQ(hostPathOf("C:\\BOOTCUR\\BOOTCUR.EXE"), QFileInfo(c + "/Bootcur/bootcur.exe").canonicalFilePath());
}

} // namespace
