/*
 * Tests the load and exit sequences as a pair: loading fills the run's state and the view from the
 * settings file and MSDOS.SYS, and the exit writes them back and ends the process. A typical test
 * writes its files, calls load(), changes the view and closes the window, which runs the exit
 * sequence through the view's close callback. The end of the process is replaced by a handler that
 * records it, so the test goes on and can inspect the disk. Some tests skip loading and fill
 * core::organizer() by hand to reach states of their own.
 */
#include "common/ProcessEnd.h"
#include "core/DefaultSet.h"
#include "core/ExitSequence.h"
#include "core/LoadSequence.h"
#include "core/Organizer.h"
#include "core/Start.h"
#include "platform/files/FileServices.h"
#include "platform/machine/Machine.h"
#include "tests/support/FakeMainView.h"
#include "tests/support/MsdosSys.h"
#include "tests/support/OrganizerMachine.h"
#include <gtest/gtest.h>

namespace {

std::string text(const QString &value) { return value.toStdString(); }
std::string text(const QByteArray &value) { return value.toStdString(); }

class SequenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        common::setProcessEndHandler([this](int code) {
            endCodes.push_back(code);
            // Reads the file at the moment the process would end. A write that came later would be
            // lost in a real run, and comparing this copy with the final file reveals it.
            settingsAtEnd = machine.readFile("C/Bootcur/bootcur.ini");
        });
        view.setOnClose([this] { core::exitSequence(view); });
    }
    // The handler refers to this fixture and must not outlive it.
    void TearDown() override { common::setProcessEndHandler(nullptr); }

    // Opens the machine and runs Main's first steps on the program folder C:\Bootcur.
    void start()
    {
        ASSERT_TRUE(machine.open());
        // The run's state is shared by all tests in the process, so a root or default name left by
        // an earlier test would otherwise leak into this one.
        core::organizer() = core::Organizer{};
        core::fixProgramLocations(machine.hostPath("C/Bootcur"));
        ASSERT_EQ(text(core::organizer().ProgramDir), "C:\\Bootcur\\");
    }
    void writeMsdos(const QByteArray &bytes, unsigned attributes = platform::AttributeReadOnly
                                                  | platform::AttributeHidden | platform::AttributeSystem)
    {
        machine.writeFile("C/MSDOS.SYS", bytes);
        // Only remembered here: the attributes are set through a drive path once the machine is
        // open, which load() does before the load sequence reads the file.
        msdosAttributes = attributes;
    }
    void setMsdosAttributes()
    {
        // Tests without an MSDOS.SYS go through load() too and have nothing to set.
        if (machine.exists("C/MSDOS.SYS")) {
            ASSERT_TRUE(platform::SetAttr("C:\\MSDOS.SYS", msdosAttributes).ok());
        }
    }
    unsigned attributesOf(const QString &path)
    {
        unsigned attributes = 0;
        EXPECT_TRUE(platform::GetAttr(path, &attributes).ok()) << text(path);
        // Leaves out the archive bit, so expected values need to name only read-only, hidden and
        // system.
        return attributes & ~unsigned(platform::AttributeArchive);
    }
    void load()
    {
        // A fatal assertion in a helper ends only that helper. This wrapper makes load() stop as
        // well, before the sequence runs on a half-prepared machine.
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_NO_FATAL_FAILURE(setMsdosAttributes());
        core::loadSequence(view);
    }
    QByteArray settings() const { return machine.readFile("C/Bootcur/bootcur.ini"); }

    OrganizerMachine machine;
    FakeMainView view;
    unsigned msdosAttributes = 0;
    std::vector<int> endCodes;
    QByteArray settingsAtEnd;
};

