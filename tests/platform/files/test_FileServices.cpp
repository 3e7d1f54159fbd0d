/*
 * Checks the file services that copy, delete, make, rename, read and replace, both in what they
 * report and in what they leave on the host. Failures are tables: small builder functions wrap a
 * call in a FailureCase, and one parameterised test runs it on a fresh fixture, compares the error
 * number and then makes sure that no fixture file changed. Successes are separate tests that act
 * through DOS paths and look at the result through host paths, so a service is not judged by its
 * own answers alone. SetUp must open the machine before it sets attributes, as SetAttr works on
 * DOS paths.
 */
#include "platform/files/FileServices.h"
#include "platform/files/HostFile.h"
#include "tests/support/HostFiles.h"
#include "tests/support/TestMachine.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace platform;

namespace {

// Drive C with a file, a read-only file, a folder with a file in it, an empty folder;
// D configured on a folder that does not exist.
class ServiceMachine : public ::testing::Test {
protected:
    // The files are written on the host before the machine is opened. A failed ASSERT here makes
    // GoogleTest skip the test body, so no case runs on a half-built drive.
    void SetUp() override
    {
        machine.writeFile("C/src.bin", "source bytes");
        machine.writeFile("C/RO.SYS", "read-only bytes");
        machine.writeFile("C/Folder/inside.txt", "inside");
        machine.writeFile("C/Hidden.sys", "hidden");
        machine.makeFolder("C/Empty");
        machine.writeFile("machine.ini", "[Drives]\r\nC=C\r\nD=gone\r\n");
        ASSERT_TRUE(machine.open());
        // Set after opening because the path needs drive C. Later cases rely on these two: a
        // read-only file is found and then refused, a hidden one is not found by Kill.
        ASSERT_TRUE(SetAttr("C:\\RO.SYS", AttributeReadOnly).ok());
        ASSERT_TRUE(SetAttr("C:\\Hidden.sys", AttributeHidden).ok());
    }

    // Nothing of the fixture changed.
    void expectUntouched() const
    {
        EXPECT_EQ(machine.readFile("C/src.bin"), "source bytes");
        EXPECT_EQ(machine.readFile("C/RO.SYS"), "read-only bytes");
        EXPECT_EQ(machine.readFile("C/Folder/inside.txt"), "inside");
        EXPECT_EQ(machine.readFile("C/Hidden.sys"), "hidden");
        EXPECT_TRUE(QFileInfo(machine.hostPath("C/Empty")).isDir());
        // The exact list of names also catches an entry too many, such as a new.bin left behind by
        // a copy that failed. Host names are compared with capitals first, unlike the order Dir
        // gives.
        EXPECT_EQ(hostfiles::allNames(machine.hostPath("C")),
                  QStringList({"Empty", "Folder", "Hidden.sys", "RO.SYS", "src.bin"}));
    }

    TestMachine machine;
};

// One call that must fail, with the error it must give. The name becomes part of the test's name,
// so it has to be unique within its table and made of letters, digits or underscores.
struct FailureCase {
    const char *name;
    // Run inside the test, after SetUp; when the table is built there is no machine for it to act
    // on.
    std::function<Status()> call;
    ErrorKind expected;
};

class FailingService : public ServiceMachine, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailingService, GivesItsKindAndLosesNothing)
{
    const Status status = GetParam().call();
    // Compares numbers, and prints the description of the error that really came when they differ.
    EXPECT_EQ(status.number(), int(GetParam().expected)) << errorDescription(status.kind).toStdString();
    expectUntouched();
}

FailureCase copy(const char *name, const char *source, const char *target, ErrorKind kind)
{
    // The capture copies the pointers and not the text, which works because every case passes
    // string literals, and these live as long as the program. The other builders depend on this
    // too.
    return {name, [=] { return FileCopy(source, target); }, kind};
}

