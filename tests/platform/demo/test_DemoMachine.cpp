#include "platform/demo/DemoMachine.h"
#include "platform/demo/DemoPictures.h"
#include "platform/demo/DemoSecondSet.h"
#include "platform/files/FileServices.h"
#include "platform/machine/Machine.h"
#include "platform/profile/ProfileDocument.h"
#include "platform/profile/ProfileFile.h"
#include "platform/programs/SystemInfo.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestMachine.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>

using namespace platform;

namespace {

// Every entry under a folder, hidden ones too, with the bytes of each file.
QMap<QString, QByteArray> treeOf(const QString &folder)
{
    QMap<QString, QByteArray> tree;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        tree.insert(QDir(folder).relativeFilePath(path),
                    it.fileInfo().isDir() ? QByteArray("<folder>") : (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>")));
    }
    return tree;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Where a test's own things go: beside its machine folder, never inside it.
QString besideMachine(const TestMachine &machine, const QString &name)
{
    return QFileInfo(machine.folder()).path() + QLatin1Char('/') + name;
}

// A layout of a machine folder: folders end in "/", files hold their own name.
void lay(const QString &folder, const QStringList &entries)
{
    QDir().mkpath(folder);
    for (const QString &entry : entries) {
        const QString path = folder + QLatin1Char('/') + entry;
        if (entry.endsWith(QLatin1Char('/'))) {
            QDir().mkpath(path);
        } else {
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(entry.toUtf8());
        }
    }
}

class DemoMachine : public ::testing::Test {
protected:
    // The demo is made where no machine folder is yet.
    void SetUp() override
    {
        QDir(machine.folder()).removeRecursively();
        ASSERT_TRUE(createDemoMachine(machine.folder()).ok());
    }
    QString path(const QString &relative) const { return machine.hostPath(relative); }

    TestMachine machine;
};

TEST_F(DemoMachine, HoldsDriveCWithOurPicturesAndPaint)
{
    EXPECT_EQ(fileBytes(path("C/LOGO.SYS")), DemoPictures::startUpPicture());
    EXPECT_EQ(fileBytes(path("C/WINDOWS/LOGOW.SYS")), DemoPictures::waitingPicture());
    EXPECT_EQ(fileBytes(path("C/WINDOWS/LOGOS.SYS")), DemoPictures::shutDownPicture());
    EXPECT_TRUE(QFileInfo(path("C/WINDOWS/PBRUSH.EXE")).isExecutable());
    EXPECT_TRUE(fileBytes(path("C/WINDOWS/PBRUSH.EXE")).startsWith("#!/bin/sh\n"));
    // The second set, so that the first random start has one to choose.
    const QString set = "C/Bootcur/" + DemoSecondSet::name() + "/";
    EXPECT_EQ(fileBytes(path(set + "LOGO.SYS")), DemoSecondSet::startUpPicture());
    EXPECT_EQ(fileBytes(path(set + "LOGOW.SYS")), DemoSecondSet::waitingPicture());
    EXPECT_EQ(fileBytes(path(set + "LOGOS.SYS")), DemoSecondSet::shutDownPicture());
    // Nothing half written is left beside the files, nor beside the machine folder.
    const QStringList expected = {"C", "C/Bootcur", "C/Bootcur/Moonlit Bay", "C/Bootcur/Moonlit Bay/LOGO.SYS",
                                  "C/Bootcur/Moonlit Bay/LOGOS.SYS", "C/Bootcur/Moonlit Bay/LOGOW.SYS",
                                  "C/LOGO.SYS", "C/MSDOS.SYS", "C/WINDOWS", "C/WINDOWS/LOGOS.SYS",
                                  "C/WINDOWS/LOGOW.SYS", "C/WINDOWS/PBRUSH.EXE", "machine.ini"};
    EXPECT_EQ(treeOf(machine.folder()).keys(), expected);
    EXPECT_EQ(QDir(QFileInfo(machine.folder()).path()).entryList({"*.demo-*"}, QDir::AllEntries | QDir::Hidden),
              QStringList());
}

TEST_F(DemoMachine, MsdosSysIsAWindows95SystemFile)
{
    const QByteArray bytes = fileBytes(path("C/MSDOS.SYS"));
    EXPECT_GT(bytes.size(), 1024);
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
    EXPECT_EQ(bytes.count('\r'), bytes.count("\r\n"));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_TRUE(bytes.contains(";The following lines are required for compatibility with other programs.\r\n"
                               ";Do not remove them (MSDOS.SYS needs to be >1024 bytes).\r\n"));

    const ProfileDocument document(bytes);
    EXPECT_EQ(document.value("Options", "Logo"), QString("1"));
    EXPECT_EQ(document.value("Options", "BootGUI"), QString("1"));
    EXPECT_EQ(document.value("Paths", "WinDir"), QString("C:\\WINDOWS"));
    EXPECT_EQ(document.value("Paths", "WinBootDir"), QString("C:\\WINDOWS"));
    EXPECT_EQ(document.value("Paths", "HostWinBootDrv"), QString("C"));

    struct stat status;
    ASSERT_EQ(::stat(QFile::encodeName(path("C/MSDOS.SYS")).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH), 0u) << "read-only";
    char attributes[32] = {};
    const ssize_t length = ::getxattr(QFile::encodeName(path("C/MSDOS.SYS")).constData(), "user.DOSATTRIB",
                                      attributes, sizeof attributes - 1);
    ASSERT_GT(length, 0);
    const unsigned dos = QByteArray(attributes, int(length)).toUInt(nullptr, 0);
    EXPECT_EQ(dos & 0x6u, 0x6u) << "hidden and system: " << attributes;
}

TEST_F(DemoMachine, MachineIniMakesCTheOneDriveAndConfiguresNothingElse)
{
    const ProfileDocument ini(fileBytes(path("machine.ini")));
    EXPECT_EQ(ini.keys("Drives"), QStringList{"C"});
    EXPECT_EQ(ini.value("Drives", "C"), QString("C"));
    // The rest is commented examples: the demo depends on no editor being installed.
    for (const char *section : {"Types", "Labels", "Programs"})
        EXPECT_TRUE(ini.keys(section).isEmpty()) << section;
    const QByteArray text = fileBytes(path("machine.ini"));
    EXPECT_TRUE(text.contains("D=/media/win95-d"));
    EXPECT_TRUE(text.contains("pbrush.exe=kolourpaint"));
}

// The first start: opening a machine folder that is not there makes the demo and opens it,
// and the programs see a Windows 95 drive C as they expect it.
TEST(DemoMachineOpened, IsAWindows95DriveC)
{
    TestMachine machine;
    const QString folder = besideMachine(machine, "first-start");
    qputenv("BOOTCUR_MACHINE", QFile::encodeName(folder));
    ASSERT_TRUE(openMachine().ok());
    EXPECT_TRUE(QFileInfo::exists(folder + "/machine.ini"));

    unsigned attributes = 0;
    ASSERT_TRUE(GetAttr("C:\\MSDOS.SYS", &attributes).ok());
    EXPECT_EQ(attributes & (AttributeReadOnly | AttributeHidden | AttributeSystem),
              unsigned(AttributeReadOnly | AttributeHidden | AttributeSystem));
    // The logo manager lists ordinary files only: the pictures, never MSDOS.SYS.
    EXPECT_EQ(Dir("C:\\*.SYS"), QStringList{"LOGO.SYS"});
    EXPECT_EQ(GetPrivateProfileIntA("Options", "Logo", 0, "C:\\MSDOS.SYS"), 1);
    QString windows(145, QChar(0));
    const unsigned length = GetWindowsDirectoryA(windows, 145);
    EXPECT_EQ(windows.left(int(length)), QString("C:\\WINDOWS"));
    EXPECT_FALSE(hostPathOf("C:\\WINDOWS\\PBRUSH.EXE").isEmpty());
    EXPECT_FALSE(hostPathOf("C:\\WINDOWS\\LOGOW.SYS").isEmpty());
    EXPECT_FALSE(hostPathOf("C:\\WINDOWS\\LOGOS.SYS").isEmpty());
}

// The stand-in for Paint takes the first editor it can run, in the order BOOTCUR_PAINT,
// kolourpaint, pinta, gimp, xdg-open, and hands the picture on untouched, whatever
// characters its name holds.
struct PaintSearch {
    const char *name;
    const char *bootcurPaint; // "" unset; a name in the tools folder
    QStringList editors;      // executable scripts in the tools folder, the only PATH
    const char *expected;
};

void PrintTo(const PaintSearch &search, std::ostream *out) { *out << search.name; }

class PaintStandIn : public ::testing::TestWithParam<PaintSearch> {
protected:
    // The demo is made where no machine folder is yet.
    void SetUp() override
    {
        QDir(machine.folder()).removeRecursively();
        ASSERT_TRUE(createDemoMachine(machine.folder()).ok());
    }
    TestMachine machine;
};

TEST_P(PaintStandIn, OpensThePictureInTheFirstEditorItCanRun)
{
    const QString tools = besideMachine(machine, "tools");
    const QString record = besideMachine(machine, "record.txt");
    lay(tools, {"not-executable"});
    for (const QString &editor : GetParam().editors) {
        QFile script(tools + "/" + editor);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s\\n' \"${0##*/}\" \"$#\" \"$@\" > '" + QFile::encodeName(record) + "'\n");
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QString marker = besideMachine(machine, "evaluated");
    const QString picture = QStringLiteral("/pictures/my logo $(touch %1) `touch %1` ;*.bmp").arg(marker);

    QProcess paint;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PATH", tools);
    environment.remove("BOOTCUR_PAINT");
    if (*GetParam().bootcurPaint)
        environment.insert("BOOTCUR_PAINT", QString::fromLatin1(GetParam().bootcurPaint).replace("TOOLS", tools));
    paint.setProcessEnvironment(environment);
    paint.start(machine.hostPath("C/WINDOWS/PBRUSH.EXE"), {picture});
    ASSERT_TRUE(paint.waitForFinished(10000));
    EXPECT_EQ(paint.exitCode(), 0) << paint.readAllStandardError().toStdString();
    EXPECT_EQ(fileBytes(record), QByteArray(GetParam().expected) + "\n1\n" + picture.toUtf8() + "\n");
    EXPECT_FALSE(QFileInfo::exists(marker));
}

INSTANTIATE_TEST_SUITE_P(
    Editors, PaintStandIn,
    ::testing::Values(
        PaintSearch{"BootcurPaintByPath", "TOOLS/chosen", {"chosen", "kolourpaint", "pinta"}, "chosen"},
        PaintSearch{"BootcurPaintByName", "chosen", {"chosen", "kolourpaint"}, "chosen"},
        PaintSearch{"BootcurPaintNotExecutable", "TOOLS/not-executable", {"kolourpaint", "pinta"}, "kolourpaint"},
        PaintSearch{"BootcurPaintMissing", "TOOLS/nowhere", {"pinta", "gimp"}, "pinta"},
        PaintSearch{"Unset", "", {"kolourpaint", "pinta", "gimp", "xdg-open"}, "kolourpaint"},
        PaintSearch{"OnlyXdgOpen", "", {"xdg-open"}, "xdg-open"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(DemoMachine, PaintStandInWithoutAnyEditorFailsAndSaysSo)
{
    const QString emptyPath = besideMachine(machine, "no-programs");
    lay(emptyPath, {});
    QProcess paint;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("BOOTCUR_PAINT");
    environment.insert("PATH", emptyPath);
    paint.setProcessEnvironment(environment);
    paint.start(path("C/WINDOWS/PBRUSH.EXE"), {"/pictures/a.bmp"});
    ASSERT_TRUE(paint.waitForFinished(10000));
    EXPECT_NE(paint.exitCode(), 0);
    EXPECT_TRUE(paint.readAllStandardError().contains("BOOTCUR_PAINT"));
}

// What the run command installs before the first start, and nothing at all, get the demo;
// the program folder the run command installed stays as it was.
struct Layout {
    const char *name;
    QStringList entries; // empty and missing: see below
    bool folderExists;
};

void PrintTo(const Layout &layout, std::ostream *out) { *out << layout.name; }

class FolderForTheDemo : public ::testing::TestWithParam<Layout> {
protected:
    // The folder as the layout has it, and what it held before any demo was made.
    void SetUp() override
    {
        if (GetParam().folderExists)
            lay(folder, GetParam().entries);
        before = treeOf(folder);
    }

    TestMachine machine;
    const QString folder = besideMachine(machine, "new-machine");
    QMap<QString, QByteArray> before;
};

TEST_P(FolderForTheDemo, GetsTheDemoAndKeepsWhatWasThere)
{
    EXPECT_TRUE(wantsDemoMachine(folder));
    ASSERT_TRUE(createDemoMachine(folder).ok());
    const QMap<QString, QByteArray> after = treeOf(folder);
    for (auto entry = before.cbegin(); entry != before.cend(); ++entry)
        EXPECT_EQ(after.value(entry.key()), entry.value()) << qPrintable(entry.key());
    EXPECT_TRUE(after.contains("machine.ini"));
    EXPECT_TRUE(after.contains("C/LOGO.SYS"));
    EXPECT_NE(after.contains("C/Bootcur/Moonlit Bay"), before.contains("C/Bootcur/MOONLIT BAY"));
    EXPECT_FALSE(wantsDemoMachine(folder));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, FolderForTheDemo,
    ::testing::Values(Layout{"Missing", {}, false},
                      Layout{"ProgramFolder", {"C/Bootcur/bootcur.exe", "C/Bootcur/Set one/LOGO.SYS"}, true},
                      // A set of the user's that has the second set's name, in other letters.
                      Layout{"ProgramFolderWithTheSetsName", {"C/Bootcur/bootcur.exe", "C/Bootcur/MOONLIT BAY/LOGO.SYS"}, true}),
    [](const auto &info) { return std::string(info.param.name); });

// Anything else is a user's machine: the demo writes nothing into it.
class UsersFolder : public ::testing::TestWithParam<Layout> {};

TEST_P(UsersFolder, IsNeverWrittenInto)
{
    TestMachine machine;
    const QString folder = besideMachine(machine, "users-machine");
    lay(folder, GetParam().entries);
    const QMap<QString, QByteArray> before = treeOf(folder);

    EXPECT_FALSE(wantsDemoMachine(folder));
    const Status status = createDemoMachine(folder);
    EXPECT_EQ(status.kind, ErrorKind::FileAlreadyExists);
    EXPECT_EQ(treeOf(folder), before);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, UsersFolder,
    ::testing::Values(Layout{"Empty", {}, true}, Layout{"EmptyDriveC", {"C/"}, true},
                      Layout{"OnlyMachineIni", {"machine.ini"}, true}, Layout{"EmptyDriveD", {"D/"}, true},
                      Layout{"WindowsFolder", {"C/WINDOWS/"}, true},
                      Layout{"ProgramFolderAndAPicture", {"C/Bootcur/", "C/LOGO.SYS"}, true},
                      Layout{"LowerCaseDrive", {"c/Bootcur/"}, true},
                      Layout{"ProgramFolderIsAFile", {"C/Bootcur"}, true}, Layout{"DriveIsAFile", {"C"}, true},
                      Layout{"HiddenFile", {".directory"}, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DemoMachineFolder, MachineFolderThatIsAFileIsNotTouched)
{
    TestMachine machine;
    const QString file = besideMachine(machine, "a-file");
    lay(QFileInfo(file).path(), {});
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("mine");
    }
    EXPECT_EQ(createDemoMachine(file).kind, ErrorKind::FileAlreadyExists);
    EXPECT_EQ(fileBytes(file), QByteArray("mine"));
}

// A disk that fills up half way: no half machine is left that a later start would take
// for a user's, and the next start makes the demo after all.
TEST_P(FolderForTheDemo, FailedCreationLeavesTheFolderAsItWas)
{
    Status status;
    {
        // Room for MSDOS.SYS and the stand-in for Paint, not for a picture.
        const FileSizeLimit limit(8192);
        status = createDemoMachine(folder);
    }
    EXPECT_EQ(status.kind, ErrorKind::DiskFull);
    EXPECT_EQ(QFileInfo::exists(folder), GetParam().folderExists);
    EXPECT_EQ(treeOf(folder), before);
    EXPECT_TRUE(wantsDemoMachine(folder));

    EXPECT_TRUE(createDemoMachine(folder).ok());
    EXPECT_TRUE(QFileInfo::exists(folder + "/machine.ini"));
}

// The workshops beside a machine folder: what a creation killed on its way left behind.
QStringList workshopsBeside(const QString &folder)
{
    const QFileInfo place(folder);
    return QDir(place.path()).entryList({"." + place.fileName() + ".demo-*"}, QDir::AllEntries | QDir::Hidden);
}

// The folder is as it was and still wants the demo, or holds the whole demo and what was
// there before: never a half-made machine that a later start would take for the user's.
void expectWholeOrUntouched(const QString &folder, const QMap<QString, QByteArray> &before, const char *when)
{
    const QMap<QString, QByteArray> after = treeOf(folder);
    if (!after.contains("machine.ini")) {
        EXPECT_EQ(after, before) << when;
        EXPECT_TRUE(wantsDemoMachine(folder)) << when;
        return;
    }
    for (auto entry = before.cbegin(); entry != before.cend(); ++entry)
        EXPECT_EQ(after.value(entry.key()), entry.value()) << when << ": " << qPrintable(entry.key());
    EXPECT_EQ(after.value("C/LOGO.SYS"), DemoPictures::startUpPicture()) << when;
    EXPECT_EQ(after.value("C/WINDOWS/LOGOS.SYS"), DemoPictures::shutDownPicture()) << when;
    // The second set, unless the user's program folder has a set of that name already.
    if (!before.contains("C/Bootcur/MOONLIT BAY"))
        EXPECT_EQ(after.value("C/Bootcur/Moonlit Bay/LOGOS.SYS"), DemoSecondSet::shutDownPicture()) << when;
    else
        EXPECT_FALSE(after.contains("C/Bootcur/Moonlit Bay")) << when;
}

// Killed in the middle of a file, as a file-size limit kills a program that does not
// ignore its signal: the folder is as it was, and the next start removes what the kill
// left beside it and makes the whole demo.
TEST_P(FolderForTheDemo, KilledCreationLeavesTheFolderAsItWas)
{
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_DFL);
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 8192;
            setrlimit(RLIMIT_FSIZE, &limit);
            createDemoMachine(folder);
            _exit(0);
        },
        ::testing::KilledBySignal(SIGXFSZ), "");
    EXPECT_EQ(treeOf(folder), before);
    EXPECT_TRUE(wantsDemoMachine(folder));
    ASSERT_EQ(workshopsBeside(folder).size(), 1) << "the kill came before the demo was made";

    ASSERT_TRUE(createDemoMachine(folder).ok());
    expectWholeOrUntouched(folder, before, "made again");
    EXPECT_TRUE(treeOf(folder).contains("machine.ini"));
    EXPECT_EQ(workshopsBeside(folder), QStringList());
}

// Killed at random moments of the creation: every time the folder is as it was or the
// whole demo, and a later start cleans up. Some of the kills land half way, where the
// creation had begun and not ended; that is checked, or the test would prove nothing.
TEST_P(FolderForTheDemo, KilledAtRandomMomentsLeavesTheFolderWholeOrUntouched)
{
    using Clock = std::chrono::steady_clock;
    // How long one creation takes here, to spread the kills over it.
    const QString probe = folder + ".probe";
    const Clock::time_point start = Clock::now();
    ASSERT_TRUE(createDemoMachine(probe).ok());
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
    QDir(probe).removeRecursively();

    std::mt19937 draw(std::random_device{}());
    int halfWay = 0;
    for (int round = 0; round < 40; ++round) {
        QDir(folder).removeRecursively();
        if (GetParam().folderExists)
            lay(folder, GetParam().entries);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            createDemoMachine(folder);
            _exit(0);
        }
        ::usleep(useconds_t(std::uniform_int_distribution<long>(0, span * 5 / 4)(draw)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const bool killed = WIFSIGNALED(status);
        if (killed && !workshopsBeside(folder).isEmpty())
            ++halfWay;
        expectWholeOrUntouched(folder, before, "after the kill");
        // The next start: the demo whole, and nothing left beside it.
        qputenv("BOOTCUR_MACHINE", QFile::encodeName(folder));
        ASSERT_TRUE(openMachine().ok());
        expectWholeOrUntouched(folder, before, "after the next start");
        EXPECT_TRUE(treeOf(folder).contains("machine.ini"));
        EXPECT_EQ(workshopsBeside(folder), QStringList());
    }
    EXPECT_GT(halfWay, 0) << "no kill landed while the demo was being made";
}

// Two starts at once on a new machine folder: one makes the demo, the other finds it
// made, and the folder holds one whole demo with the program folder kept.
TEST_P(FolderForTheDemo, TwoStartsAtOnceMakeOneWholeDemo)
{
    for (int round = 0; round < 5; ++round) {
        QDir(folder).removeRecursively();
        if (GetParam().folderExists)
            lay(folder, GetParam().entries);
        pid_t children[2];
        for (pid_t &child : children) {
            child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0)
                _exit(createDemoMachine(folder).ok() ? 0 : 1);
        }
        for (const pid_t child : children) {
            int status = 0;
            ::waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
        }
        expectWholeOrUntouched(folder, before, "two at once");
        EXPECT_TRUE(treeOf(folder).contains("machine.ini"));
        EXPECT_EQ(workshopsBeside(folder), QStringList());
    }
}

// A start that was killed while the old folder was set aside, on a file system that
// cannot exchange two folders in one rename: the next start puts the old folder back
// before anything else, and keeps what it held.
TEST(DemoMachineFolder, FolderSetAsideByAKillIsPutBack)
{
    TestMachine machine;
    const QString folder = besideMachine(machine, "set-aside");
    const QString workshop = besideMachine(machine, ".set-aside.demo-Ab12Cd");
    lay(workshop, {"old/C/Bootcur/bootcur.exe", "machine/C/LOGO.SYS"});
    {
        QFile mark(workshop + "/.bootcur-demo");
        ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
        mark.write("Bootcurator makes its demo machine here; a start removes what a kill left.\n");
    }
    ASSERT_TRUE(createDemoMachine(folder).ok());
    EXPECT_EQ(fileBytes(folder + "/C/Bootcur/bootcur.exe"), "old/C/Bootcur/bootcur.exe");
    EXPECT_TRUE(QFileInfo::exists(folder + "/machine.ini"));
    EXPECT_FALSE(QFileInfo::exists(workshop));
}

// A folder of the user's that is only named like a workshop is never removed.
TEST(DemoMachineFolder, FolderOnlyNamedLikeAWorkshopStays)
{
    TestMachine machine;
    const QString folder = besideMachine(machine, "named-like");
    const QString unmarked = besideMachine(machine, ".named-like.demo-Ab12Cd");
    const QString wrongMark = besideMachine(machine, ".named-like.demo-Ef34Gh");
    lay(unmarked, {"machine/C/LOGO.SYS"});
    lay(wrongMark, {".bootcur-demo", "mine.txt"});
    ASSERT_TRUE(createDemoMachine(folder).ok());
    qputenv("BOOTCUR_MACHINE", QFile::encodeName(folder));
    ASSERT_TRUE(openMachine().ok());
    EXPECT_EQ(fileBytes(unmarked + "/machine/C/LOGO.SYS"), "machine/C/LOGO.SYS");
    EXPECT_EQ(fileBytes(wrongMark + "/mine.txt"), "mine.txt");
}

} // namespace