TEST_F(SequenceTest, FirstStartUsesTheDefaultsAndCreatesTheThreeKeysInOrder)
{
    writeMsdos(msdosSys("Logo=1\r\n"));
    machine.writeSystemPictures({"LOGO.SYS", "LOGOW.SYS", "LOGOS.SYS"});
    load();

    const core::Organizer &run = core::organizer();
    EXPECT_EQ(text(run.IniPath), "C:\\Bootcur\\bootcur.ini");
    EXPECT_EQ(text(run.WinDirSlash), "C:\\WINDOWS\\");
    // The path is in lower case although the file was written as MSDOS.SYS; the lookup on the
    // drive ignores case, so both mean the same file.
    EXPECT_EQ(text(run.MsdosPath), "C:\\msdos.sys");
    EXPECT_EQ(text(run.StartRoot), "C:\\");
    EXPECT_EQ(text(run.BrowseDir), "C:\\Bootcur\\");
    EXPECT_EQ(run.StartLogoValue, 1);
    EXPECT_EQ(view.helpContext(), 16);
    EXPECT_FALSE(view.logoOptionChanged());
    // Centred first; the drive menu is built before the library is listed.
    const QStringList calls = view.calls();
    ASSERT_GE(calls.size(), 5);
    EXPECT_EQ(text(calls.mid(0, 5).join('|')), "centre|help 16|drive host C|active start 1|drive menu");
    EXPECT_EQ(text(view.selectedName()), "Win95 default");

    view.closeWindow();

    EXPECT_EQ(text(settings()), "[Options]\r\nSearchLogoPath=C:\\Bootcur\\\r\nStartUpDrive=C\r\n"
                                "DefaultLogoSet=Win95 default\r\n");
    EXPECT_EQ(endCodes, std::vector<int>{0});
    EXPECT_EQ(text(settingsAtEnd), text(settings()));   // the process ends after the writes
    // The switch was not changed, so the exit leaves the contents alone and the file keeps all
    // three attributes.
    EXPECT_EQ(text(machine.readFile("C/MSDOS.SYS")), text(msdosSys("Logo=1\r\n")));
    EXPECT_EQ(attributesOf("C:\\MSDOS.SYS"), unsigned(platform::AttributeReadOnly | platform::AttributeHidden | platform::AttributeSystem));
}

struct StartUpDriveCase {
    const char *label;
    // A byte array and not a C string, because some cases contain a zero byte and give their
    // length explicitly.
    QByteArray stored;
    const char *shown;      // DriveHost, and StartRoot's letter
    const char *written;
};

class StartUpDrive : public SequenceTest, public ::testing::WithParamInterface<StartUpDriveCase> {};

TEST_P(StartUpDrive, KeepsOneCharacterInItsCase)
{
    writeMsdos(msdosSys("Logo=1\r\n"));
    machine.writeFile("C/Bootcur/bootcur.ini", QByteArray("[Options]\r\nStartUpDrive=") + GetParam().stored + "\r\n");
    load();

    EXPECT_EQ(text(view.driveHostText()), GetParam().shown);
    EXPECT_EQ(text(core::organizer().StartRoot), std::string(GetParam().shown) + ":\\");

    view.closeWindow();

    // StartUpDrive comes first because the file already had it; the two missing keys are added
    // behind it.
    EXPECT_EQ(text(settings()), "[Options]\r\nStartUpDrive=" + std::string(GetParam().written)
                                    + "\r\nSearchLogoPath=C:\\Bootcur\\\r\nDefaultLogoSet=\r\n");
}

