/*
 * Exercises the profile calls on real files in a test machine whose drive C is a host folder. Each
 * table case puts a file in place or leaves it out, makes one read or write, and then compares the
 * result, the file's bytes and the number of files in the folder, which exposes leftovers of a
 * write. The later tests provoke failures, such as a read-only file, a size limit or a missing
 * folder, and check that old contents survive. There writeProfileString tells the kind of failure,
 * where WritePrivateProfileStringA gives only false.
 */
#include "platform/files/FileServices.h"
#include "platform/profile/ProfileFile.h"
#include "tests/support/MsdosSys.h"
#include "tests/support/TestMachine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <climits>
#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace platform;

namespace {

// The file every call works on: C:\PROFILES\TEST.INI, as the host holds it.
const QString fileName = QStringLiteral("C:\\PROFILES\\TEST.INI");
// Relative to the machine's host folder; hostPath() turns it into a path for Qt and the system
// calls.
const QString hostFile = QStringLiteral("C/PROFILES/TEST.INI");

class MachineWithDriveC : public ::testing::Test {
protected:
    void SetUp() override
    {
        machine.makeDrive('C');
        machine.makeFolder("C/PROFILES");
        machine.writeFile("C/WINDOWS/WIN.COM", "stub");
        // A failed assertion here makes GoogleTest skip the test body.
        ASSERT_TRUE(machine.open());
    }

    QStringList filesInProfiles() const
    {
        // Hidden entries are listed too, so a temporary file with a leading dot would be counted.
        return QDir(machine.hostPath("C/PROFILES")).entryList(QDir::Files | QDir::Hidden);
    }

    TestMachine machine;
};

} // namespace

enum class Call { String, Integer, Write };

// One row type serves three kinds of call, so text, number and expectedNumber change their meaning
// with call. The functions below put each value in the right place.
struct FileCase {
    const char *name;
    std::optional<QByteArray> before; // nothing: no file
    Call call;
    QString section;
    QString key;
    QString text; // the default of a string read, the value of a write
    int number;   // the room of a string read, the default of an integer read
    QString expectedText;
    int expectedNumber; // an integer read's result; a write's success as 1 or 0
    std::optional<QByteArray> after; // nothing: still no file; unset: as before
    // Needed because an empty after already means that no file may exist. When this is set, before
    // is the expected content and after is ignored.
    bool unchanged = false;
};

// A read must leave the file as it was, so unchanged is true; with no file before, this also
// demands that none appears.
FileCase readString(const char *name, std::optional<QByteArray> before, const char *section,
              const char *key, const char *defaultValue, int room, const char *expected)
{
    return {name, before, Call::String, section, key, defaultValue, room, expected, 0, {}, true};
}

FileCase readInteger(const char *name, std::optional<QByteArray> before, const char *key,
                     int defaultValue, int expected)
{
    // The default goes into number, and the section is fixed to Options, where the extra lines
    // given to msdosSys are found.
    return {name, before, Call::Integer, "Options", key, {}, defaultValue, {}, expected, {}, true};
}

FileCase writeValue(const char *name, std::optional<QByteArray> before, const char *section,
               const char *key, const char *value, QByteArray after)
{
    // The 1 expects success, so refused writes have tests of their own further down.
    return {name, before, Call::Write, section, key, value, 0, {}, 1, after};
}

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the one from MachineWithDriveC.
class ProfileFileCalls : public MachineWithDriveC, public ::testing::WithParamInterface<FileCase> {};

TEST_P(ProfileFileCalls, GiveTheResultAndLeaveTheFileAsWindowsDoes)
{
    const FileCase &c = GetParam();
    if (c.before)
        machine.writeFile(hostFile, *c.before);

    switch (c.call) {
    case Call::String:
        EXPECT_EQ(GetPrivateProfileStringA(c.section, c.key, c.text, c.number, fileName).toStdString(),
                  c.expectedText.toStdString());
        break;
    case Call::Integer:
        EXPECT_EQ(GetPrivateProfileIntA(c.section, c.key, c.number, fileName), c.expectedNumber);
        break;
    case Call::Write:
        EXPECT_EQ(WritePrivateProfileStringA(c.section, c.key, c.text, fileName), c.expectedNumber == 1);
        break;
    }

    // In the write case NewFile there is no before, and after holds the text that must now exist.
    // In MissingFileGivesTheDefault unchanged is set and before is empty, so the file must still
    // be absent.
    const std::optional<QByteArray> expected = c.unchanged ? c.before : c.after;
    ASSERT_EQ(machine.exists(hostFile), expected.has_value()) << "a read never creates the file";
    if (expected) {
        EXPECT_EQ(machine.readFile(hostFile).toStdString(), expected->toStdString());
    }
    // SetUp puts no file in this folder, so TEST.INI is the only one it may hold.
    EXPECT_EQ(filesInProfiles().size(), expected ? 1 : 0) << "no temporary file stays behind";
}