// The same fault gives different errors on the two sides: a forbidden character is BadFileName in
// the source but PathNotFound in the target, while an empty name is BadFileName on both. The same
// file is recognised after the path is resolved, so c:\Folder\..\SRC.BIN is C:\src.bin and the
// copy is refused before it can harm its own source.
INSTANTIATE_TEST_SUITE_P(FileCopy, FailingService, ::testing::Values(
    copy("EmptySource", "", "C:\\new.bin", ErrorKind::BadFileName),
    copy("BadSourceName", "C:\\s<rc.bin", "C:\\new.bin", ErrorKind::BadFileName),
    copy("MissingSource", "C:\\missing.bin", "C:\\new.bin", ErrorKind::FileNotFound),
    copy("MissingSourceFolder", "C:\\Nowhere\\src.bin", "C:\\new.bin", ErrorKind::PathNotFound),
    copy("SourceIsAFolder", "C:\\Folder", "C:\\new.bin", ErrorKind::PathFileAccess),
    copy("SameFile", "C:\\src.bin", "C:\\src.bin", ErrorKind::PermissionDenied),
    copy("SameFileOtherSpelling", "C:\\src.bin", "c:\\Folder\\..\\SRC.BIN", ErrorKind::PermissionDenied),
    copy("ReadOnlyTarget", "C:\\src.bin", "C:\\ro.sys", ErrorKind::PathFileAccess),
    copy("TargetIsAFolder", "C:\\src.bin", "C:\\Empty", ErrorKind::PathFileAccess),
    copy("TargetFolderMissing", "C:\\src.bin", "C:\\Nowhere\\new.bin", ErrorKind::PathNotFound),
    copy("ForbiddenCharacterInTarget", "C:\\src.bin", "C:\\new|.bin", ErrorKind::PathNotFound),
    copy("DeviceNameAsTarget", "C:\\src.bin", "C:\\Folder\\aux.txt", ErrorKind::PathNotFound),
    copy("TargetLetterWithoutADrive", "C:\\src.bin", "Q:\\new.bin", ErrorKind::PathNotFound),
    copy("TargetDriveNotReady", "C:\\src.bin", "D:\\new.bin", ErrorKind::DiskNotReady),
    copy("SourceDriveNotReady", "D:\\src.bin", "C:\\new.bin", ErrorKind::DiskNotReady),
    copy("EmptyTarget", "C:\\src.bin", "", ErrorKind::BadFileName)),
    [](const auto &info) { return std::string(info.param.name); });

FailureCase kill(const char *name, const char *path, ErrorKind kind)
{
    return {name, [=] { return Kill(path); }, kind};
}

// A host file copied onto the machine, named by its host path below the test's machine folder.
FailureCase hostCopy(const char *name, const char *source, const char *target, ErrorKind kind)
{
    // The variable is read when the call runs and not when the case is built, so it gives the
    // machine folder of the test that is running.
    return {name, [=] {
                return copyHostFile(qEnvironmentVariable("BOOTCUR_MACHINE") + QLatin1Char('/') + QLatin1String(source),
                                    QLatin1String(target));
            }, kind};
}

// The source is a host path with its exact case, the target a DOS path. SameFile shows that the
// two are compared as files: C/src.bin on the host and c:\SRC.BIN are one. Z: is the host root
// here, as machine.ini names no Z, and a copy to its tmp folder is refused with PathFileAccess.
INSTANTIATE_TEST_SUITE_P(HostFileCopy, FailingService, ::testing::Values(
    hostCopy("MissingSource", "C/missing.bin", "C:\\new.bin", ErrorKind::FileNotFound),
    hostCopy("SourceIsAFolder", "C/Folder", "C:\\new.bin", ErrorKind::PathFileAccess),
    hostCopy("SameFile", "C/src.bin", "c:\\SRC.BIN", ErrorKind::PermissionDenied),
    hostCopy("ReadOnlyTarget", "C/src.bin", "C:\\ro.sys", ErrorKind::PathFileAccess),
    hostCopy("TargetIsAFolder", "C/src.bin", "C:\\Empty", ErrorKind::PathFileAccess),
    hostCopy("TargetFolderMissing", "C/src.bin", "C:\\Nowhere\\new.bin", ErrorKind::PathNotFound),
    hostCopy("TargetOnTheHostRoot", "C/src.bin", "Z:\\tmp\\new.bin", ErrorKind::PathFileAccess),
    hostCopy("DriveNotReady", "C/src.bin", "D:\\new.bin", ErrorKind::DiskNotReady)),
    [](const auto &info) { return std::string(info.param.name); });

