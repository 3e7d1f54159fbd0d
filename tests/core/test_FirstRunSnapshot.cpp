// The first-run snapshot on every kind of drive: whole or not there at all, whatever
// moment a kill comes, and what a killed start left never listed and removed next time.
#include "core/Library.h"
#include "core/Organizer.h"
#include "platform/files/FileServices.h"
#include "tests/support/DiskImages.h"
#include "tests/support/DriveKinds.h"
#include "tests/support/FakeMainView.h"
#include "tests/support/FileSizeLimit.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <random>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QStringList SystemPictures{"C:\\LOGO.SYS", "C:\\WINDOWS\\LOGOW.SYS", "C:\\WINDOWS\\LOGOS.SYS"};
const QStringList PictureNames{"LOGO.SYS", "LOGOW.SYS", "LOGOS.SYS"};
const QString Snapshot = "C:\\Bootcur\\Win95 default";
const QString Work = "C:\\Bootcur\\~BCSNAP.NEW";

// A picture's worth of bytes, each picture its own, so a copy takes a while.
QByteArray pictureBytes(int picture) { return QByteArray(129078, char('a' + picture)); }

bool exists(const QString &path)
{
    unsigned attributes = 0;
    return platform::GetAttr(path, &attributes).ok();
}

// The snapshot's files, hidden ones too, in the order Dir gives them.
QStringList heldBySnapshot()
{
    return platform::Dir(Snapshot + "\\*.*", platform::AttributeHidden | platform::AttributeSystem);
}

// The run's locations, as the load sequence fixes them for C:\Bootcur.
void setLocations()
{
    core::Organizer &run = core::organizer();
    run = core::Organizer{};
    run.ProgramDir = "C:\\Bootcur\\";
    run.IniPath = run.ProgramDir + "bootcur.ini";
    run.WinDirSlash = "C:\\WINDOWS\\";
    run.StartRoot = "C:\\";
}

// Drive C as Windows left it: its pictures, and an empty program folder.
void layOutDriveC()
{
    ASSERT_TRUE(platform::MkDir("C:\\WINDOWS").ok());
    ASSERT_TRUE(platform::MkDir("C:\\Bootcur").ok());
    for (int picture = 0; picture < 3; ++picture)
        ASSERT_TRUE(platform::writeFileReplacing(SystemPictures[picture], pictureBytes(picture)).ok());
}

QByteArray bytesOf(const QString &path)
{
    QByteArray bytes;
    platform::readFile(path, &bytes);
    return bytes;
}

class SnapshotOnADrive : public ::testing::TestWithParam<DriveKind> {
protected:
    void SetUp() override
    {
        ASSERT_NE(machine.open(GetParam()), nullptr) << machine.problem().toStdString();
        ASSERT_NO_FATAL_FAILURE(layOutDriveC());
    }
    void TearDown() override
    {
        if (GetParam().volumeOffset >= 0) {
            EXPECT_EQ(diskimages::fsckProblems(machine.medium(), GetParam().volumeOffset), "");
        }
    }
    // A start of the organizer: the machine opened again, the run's locations, a listing.
    // A start forked off this process (or timed) keeps its open machine, locks and all.
    void start(FakeMainView &view, bool forked = false)
    {
        if (!forked) {
            ASSERT_TRUE(machine.test().open());
        }
        setLocations();
        core::LeggiDatiDisco(view);
    }
    // The snapshot holds every system picture, and nothing else.
    void expectWholeSnapshot(const char *when)
    {
        EXPECT_EQ(heldBySnapshot().join(' ').toStdString(), "LOGO.SYS LOGOS.SYS LOGOW.SYS") << when;
        for (int picture = 0; picture < 3; ++picture)
            EXPECT_EQ(bytesOf(Snapshot + "\\" + PictureNames[picture]), pictureBytes(picture)) << when;
    }
    void removeSnapshot()
    {
        platform::Kill(Snapshot + "\\*.*");
        ASSERT_TRUE(platform::RmDir(Snapshot).ok());
    }

    DriveMachine machine;
};