// Offers a value with outer blanks, one of several characters and an empty one, for trimming, for
// cutting to the room and for telling empty from missing.
const QByteArray bootcurIni = "[Options]\r\n"
                              "SearchLogoPath=  C:\\My Logos\\  \r\n"
                              "StartUpDrive=def\r\n"
                              "DefaultLogoSet=\r\n";

// The room counts characters of the result: def with room 1 gives d, with room 0 nothing. A value
// loses the blanks at both ends, a default only those at its end, and the cut applies to both. The
// default stands in for a missing file, section or key, but not for a present empty value, as
// DefaultLogoSet shows.
INSTANTIATE_TEST_SUITE_P(Strings, ProfileFileCalls, ::testing::Values(
    readString("MissingFileGivesTheDefault", std::nullopt, "Options", "StartUpDrive", "C", 1, "C"),
    readString("DefaultLosesTrailingBlanksOnly", std::nullopt, "Options", "X", "  a b \t ", 255, "  a b"),
    readString("DefaultIsCutToTheRoom", std::nullopt, "Options", "X", "C:\\BOOTCUR\\", 3, "C:\\"),
    readString("MissingSectionGivesTheDefault", bootcurIni, "Settings", "StartUpDrive", "C", 1, "C"),
    readString("MissingKeyGivesTheDefault", bootcurIni, "Options", "Nothing", "dflt ", 255, "dflt"),
    readString("RoomForOneCharacterKeepsOne", bootcurIni, "Options", "StartUpDrive", "C", 1, "d"),
    readString("RoomLargerThanTheValue", bootcurIni, "options", "startupdrive", "C", 255, "def"),
    readString("NoRoomKeepsNothing", bootcurIni, "Options", "StartUpDrive", "C", 0, ""),
    readString("ValueLosesItsBlanks", bootcurIni, "Options", "SearchLogoPath", "", 255, "C:\\My Logos\\"),
    readString("PresentEmptyValueIsNotTheDefault", bootcurIni, "Options", "DefaultLogoSet", "<x>", 254, ""),
    readString("MsdosSysWinDir", msdosSys("Logo=1\r\n"), "Paths", "WinDir", "", 144, "C:\\WINDOWS"),
    readString("Windows1252Text", QByteArray("[O]\r\nA=Caf\xE9\r\n"), "O", "A", "", 10, "Caf\u00e9")),
    [](const auto &info) { return std::string(info.param.name); });

// The default is used when the file or key is missing or the value is empty or blank. Other text
// that does not begin with a number gives 0, and a default of 7 tells the two apart. An optional
// minus and digits are read up to the first other character: 12ab3 gives 12, 0x10 gives 0.
// Overflow wraps modulo 2^32: 4294967297 - 4294967296 = 1, and 2147483648 becomes INT_MIN.
INSTANTIATE_TEST_SUITE_P(Integers, ProfileFileCalls, ::testing::Values(
    readInteger("MissingFileGivesTheDefault", std::nullopt, "Logo", 1, 1),
    readInteger("MissingKeyGivesTheDefault", msdosSys(""), "Logo", 1, 1),
    readInteger("MsdosSysLogo", msdosSys("Logo=0\r\n"), "Logo", 1, 0),
    readInteger("BlankBeforeTheDigits", msdosSys("Logo= 1\r\n"), "Logo", 7, 1),
    readInteger("Grayed", msdosSys("Logo=2\r\n"), "Logo", 1, 2),
    readInteger("EmptyValueGivesTheDefault", msdosSys("Logo=\r\n"), "Logo", 7, 7),
    readInteger("BlankValueGivesTheDefault", msdosSys("Logo=   \r\n"), "Logo", 7, 7),
    readInteger("Negative", msdosSys("Logo=-12\r\n"), "Logo", 7, -12),
    readInteger("StopsAtTheFirstOtherCharacter", msdosSys("Logo=12ab3\r\n"), "Logo", 7, 12),
    readInteger("StopsAtAnInnerBlank", msdosSys("Logo=3 4\r\n"), "Logo", 7, 3),
    readInteger("NoLeadingDigitGivesZero", msdosSys("Logo=yes\r\n"), "Logo", 7, 0),
    readInteger("PlusSignIsNoDigit", msdosSys("Logo=+5\r\n"), "Logo", 7, 0),
    readInteger("LoneMinusGivesZero", msdosSys("Logo=-\r\n"), "Logo", 7, 0),
    readInteger("HexadecimalIsNotRead", msdosSys("Logo=0x10\r\n"), "Logo", 7, 0),
    readInteger("QuotedDigits", msdosSys("Logo=\"5\"\r\n"), "Logo", 7, 5),
    readInteger("WrapsPastTheLargest", msdosSys("Logo=2147483648\r\n"), "Logo", 7, INT_MIN),
    readInteger("WrapsPastTheSmallest", msdosSys("Logo=-2147483649\r\n"), "Logo", 7, INT_MAX),
    readInteger("WrapsAsUnsigned", msdosSys("Logo=4294967297\r\n"), "Logo", 7, 1)),
    [](const auto &info) { return std::string(info.param.name); });