// Hidden files and folders do not match, so they give FileNotFound even when named outright. A
// read-only file does match, and the delete itself then fails with PathFileAccess. A missing
// folder is told apart from a folder without a match.
INSTANTIATE_TEST_SUITE_P(Kill, FailingService, ::testing::Values(
    kill("Empty", "", ErrorKind::BadFileName),
    kill("BadName", "C:\\a<b", ErrorKind::BadFileName),
    kill("Missing", "C:\\missing.bin", ErrorKind::FileNotFound),
    kill("NothingMatches", "C:\\*.none", ErrorKind::FileNotFound),
    kill("HiddenFileDoesNotMatch", "C:\\HIDDEN.SYS", ErrorKind::FileNotFound),
    kill("FolderIsNoFile", "C:\\Folder", ErrorKind::FileNotFound),
    kill("ReadOnly", "C:\\RO.SYS", ErrorKind::PathFileAccess),
    kill("MissingFolder", "C:\\Nowhere\\*.*", ErrorKind::PathNotFound),
    kill("LetterWithoutADrive", "Q:\\*.*", ErrorKind::PathNotFound),
    kill("DriveNotReady", "D:\\x.bin", ErrorKind::DiskNotReady)),
    [](const auto &info) { return std::string(info.param.name); });

FailureCase makeFolder(const char *name, const char *path, ErrorKind kind)
{
    return {name, [=] { return MkDir(path); }, kind};
}

// A name that cannot be used, such as NUL or one with a trailing dot or blank, gives PathNotFound,
// and just the empty path gives BadFileName. A name taken in any letter case gives PathFileAccess,
// whether by a file or a folder; on a case-sensitive host a plain mkdir of FOLDER would succeed
// beside Folder.
INSTANTIATE_TEST_SUITE_P(MkDir, FailingService, ::testing::Values(
    makeFolder("Empty", "", ErrorKind::BadFileName),
    makeFolder("FolderExists", "C:\\Folder", ErrorKind::PathFileAccess),
    makeFolder("FolderExistsInOtherCase", "C:\\FOLDER", ErrorKind::PathFileAccess),
    makeFolder("FileExists", "C:\\src.bin", ErrorKind::PathFileAccess),
    makeFolder("ParentMissing", "C:\\Nowhere\\New", ErrorKind::PathNotFound),
    makeFolder("ForbiddenCharacter", "C:\\Ne?w", ErrorKind::PathNotFound),
    makeFolder("DeviceName", "C:\\NUL", ErrorKind::PathNotFound),
    makeFolder("TrailingDot", "C:\\New.", ErrorKind::PathNotFound),
    makeFolder("TrailingBlank", "C:\\New ", ErrorKind::PathNotFound),
    makeFolder("LetterWithoutADrive", "Q:\\New", ErrorKind::PathNotFound),
    makeFolder("DriveNotReady", "D:\\New", ErrorKind::DiskNotReady)),
    [](const auto &info) { return std::string(info.param.name); });

FailureCase removeFolder(const char *name, const char *path, ErrorKind kind)
{
    return {name, [=] { return RmDir(path); }, kind};
}