// Blanks around the value are dropped and just the first character counts, so "DEF" gives "D" and
// the root "D:\". With a zero byte in front the value reads as empty and the Windows drive C is
// used. In the last case reading stops after " e", and the D behind the zero byte is ignored.
INSTANTIATE_TEST_SUITE_P(Values, StartUpDrive, ::testing::Values(
    StartUpDriveCase{"OneLetter", "D", "D", "D"},
    StartUpDriveCase{"SeveralCharacters", "DEF", "D", "D"},
    StartUpDriveCase{"LowerCase", "d", "d", "d"},
    StartUpDriveCase{"Blanks", "  e  ", "e", "e"},
    StartUpDriveCase{"Empty", "", "C", "C"},
    // The value is read as a C string, as Windows does.
    StartUpDriveCase{"NulFirst", QByteArray("\0D", 2), "C", "C"},
    StartUpDriveCase{"NulAfterTheLetter", QByteArray(" e\0D", 4), "e", "e"}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(SequenceTest, WindowsOnAnotherDriveGivesThatDrivesMsdosSysAndStartUpDrive)
{
    machine.makeDrive('D');
    machine.makeFolder("D/WIN95");
    // The MSDOS.SYS on C names the Windows folder, here on D, and so decides which drive the rest
    // of the load uses.
    writeMsdos(msdosSys("Logo=1\r\n", "D:\\WIN95"));
    machine.writeFile("D/MSDOS.SYS", "[Options]\r\nLogo=0\r\n");
    load();

    const core::Organizer &run = core::organizer();
    EXPECT_EQ(text(run.WinDirSlash), "D:\\WIN95\\");
    EXPECT_EQ(text(run.MsdosPath), "D:\\msdos.sys");
    EXPECT_EQ(text(run.StartRoot), "D:\\");
    // C's file has Logo=1 and D's has Logo=0, so a 0 proves that the switch was read from the
    // Windows drive.
    EXPECT_EQ(view.activeStartValue(), 0);
}

struct LogoCase {
    const char *label;
    const char *line;        // the Options line of MSDOS.SYS ("" for none)
    int box;                 // ActiveStart after loading
    bool changed;            // LogoOptionChanged after loading
    const char *writtenLine; // the line after exit; nullptr: the file is left as it was
};

class LogoSwitch : public SequenceTest, public ::testing::WithParamInterface<LogoCase> {};

TEST_P(LogoSwitch, IsShownAndWrittenBackOnlyWhenItChanged)
{
    const LogoCase &c = GetParam();
    const QByteArray before = msdosSys(c.line);
    writeMsdos(before);
    load();

    EXPECT_EQ(view.activeStartValue(), c.box);
    EXPECT_EQ(view.logoOptionChanged(), c.changed);

    view.closeWindow();

    const QByteArray after = machine.readFile("C/MSDOS.SYS");
    if (c.writtenLine) {
        EXPECT_EQ(text(after), text(msdosSys(c.writtenLine)));
        // Read-only is gone after a write, while an unchanged file keeps it.
        EXPECT_EQ(attributesOf("C:\\MSDOS.SYS"), unsigned(platform::AttributeHidden | platform::AttributeSystem));
    } else {
        EXPECT_EQ(text(after), text(before));
        EXPECT_EQ(attributesOf("C:\\MSDOS.SYS"), unsigned(platform::AttributeReadOnly | platform::AttributeHidden | platform::AttributeSystem));
    }
    EXPECT_EQ(endCodes, std::vector<int>{0});
}

// A stored 0 or 2 already counts as changed after loading, so it is written back even if the user
// touches nothing, with a blank after the equals sign. The key keeps its spelling, but the blank
// before the sign goes. The large values guard against cutting to 16 bits: 65536 would become 0
// and wrongly read as off.
INSTANTIATE_TEST_SUITE_P(Values, LogoSwitch, ::testing::Values(
    LogoCase{"On", "Logo=1\r\n", 1, false, nullptr},
    LogoCase{"NoKey", "", 1, false, nullptr},
    LogoCase{"EmptyValue", "Logo=\r\n", 1, false, nullptr},
    LogoCase{"Off", "Logo=0\r\n", 0, true, "Logo= 0\r\n"},
    LogoCase{"Grayed", "Logo=2\r\n", 2, true, "Logo= 2\r\n"},
    LogoCase{"KeySpeltOtherwise", "LOGO = 0\r\n", 0, true, "LOGO= 0\r\n"},
    // Windows 95 takes every value but 0 as on.
    LogoCase{"Five", "Logo=5\r\n", 1, false, nullptr},
    LogoCase{"Negative", "Logo=-1\r\n", 1, false, nullptr},
    LogoCase{"BeyondSixteenBitsReadAsZeroByACast", "Logo=65536\r\n", 1, false, nullptr},
    LogoCase{"BeyondSixteenBits", "Logo=70000\r\n", 1, false, nullptr}),
    [](const auto &info) { return std::string(info.param.label); });

struct MsdosAttributesCase {
    const char *label;
    unsigned found;
    bool changed;
    unsigned after;
};

class MsdosAttributes : public SequenceTest, public ::testing::WithParamInterface<MsdosAttributesCase> {};

// Only read-only follows the switch; hidden and system stay as the exit finds them.
TEST_P(MsdosAttributes, KeepHiddenAndSystemAsFound)
{
    const MsdosAttributesCase &c = GetParam();
    writeMsdos(msdosSys("Logo=1\r\n"), c.found);
    load();
    // Stands for the user's click; the load alone marks no change, as the file says Logo=1.
    if (c.changed)
        view.setActiveStartValue(0);

    view.closeWindow();

    EXPECT_EQ(attributesOf("C:\\MSDOS.SYS"), c.after);
    EXPECT_EQ(text(machine.readFile("C/MSDOS.SYS")), text(msdosSys(c.changed ? "Logo= 0\r\n" : "Logo=1\r\n")));
}

constexpr unsigned ReadOnly = platform::AttributeReadOnly;
constexpr unsigned Hidden = platform::AttributeHidden;
constexpr unsigned System = platform::AttributeSystem;

// Each written case ends without read-only and each kept case ends with it, even if the file did
// not have it before: 0 becomes ReadOnly when nothing changed.
INSTANTIATE_TEST_SUITE_P(Found, MsdosAttributes, ::testing::Values(
    MsdosAttributesCase{"AsWindowsLeavesItWritten", ReadOnly | Hidden | System, true, Hidden | System},
    MsdosAttributesCase{"AsWindowsLeavesItKept", ReadOnly | Hidden | System, false, ReadOnly | Hidden | System},
    MsdosAttributesCase{"HiddenOnlyWritten", Hidden, true, Hidden},
    MsdosAttributesCase{"SystemOnlyKept", System, false, ReadOnly | System},
    MsdosAttributesCase{"NormalWritten", 0, true, 0},
    MsdosAttributesCase{"NormalKept", 0, false, ReadOnly}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(SequenceTest, ACheckUndoneByTheUserIsStillWritten)
{
    writeMsdos(msdosSys("Logo=1\r\n"));
    load();

    // Goes from 1 to 0 and back. The end value equals the stored one, but the change mark stays
    // set, so the line is rewritten as "Logo= 1" and read-only is dropped.
    view.setActiveStartValue(0);
    view.setActiveStartValue(1);
    view.closeWindow();

    EXPECT_EQ(text(machine.readFile("C/MSDOS.SYS")), text(msdosSys("Logo= 1\r\n")));
    EXPECT_EQ(core::organizer().StartLogoValue, 1);
    EXPECT_EQ(attributesOf("C:\\MSDOS.SYS"), unsigned(platform::AttributeHidden | platform::AttributeSystem));
}

TEST_F(SequenceTest, MissingMsdosSysIsCreatedOnlyWhenTheSwitchChanged)
{
    load();
    EXPECT_EQ(view.activeStartValue(), 1);
    // Called directly, and again below: the end of the process is only recorded here, so one test
    // can run two exits in a row.
    core::exitSequence(view);
    // Checks both spellings, since the host may tell letter case apart.
    EXPECT_FALSE(machine.exists("C/msdos.sys") || machine.exists("C/MSDOS.SYS"));

    view.setActiveStartValue(0);
    core::exitSequence(view);

    EXPECT_EQ(text(machine.readFile("C/msdos.sys")), "[Options]\r\nLogo= 0\r\n");
    EXPECT_EQ(endCodes, (std::vector<int>{0, 0}));
}

struct DefaultNameCase {
    const char *label;
    const char *defaultSet;
    bool viewOn;             // the current-setting view shows its own text in DefaultLogo
    const char *written;
};

class DefaultNameAtExit : public SequenceTest, public ::testing::WithParamInterface<DefaultNameCase> {};

TEST_P(DefaultNameAtExit, StoresTheRealDefaultSet)
{
    // Prepares the run without loading, so the fields set below are all that the exit has to work
    // from.
    ASSERT_NO_FATAL_FAILURE(start());
    core::Organizer &run = core::organizer();
    run.WinDirSlash = "C:\\WINDOWS\\";
    run.MsdosPath = "C:\\msdos.sys";
    run.StartRoot = "C:\\";
    run.BrowseDir = "D:\\Art";
    // Sets the run's name and the label together. The next step changes the label alone, so the
    // two differ when the current-setting view is on.
    core::setDefaultSetName(view, GetParam().defaultSet);
    if (GetParam().viewOn)
        view.setDefaultLogoText("Current Win95 setting");

    core::exitSequence(view);

    EXPECT_EQ(text(settings()), "[Options]\r\nSearchLogoPath=D:\\Art\r\nStartUpDrive=C\r\nDefaultLogoSet="
                                    + std::string(GetParam().written) + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Names, DefaultNameAtExit, ::testing::Values(
    DefaultNameCase{"Known", "Alpha", false, "Alpha"},
    DefaultNameCase{"Unknown", "<Don't know>", false, ""},
    DefaultNameCase{"ViewOn", "Alpha", true, "Alpha"},
    DefaultNameCase{"ViewOnUnknown", "<Don't know>", true, ""}),
    [](const auto &info) { return std::string(info.param.label); });

class StartUpDriveFallback : public SequenceTest, public ::testing::WithParamInterface<QString> {};

TEST_P(StartUpDriveFallback, WritesTheWindowsDriveForAMissingLetter)
{
    ASSERT_NO_FATAL_FAILURE(start());
    core::Organizer &run = core::organizer();
    run.WinDirSlash = "C:\\WINDOWS\\";
    run.MsdosPath = "C:\\msdos.sys";
    // An empty root, a blank and a zero character all lack a usable letter, so the drive is taken
    // from WinDirSlash instead.
    run.StartRoot = GetParam();

    core::exitSequence(view);

    // The line breaks on both sides make this match a whole line, so extra characters around the C
    // would fail.
    EXPECT_NE(text(settings()).find("\r\nStartUpDrive=C\r\n"), std::string::npos) << text(settings());
}

INSTANTIATE_TEST_SUITE_P(Roots, StartUpDriveFallback,
                         ::testing::Values(QString(), QString(" :\\"), QString(QChar(0)) + ":\\"));

TEST_F(SequenceTest, AnExitStepThatFailsIsSkippedAndTheProcessStillEnds)
{
    // Off already counts as a change on loading, so the exit has to write MSDOS.SYS as well.
    writeMsdos(msdosSys("Logo=0\r\n"));
    const QByteArray stored = "[Options]\r\nStartUpDrive=C\r\nDefaultLogoSet=Alpha\r\n";
    machine.writeFile("C/Bootcur/bootcur.ini", stored);
    machine.writeSet("Alpha", {"LOGO.SYS"});
    load();
    // Set after loading, so only the writes at exit fail. The old settings stay whole, and the
    // steps that follow still run.
    ASSERT_TRUE(platform::SetAttr("C:\\Bootcur\\bootcur.ini", platform::AttributeReadOnly).ok());

    view.closeWindow();

    EXPECT_EQ(text(settings()), text(stored));
    EXPECT_EQ(text(machine.readFile("C/MSDOS.SYS")), text(msdosSys("Logo= 0\r\n")));
    EXPECT_EQ(endCodes, std::vector<int>{0});
}

TEST_F(SequenceTest, StoredSettingsComeBackAtTheNextStart)
{
    writeMsdos(msdosSys("Logo=1\r\n"));
    machine.writeSet("Alpha", {"LOGO.SYS", "LOGOW.SYS", "LOGOS.SYS"});
    machine.writeSet("beta.sls", {"LOGO.SYS"});
    // Blanks around the path are dropped on reading, so the file written at exit holds the trimmed
    // path. The drive letter stays in lower case, and the keys stay in their order.
    machine.writeFile("C/Bootcur/bootcur.ini",
                      "[Options]\r\nSearchLogoPath=  D:\\Art  \r\nStartUpDrive=d\r\nDefaultLogoSet=beta.sls\r\n");
    load();

    EXPECT_EQ(text(core::organizer().BrowseDir), "D:\\Art");
    EXPECT_EQ(text(view.selectedName()), "beta.sls");
    EXPECT_EQ(text(view.defaultLogoText()), "beta.sls");

    view.closeWindow();

    EXPECT_EQ(text(settings()),
              "[Options]\r\nSearchLogoPath=D:\\Art\r\nStartUpDrive=d\r\nDefaultLogoSet=beta.sls\r\n");
}

} // namespace