// Killed at random moments of the first start: the set is whole or not there, never
// half made; the next start lists it whole, with nothing of the killed start left. Some
// kills land while the snapshot is being made, which is checked, or this proves nothing.
TEST_P(SnapshotOnADrive, KilledAtRandomMomentsIsWholeOrNotThere)
{
    // The tools a killed start left running become this process's children, to wait for.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    using Clock = std::chrono::steady_clock;
    // How long a start takes here once its machine is open, to spread the kills over it.
    FakeMainView timed;
    ASSERT_TRUE(machine.test().open());
    const Clock::time_point begin = Clock::now();
    ASSERT_NO_FATAL_FAILURE(start(timed, true));
    const long span = long(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - begin).count());
    expectWholeSnapshot("a start that runs to its end");
    ASSERT_NO_FATAL_FAILURE(removeSnapshot());

    std::mt19937 draw(std::random_device{}());
    int halfWay = 0;
    // An image's tools are slow to start: more of a start goes before the snapshot and
    // after it, so rounds go on until enough kills have landed in it.
    const int rounds = GetParam().volumeOffset >= 0 ? 16 : 40;
    for (int round = 0; round < rounds || (halfWay < 4 && round < 3 * rounds); ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            FakeMainView view;
            start(view, true);
            _exit(0);
        }
        ::usleep(useconds_t(std::uniform_int_distribution<long>(0, span * 5 / 4)(draw)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // The tool at work finishes its step.
        while (::waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
        }
        ASSERT_TRUE(machine.test().open());
        if (exists(Work) || exists(Snapshot + "\\BCSNAP.MRK"))
            ++halfWay;
        if (exists(Snapshot)) {
            // Whole, with at most the mark that the next start removes.
            QStringList held = heldBySnapshot();
            held.removeAll("BCSNAP.MRK");
            EXPECT_EQ(held.join(' ').toStdString(), "LOGO.SYS LOGOS.SYS LOGOW.SYS") << "round " << round;
        }

        FakeMainView view;
        ASSERT_NO_FATAL_FAILURE(start(view));
        EXPECT_EQ(view.entries().join('|').toStdString(), "Win95 default") << "round " << round;
        expectWholeSnapshot("after the next start");
        EXPECT_FALSE(exists(Work)) << "round " << round;
        if (GetParam().volumeOffset >= 0) {
            ASSERT_EQ(diskimages::fsckProblems(machine.medium(), GetParam().volumeOffset), "") << "round " << round;
        }
        ASSERT_NO_FATAL_FAILURE(removeSnapshot());
    }
    EXPECT_GT(halfWay, 0) << "no kill landed while the snapshot was being made";
}

// What a killed start left, visible or hidden, marked or still empty: never listed, and
// gone after the next start, which takes the snapshot whole.
TEST_P(SnapshotOnADrive, UnfinishedOneIsNeverListedAndRemoved)
{
    for (const bool marked : {true, false}) {
        ASSERT_TRUE(platform::MkDir(Work).ok());
        if (marked) {
            ASSERT_TRUE(platform::writeFileReplacing(Work + "\\BCSNAP.MRK",
                                                     "[Bootcurator]\r\nUnfinished=first-run snapshot\r\n")
                            .ok());
            ASSERT_TRUE(platform::writeFileReplacing(Work + "\\LOGO.SYS", pictureBytes(0)).ok());
        }
        FakeMainView view;
        ASSERT_NO_FATAL_FAILURE(start(view));
        EXPECT_EQ(view.entries().join('|').toStdString(), "Win95 default") << marked;
        EXPECT_FALSE(exists(Work)) << marked;
        expectWholeSnapshot(marked ? "marked" : "empty");
        ASSERT_NO_FATAL_FAILURE(removeSnapshot());
    }
}

// A folder of the user's that only bears the name keeps its files.
TEST_P(SnapshotOnADrive, FolderOnlyNamedLikeOneStays)
{
    ASSERT_TRUE(platform::MkDir(Work).ok());
    ASSERT_TRUE(platform::writeFileReplacing(Work + "\\LOGO.SYS", "mine").ok());
    FakeMainView view;
    ASSERT_NO_FATAL_FAILURE(start(view));
    EXPECT_EQ(bytesOf(Work + "\\LOGO.SYS"), "mine");
    EXPECT_TRUE(view.entries().contains("~BCSNAP.NEW"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, SnapshotOnADrive, ::testing::ValuesIn(driveKinds()),
                         [](const auto &info) { return std::string(info.param.name); });

// A copy that fails half way (here a file-size limit) takes back the whole snapshot: no
// part of one is ever kept under the set's name.
TEST(SnapshotThatFails, LeavesNothingUnderTheSetsName)
{
    DriveMachine machine;
    ASSERT_NE(machine.open(driveKinds().front()), nullptr);
    ASSERT_NO_FATAL_FAILURE(layOutDriveC());
    setLocations();
    FakeMainView view;
    {
        const FileSizeLimit limit(64 * 1024);
        core::LeggiDatiDisco(view);
    }
    EXPECT_FALSE(exists(Snapshot));
    EXPECT_FALSE(exists(Work));
    EXPECT_TRUE(view.defaultLogoHistory().contains("<Don't know>"));
}

} // namespace