// A file in the place of the folder counts as a missing path, whereas a folder that exists but
// cannot go, being the root or not empty, gives PathFileAccess.
INSTANTIATE_TEST_SUITE_P(RmDir, FailingService, ::testing::Values(
    removeFolder("NotEmpty", "C:\\Folder", ErrorKind::PathFileAccess),
    removeFolder("Missing", "C:\\Nowhere", ErrorKind::PathNotFound),
    removeFolder("AFileIsNoFolder", "C:\\src.bin", ErrorKind::PathNotFound),
    removeFolder("Root", "C:\\", ErrorKind::PathFileAccess),
    removeFolder("Empty", "", ErrorKind::BadFileName),
    removeFolder("DriveNotReady", "D:\\Old", ErrorKind::DiskNotReady)),
    [](const auto &info) { return std::string(info.param.name); });

FailureCase rename(const char *name, const char *from, const char *to, ErrorKind kind)
{
    return {name, [=] { return Name(from, to); }, kind};
}

// Nothing that exists may be replaced. The POSIX rename() would replace an empty folder or a file
// without a word, so a bare call to it would break the first and third cases. Every fault in the
// target's path is BadFileName, even a drive that is not ready, while the source keeps the finer
// errors.
INSTANTIATE_TEST_SUITE_P(Name, FailingService, ::testing::Values(
    rename("OntoAnEmptyFolder", "C:\\Folder", "C:\\Empty", ErrorKind::FileAlreadyExists),
    rename("OntoAnEntryInOtherCase", "C:\\Folder", "C:\\EMPTY", ErrorKind::FileAlreadyExists),
    rename("OntoAFile", "C:\\src.bin", "C:\\RO.SYS", ErrorKind::FileAlreadyExists),
    rename("MissingSource", "C:\\Missing", "C:\\New", ErrorKind::FileNotFound),
    rename("MissingSourceFolder", "C:\\Nowhere\\Set", "C:\\New", ErrorKind::PathNotFound),
    rename("EmptySource", "", "C:\\New", ErrorKind::BadFileName),
    rename("EmptyTarget", "C:\\Folder", "", ErrorKind::BadFileName),
    rename("ForbiddenTarget", "C:\\Folder", "C:\\a:b", ErrorKind::BadFileName),
    rename("TargetFolderMissing", "C:\\Folder", "C:\\Nowhere\\Folder", ErrorKind::BadFileName),
    rename("TargetLetterWithoutADrive", "C:\\Folder", "Q:\\Folder", ErrorKind::BadFileName),
    rename("TargetDriveNotReady", "C:\\Folder", "D:\\Folder", ErrorKind::BadFileName),
    rename("SourceDriveNotReady", "D:\\Folder", "C:\\New", ErrorKind::DiskNotReady)),
    [](const auto &info) { return std::string(info.param.name); });

FailureCase read(const char *name, const char *path, ErrorKind kind)
{
    return {name, [=] {
                char buffer[8];
                // Starts at a value that no read gives, so the check below sees whether readBytes
                // set the count to 0 on failure.
                qint64 count = -1;
                const Status status = readBytes(path, 0, buffer, sizeof buffer, &count);
                // A count other than 0 is turned into ErrorKind::None, which no case expects, so
                // the test fails even if the error itself was right.
                return count == 0 ? status : Status::failure(ErrorKind::None, "bytes came");
            },
            kind};
}

FailureCase replace(const char *name, const char *path, ErrorKind kind)
{
    return {name, [=] { return writeFileReplacing(path, "replaced"); }, kind};
}