// These rows check on disk the same placement rules as the ProfileDocument tests. With duplicate
// sections, B goes into the first [O] although the second already has one. In EmptyValue the
// blanks around the SearchLogoPath value stay, since lines other than the key's must keep their
// bytes.
INSTANTIATE_TEST_SUITE_P(Writes, ProfileFileCalls, ::testing::Values(
    writeValue("NewFile", std::nullopt, "Options", "SearchLogoPath", "C:\\BOOTCUR\\",
          "[Options]\r\nSearchLogoPath=C:\\BOOTCUR\\\r\n"),
    writeValue("MsdosSysLogoReplaced", msdosSys("Logo=1\r\n"), "Options", "Logo", " 0",
          msdosSys("Logo= 0\r\n")),
    writeValue("MsdosSysLogoAddedAfterThePadding", msdosSys(""), "Options", "Logo", " 1",
          msdosSys("") + "Logo= 1\r\n"),
    writeValue("LineFeedsOnly", QByteArray("[Options]\nA=1\nB=2\n"), "Options", "B", "3",
          "[Options]\nA=1\nB=3\n"),
    writeValue("DuplicateSections", QByteArray("[O]\r\nA=1\r\n[O]\r\nB=1\r\n"), "o", "B", "2",
          "[O]\r\nA=1\r\nB=2\r\n[O]\r\nB=1\r\n"),
    writeValue("QuotedValue", QByteArray("[O]\r\nA=\"old\"\r\n"), "O", "A", "new", "[O]\r\nA=new\r\n"),
    writeValue("LastSectionWithoutEnding", QByteArray("[P]\r\nX=1\r\n[O]\r\nA=1"), "O", "B", "2",
          "[P]\r\nX=1\r\n[O]\r\nA=1\r\nB=2\r\n"),
    writeValue("NewSection", bootcurIni, "Extra", "Key", "v", bootcurIni + "[Extra]\r\nKey=v\r\n"),
    writeValue("EmptyValue", bootcurIni, "Options", "StartUpDrive", "",
          "[Options]\r\nSearchLogoPath=  C:\\My Logos\\  \r\nStartUpDrive=\r\nDefaultLogoSet=\r\n")),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(MachineWithDriveC, FirstExitCreatesTheSettingsFileInTheOrderOfTheWrites)
{
    // Each call names the file anew, so the second and third writes must find the section that the
    // first one stored.
    EXPECT_TRUE(WritePrivateProfileStringA("Options", "SearchLogoPath", "C:\\BOOTCUR\\", fileName));
    EXPECT_TRUE(WritePrivateProfileStringA("Options", "StartUpDrive", "C", fileName));
    EXPECT_TRUE(WritePrivateProfileStringA("Options", "DefaultLogoSet", "", fileName));
    EXPECT_EQ(machine.readFile(hostFile).toStdString(), "[Options]\r\n"
                                                        "SearchLogoPath=C:\\BOOTCUR\\\r\n"
                                                        "StartUpDrive=C\r\n"
                                                        "DefaultLogoSet=\r\n");
    EXPECT_EQ(GetPrivateProfileStringA("Options", "StartUpDrive", "X", 1, fileName), "C");
    EXPECT_EQ(GetPrivateProfileStringA("Options", "DefaultLogoSet", "<Don't know>", 254, fileName), "");
}

TEST_F(MachineWithDriveC, ReadOnlyFileIsRefusedAndUntouched)
{
    machine.writeFile(hostFile, msdosSys("Logo=1\r\n"));
    ASSERT_TRUE(QFile::setPermissions(machine.hostPath(hostFile),
                                      QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    // The write is tried twice, once for the error kind and once for the plain bool, and neither
    // attempt may touch the file.
    const Status status = writeProfileString("Options", "Logo", " 0", fileName);
    EXPECT_EQ(status.kind, ErrorKind::PathFileAccess);
    EXPECT_FALSE(WritePrivateProfileStringA("Options", "Logo", " 0", fileName));
    EXPECT_EQ(machine.readFile(hostFile), msdosSys("Logo=1\r\n"));
    EXPECT_EQ(filesInProfiles(), QStringList{"TEST.INI"});
    // Reading it is no problem.
    EXPECT_EQ(GetPrivateProfileIntA("Options", "Logo", 7, fileName), 1);
}

TEST_F(MachineWithDriveC, WriteCutShortByTheFileSizeLimitLeavesTheOldFileWhole)
{
    const QByteArray old = msdosSys("Logo=1\r\n");
    machine.writeFile(hostFile, old);
    // Long enough to push the new file past the limit of 2048 bytes set below.
    const QString longValue(4096, QLatin1Char('v'));

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default; when it is
    // ignored, the write fails with an error instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered, so the process may raise it again to the saved value.
    rlimit limited = saved;
    limited.rlim_cur = 2048; // more than the old file, less than the new one
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    // Results are only stored until the limit is restored: a fatal assertion here would return
    // early and leave the limit and the ignored signal in force for later tests in the process.
    const Status status = writeProfileString("Options", "Logo", longValue, fileName);
    const bool written = WritePrivateProfileStringA("Options", "Logo", longValue, fileName);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(status.kind, ErrorKind::DiskFull);
    EXPECT_FALSE(written);
    EXPECT_EQ(machine.readFile(hostFile), old);
    EXPECT_EQ(filesInProfiles(), QStringList{"TEST.INI"});
}

TEST_F(MachineWithDriveC, WriteIntoAMissingFolderFailsAndCreatesNothing)
{
    // A write creates a missing file but no missing folder.
    const Status status = writeProfileString("Options", "A", "1", "C:\\NOWHERE\\TEST.INI");
    EXPECT_EQ(status.kind, ErrorKind::PathNotFound);
    EXPECT_FALSE(WritePrivateProfileStringA("Options", "A", "1", "C:\\NOWHERE\\TEST.INI"));
    EXPECT_FALSE(machine.exists("C/NOWHERE"));
    // For a read, a path that leads nowhere counts as a missing file and gives the default.
    EXPECT_EQ(GetPrivateProfileStringA("Options", "A", "d", 9, "C:\\NOWHERE\\TEST.INI"), "d");
}

TEST_F(MachineWithDriveC, FolderInPlaceOfTheFileIsRefused)
{
    // A folder takes the file's name: the write must fail and leave it a folder, and the read
    // falls back to the default.
    machine.makeFolder("C/PROFILES/TEST.INI");
    EXPECT_FALSE(WritePrivateProfileStringA("Options", "A", "1", fileName));
    EXPECT_TRUE(QFileInfo(machine.hostPath(hostFile)).isDir());
    EXPECT_EQ(GetPrivateProfileStringA("Options", "A", "d", 9, fileName), "d");
}

TEST_F(MachineWithDriveC, WrittenFileKeepsItsSpellingModeAndAttributes)
{
    machine.writeFile("C/MSDOS.SYS", msdosSys("Logo=1\r\n"));
    const QString host = machine.hostPath("C/MSDOS.SYS");
    ASSERT_EQ(chmod(QFile::encodeName(host).constData(), 0640), 0);
    ASSERT_TRUE(SetAttr("C:\\MSDOS.SYS", AttributeHidden | AttributeSystem).ok());

    // The lower-case name must reach the existing MSDOS.SYS; on a case-sensitive host a write by
    // the given spelling would create msdos.sys beside it.
    ASSERT_TRUE(WritePrivateProfileStringA("Options", "Logo", " 0", "c:\\msdos.sys"));

    EXPECT_EQ(machine.readFile("C/MSDOS.SYS"), msdosSys("Logo= 0\r\n"));
    EXPECT_FALSE(machine.exists("C/msdos.sys"));
    struct stat status {};
    ASSERT_EQ(stat(QFile::encodeName(host).constData(), &status), 0);
    // The mask removes the file type bits from st_mode and keeps the permissions.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    unsigned attributes = 0;
    ASSERT_TRUE(GetAttr("C:\\MSDOS.SYS", &attributes).ok());
    // AttributeReadOnly is in the mask so that it must be clear; attributes outside the mask are
    // not checked.
    EXPECT_EQ(attributes & (AttributeHidden | AttributeSystem | AttributeReadOnly),
              unsigned(AttributeHidden | AttributeSystem));
}

TEST_F(MachineWithDriveC, FileTooLargeToBeAProfileIsRefusedNotCutShort)
{
    // The filler is one comment line of 17 MiB with a key behind it, so a write based on a
    // shortened read would lose Last.
    QByteArray huge = "[Options]\r\nLogo=1\r\n;";
    huge += QByteArray(17 * 1024 * 1024, 'x');
    huge += "\r\nLast=kept\r\n";
    machine.writeFile(hostFile, huge);

    EXPECT_FALSE(WritePrivateProfileStringA("Options", "Logo", " 0", fileName));
    EXPECT_EQ(machine.readFile(hostFile), huge);
    // Reading is not refused as writing is: Logo stands near the start and is still found, where
    // the default would give 7.
    EXPECT_EQ(GetPrivateProfileIntA("Options", "Logo", 7, fileName), 1);
}