// Reading and replacing agree on folders, missing folders, empty paths and drives that are not
// ready. A replacement respects the read-only attribute, and a forbidden character gives
// BadFileName here, where FileCopy gives PathNotFound for its target.
INSTANTIATE_TEST_SUITE_P(ReadAndReplace, FailingService, ::testing::Values(
    read("ReadMissing", "C:\\missing.bin", ErrorKind::FileNotFound),
    read("ReadMissingFolder", "C:\\Nowhere\\src.bin", ErrorKind::PathNotFound),
    read("ReadAFolder", "C:\\Folder", ErrorKind::PathFileAccess),
    read("ReadEmptyPath", "", ErrorKind::BadFileName),
    read("ReadDriveNotReady", "D:\\src.bin", ErrorKind::DiskNotReady),
    replace("ReplaceReadOnly", "C:\\RO.SYS", ErrorKind::PathFileAccess),
    replace("ReplaceAFolder", "C:\\Folder", ErrorKind::PathFileAccess),
    replace("ReplaceInMissingFolder", "C:\\Nowhere\\new.ini", ErrorKind::PathNotFound),
    replace("ReplaceBadName", "C:\\new*.ini", ErrorKind::BadFileName),
    replace("ReplaceEmptyPath", "", ErrorKind::BadFileName),
    replace("ReplaceDriveNotReady", "D:\\new.ini", ErrorKind::DiskNotReady)),
    [](const auto &info) { return std::string(info.param.name); });

FailureCase attributes(const char *name, const char *path, ErrorKind kind)
{
    return {name, [=] {
                unsigned found = 0;
                // Both calls are made on the same path and must fail alike; a difference comes out
                // as ErrorKind::None and fails the case.
                const Status got = GetAttr(path, &found);
                const Status set = SetAttr(path, AttributeHidden);
                return got.kind == set.kind ? got : Status::failure(ErrorKind::None, "kinds differ");
            },
            kind};
}

INSTANTIATE_TEST_SUITE_P(Attributes, FailingService, ::testing::Values(
    attributes("Missing", "C:\\missing.bin", ErrorKind::FileNotFound),
    attributes("MissingFolder", "C:\\Nowhere\\src.bin", ErrorKind::PathNotFound),
    attributes("Empty", "", ErrorKind::BadFileName),
    attributes("DriveNotReady", "D:\\src.bin", ErrorKind::DiskNotReady)),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ServiceMachine, CopyIntoAnExistingFileKeepsItsSpelling)
{
    // Written after the machine was opened: the services look at the host folder as it is at the
    // time of the call.
    machine.writeFile("C/WINDOWS/LOGOW.SYS", "old picture");
    ASSERT_TRUE(FileCopy("C:\\src.bin", "c:\\windows\\logow.sys").ok());
    EXPECT_EQ(machine.readFile("C/WINDOWS/LOGOW.SYS"), "source bytes");
    // One name in the list shows that the copy went into the existing file; a case-sensitive host
    // would also take a second file called logow.sys.
    EXPECT_EQ(hostfiles::allNames(machine.hostPath("C/WINDOWS")), QStringList({"LOGOW.SYS"}));
}

TEST_F(ServiceMachine, CopyIsWritableArchivedAndKeepsExecuteBits)
{
    machine.writeFile("C/Tools/run.sh", "#!/bin/sh\n");
    // 0555 lets everyone read and execute and nobody write, so the checks below can tell which
    // bits the copy takes over and which it does not.
    ASSERT_TRUE(hostfiles::setMode(machine.hostPath("C/Tools/run.sh"), 0555));
    ASSERT_TRUE(SetAttr("C:\\Tools\\run.sh", AttributeReadOnly | AttributeHidden | AttributeSystem).ok());

    ASSERT_TRUE(FileCopy("C:\\Tools\\run.sh", "C:\\Tools\\copy.sh").ok());
    EXPECT_EQ(machine.readFile("C/Tools/copy.sh"), "#!/bin/sh\n");
    const unsigned mode = hostfiles::mode(machine.hostPath("C/Tools/copy.sh"));
    // All three execute bits come along, but the owner may write to the copy although the source
    // had no write bit. Printed in octal on a mismatch.
    EXPECT_EQ(mode & 0111, 0111u) << std::oct << mode;
    EXPECT_TRUE(mode & 0200) << std::oct << mode;
    unsigned attributes = 0;
    ASSERT_TRUE(GetAttr("C:\\Tools\\copy.sh", &attributes).ok());
    // Archive alone: read-only, hidden and system stay with the source.
    EXPECT_EQ(attributes, unsigned(AttributeArchive));
    EXPECT_EQ(hostfiles::allNames(machine.hostPath("C/Tools")), QStringList({"copy.sh", "run.sh"}));

    // A plain source gives a plain copy over an existing one that was a program.
    ASSERT_TRUE(FileCopy("C:\\src.bin", "C:\\Tools\\copy.sh").ok());
    EXPECT_EQ(hostfiles::mode(machine.hostPath("C/Tools/copy.sh")) & 0111, 0u);
}

TEST_F(ServiceMachine, HostFileCopyReplacesTheTargetWholeAndKeepsExecuteBits)
{
    machine.writeFile("host/run.sh", "#!/bin/sh\n");
    ASSERT_TRUE(hostfiles::setMode(machine.hostPath("host/run.sh"), 0555));
    // The old target differs from the name used below in letter case, so the copy has to find this
    // entry and keep its spelling.
    machine.writeFile("C/Tools/RUN.SH", "old program");

    ASSERT_TRUE(copyHostFile(machine.hostPath("host/run.sh"), "c:\\tools\\run.sh").ok());
    EXPECT_EQ(machine.readFile("C/Tools/RUN.SH"), "#!/bin/sh\n");
    EXPECT_EQ(hostfiles::mode(machine.hostPath("C/Tools/RUN.SH")) & 0111, 0111u);
    EXPECT_EQ(hostfiles::allNames(machine.hostPath("C/Tools")), QStringList({"RUN.SH"}));
    // Relative to the working folder, as a host path on a command line is.
    const QString working = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(machine.hostPath("host")));
    const Status relative = copyHostFile("run.sh", "C:\\Tools\\second.sh");
    // Put back before the result is asserted, because a failed ASSERT leaves the function at once
    // and the rest of the test program would go on in this machine's folder.
    QDir::setCurrent(working);
    ASSERT_TRUE(relative.ok());
    EXPECT_EQ(machine.readFile("C/Tools/second.sh"), "#!/bin/sh\n");
}

TEST_F(ServiceMachine, CopyCutShortByTheFileSizeLimitLeavesTheOldTargetWhole)
{
    // Both files must be written before the limit is set, since it holds for the whole process and
    // would cut off this one too.
    machine.writeFile("C/big.bin", QByteArray(64 * 1024, 'n'));
    machine.writeFile("C/WINDOWS/LOGOS.SYS", "old picture");

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // The default action of SIGXFSZ ends the process. Ignored, it lets the write that passes the
    // limit fail with an error that FileCopy can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Lowers just the soft limit, so that it may be raised again without privileges. At 16 KiB the
    // copy of 64 KiB breaks off after a quarter.
    limited.rlim_cur = 16 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const Status status = FileCopy("C:\\big.bin", "C:\\WINDOWS\\LOGOS.SYS");
    // The limit and the handler are put back before anything is checked, so that neither a report
    // file of the test run nor a later test is affected.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(status.kind, ErrorKind::DiskFull);
    // Holds only if the copy does not write into the target itself before all bytes are there. The
    // list of names below then shows that no partial file stays behind either.
    EXPECT_EQ(machine.readFile("C/WINDOWS/LOGOS.SYS"), "old picture");
    EXPECT_EQ(hostfiles::allNames(machine.hostPath("C/WINDOWS")), QStringList({"LOGOS.SYS"}));
}

TEST_F(ServiceMachine, KillByPatternDeletesWhatItCanAndTellsTheFirstFailure)
{
    for (const char *file : {"a.tmp", "b.tmp", "c.tmp", "d.tmp", "keep.txt"})
        machine.writeFile(QStringLiteral("C/Set/") + file, "x");
    // One file for each outcome: a.tmp can go, b.tmp matches but is refused, and c.tmp and d.tmp
    // do not match because they are hidden and system.
    ASSERT_TRUE(SetAttr("C:\\Set\\b.tmp", AttributeReadOnly).ok());
    ASSERT_TRUE(SetAttr("C:\\Set\\c.tmp", AttributeHidden).ok());
    ASSERT_TRUE(SetAttr("C:\\Set\\d.tmp", AttributeSystem).ok());

    // The error from b.tmp is reported although a.tmp was deleted, so a failed Kill does not mean
    // that nothing has changed.
    EXPECT_EQ(Kill("C:\\SET\\*.TMP").kind, ErrorKind::PathFileAccess);
    EXPECT_EQ(hostfiles::allNames(machine.hostPath("C/Set")), QStringList({"b.tmp", "c.tmp", "d.tmp", "keep.txt"}));
    EXPECT_TRUE(Kill("C:\\Set\\KEEP.TXT").ok());
    EXPECT_FALSE(machine.exists("C/Set/keep.txt"));
}

// A delete names one file or one pattern: never another file than the one named.
TEST_F(ServiceMachine, KillDeletesOnlyTheNamedFile)
{
    // Each odd name has a neighbour that a careless reading would hit: splitting a;b.txt at the
    // semicolon would delete a and b.txt, and trimming the blank would delete c.txt.
    for (const char *file : {"a", "b.txt", "a;b.txt", " c.txt", "c.txt"})
        machine.writeFile(QStringLiteral("C/Names/") + file, "x");
    EXPECT_TRUE(Kill("C:\\Names\\a;b.txt").ok());
    EXPECT_TRUE(Kill("C:\\Names\\ c.txt").ok());
    EXPECT_EQ(hostfiles::allNames(machine.hostPath("C/Names")), QStringList({"a", "b.txt", "c.txt"}));
    // Dir takes a semicolon as a separator of patterns, Kill as part of the name. No file is
    // called b.txt;c.txt, so nothing is found and nothing goes.
    EXPECT_EQ(Kill("C:\\Names\\b.txt;c.txt").kind, ErrorKind::FileNotFound);
    EXPECT_EQ(hostfiles::allNames(machine.hostPath("C/Names")), QStringList({"a", "b.txt", "c.txt"}));
}

TEST_F(ServiceMachine, FoldersAreMadeRenamedAndRemoved)
{
    ASSERT_TRUE(MkDir("C:\\Folder\\New Set").ok());
    EXPECT_EQ(Dir("C:\\Folder\\*.*", AttributeDirectory), QStringList({".", "..", "inside.txt", "New Set"}));
    // A change of letter case only is a rename of the entry itself.
    ASSERT_TRUE(Name("C:\\Folder\\new set", "C:\\Folder\\NEW SET").ok());
    // NEW SET now stands before inside.txt because host names sort capitals first, whereas Dir
    // above put inside.txt before New Set.
    EXPECT_EQ(hostfiles::allNames(machine.hostPath("C/Folder")), QStringList({"NEW SET", "inside.txt"}));
    // Its 8.3 alias names it too, and changes nothing.
    ASSERT_TRUE(Name("C:\\Folder\\NEW SET", "C:\\Folder\\NEWSET~1").ok());
    // The alias is made of the name without its blank, cut to six characters, and ~1: NEW SET
    // gives NEWSET~1. As it names the entry being renamed, the call succeeds and is not refused as
    // FileAlreadyExists.
    EXPECT_TRUE(machine.exists("C/Folder/NEW SET"));
    ASSERT_TRUE(Name("C:\\Folder\\NEW SET", "C:\\Folder\\Renamed").ok());
    EXPECT_TRUE(QFileInfo(machine.hostPath("C/Folder/Renamed")).isDir());
    EXPECT_EQ(Dir("C:\\Folder\\New Set", AttributeDirectory), QStringList());
    ASSERT_TRUE(RmDir("c:\\folder\\renamed").ok());
    EXPECT_EQ(hostfiles::allNames(machine.hostPath("C/Folder")), QStringList({"inside.txt"}));

    // A file moves between folders of one drive.
    ASSERT_TRUE(Name("C:\\src.bin", "C:\\Empty\\moved.bin").ok());
    EXPECT_EQ(machine.readFile("C/Empty/moved.bin"), "source bytes");
}

TEST_F(ServiceMachine, ReadingGivesAtMostWhatWasAsked)
{
    machine.writeFile("C/header.bmp", "BM0123456789");
    char buffer[8];
    // The filler shows how far a read wrote into the buffer.
    std::fill(std::begin(buffer), std::end(buffer), '#');
    qint64 count = -1;
    ASSERT_TRUE(readBytes("C:\\HEADER.BMP", 2, buffer, 4, &count).ok());
    EXPECT_EQ(count, 4);
    // From offset 2, past BM, four bytes are asked for and four come; the last four # prove that
    // nothing was written beyond them.
    EXPECT_EQ(QByteArray(buffer, 8), "0123####");
    // The file has 12 bytes, so from offset 10 only 2 are left. A short read is a success, and the
    // caller must go by count.
    ASSERT_TRUE(readBytes("C:\\header.bmp", 10, buffer, 8, &count).ok());
    EXPECT_EQ(count, 2);
    EXPECT_EQ(QByteArray(buffer, 2), "89");
    // An offset past the end is no error either: it succeeds with a count of 0.
    ASSERT_TRUE(readBytes("C:\\header.bmp", 100, buffer, 8, &count).ok());
    EXPECT_EQ(count, 0);

    QByteArray bytes;
    ASSERT_TRUE(readFile("C:\\header.bmp", &bytes).ok());
    EXPECT_EQ(bytes, "BM0123456789");
    // The third argument caps the size: 5 of the 12 bytes come, and the call still succeeds.
    ASSERT_TRUE(readFile("C:\\header.bmp", &bytes, 5).ok());
    EXPECT_EQ(bytes, "BM012");
    // Reading pays no heed to attributes.
    ASSERT_TRUE(readFile("C:\\HIDDEN.SYS", &bytes).ok());
    EXPECT_EQ(bytes, "hidden");
}

TEST_F(ServiceMachine, ReplacedFileIsNewOrKeepsItsIdentity)
{
    ASSERT_TRUE(writeFileReplacing("C:\\Folder\\new.ini", "[Options]\r\n").ok());
    EXPECT_EQ(machine.readFile("C/Folder/new.ini"), "[Options]\r\n");
    unsigned attributes = 0;
    ASSERT_TRUE(GetAttr("C:\\Folder\\new.ini", &attributes).ok());
    // A file made new gets the archive attribute, as a copy does.
    EXPECT_EQ(attributes, unsigned(AttributeArchive));

    // An unusual mode, with no rights for the group but read for others, so that finding it again
    // shows it was kept and not given by default.
    ASSERT_TRUE(hostfiles::setMode(machine.hostPath("C/Folder/inside.txt"), 0604));
    ASSERT_TRUE(SetAttr("C:\\Folder\\inside.txt", AttributeHidden).ok());
    ASSERT_TRUE(writeFileReplacing("C:\\FOLDER\\INSIDE.TXT", "rewritten").ok());
    EXPECT_EQ(machine.readFile("C/Folder/inside.txt"), "rewritten");
    EXPECT_EQ(hostfiles::mode(machine.hostPath("C/Folder/inside.txt")), 0604u);
    // 0x2 is hidden alone. Replacing an existing file keeps its attributes as they were and does
    // not add archive, unlike the new file above.
    EXPECT_EQ(hostfiles::dosAttributeValue(machine.hostPath("C/Folder/inside.txt")), "0x2");
    EXPECT_EQ(hostfiles::allNames(machine.hostPath("C/Folder")), QStringList({"inside.txt", "new.ini"}));
}

} // namespace
