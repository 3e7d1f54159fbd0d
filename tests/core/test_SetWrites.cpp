#include "core/ActionMenu.h"
#include "core/Organizer.h"
#include "core/SetName.h"
#include "core/SetWrites.h"
#include "platform/files/FileServices.h"
#include "tests/support/KillRounds.h"
#include "tests/support/OrganizerMachine.h"
#include "tests/support/TestMachine.h"
#include "tests/support/TreeSnapshot.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using core::WriteEnd;

namespace {

// The relative paths that differ between two snapshots.
QStringList changedPaths(const TreeSnapshot &after, const TreeSnapshot &before)
{
    QStringList paths;
    for (const QString &difference : after.differencesFrom(before))
        paths.append(difference.section(QStringLiteral(": "), 0, 0));
    return paths;
}

class SetWritesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        machine.writeSet("Alpha", {"LOGO.SYS", "LOGOW.SYS", "LOGOS.SYS"});
        machine.writeFile("C/Pics/NEW0.BMP", OrganizerMachine::pictureBytes("new/0"));
        machine.writeFile("C/Pics/NEW1.BMP", OrganizerMachine::pictureBytes("new/1"));
        machine.writeFile("C/Pics/NEW2.BMP", OrganizerMachine::pictureBytes("new/2"));
        ASSERT_TRUE(machine.openWithLocations());
    }
    QByteArray bytesOf(const QString &relative) const { return machine.readFile(relative); }
    TreeSnapshot snapshot() const { return TreeSnapshot::of(machine.folder()); }

    static core::SlotSources newPictures()
    {
        return {"C:\\Pics\\NEW0.BMP", "C:\\Pics\\NEW1.BMP", "C:\\Pics\\NEW2.BMP"};
    }
    static core::SlotSources ownPictures(const QString &set)
    {
        const QString folder = "C:\\Bootcur\\" + set + "\\";
        return {folder + "LOGO.SYS", folder + "LOGOW.SYS", folder + "LOGOS.SYS"};
    }

    OrganizerMachine machine;
};

} // namespace

// A step that fails as a user's disk makes it fail: a source or a file that is gone is
// skipped and the write goes on; a file it may not write ends it on the directory
// message; a drive that is not there ends it silently. Saving the default shutting-down
// logos ends on a source's bad name, which a set's write skips. The failing step is the
// second picture's; the third shows whether the write went on.
TEST(SetWriteFailures, EachEndsTheWriteAsItsKindSays)
{
    enum class Write { UpdateSet, SaveDefaults };
    struct Case {
        const char *what;
        Write write;
        const char *secondSource; // "" empties the second picture
        std::function<void(OrganizerMachine &)> arrange;
        WriteEnd end;
    } const cases[] = {
        {"source missing", Write::UpdateSet, "C:\\Pics\\GONE.BMP", nullptr, WriteEnd::Completed},
        {"source's folder missing", Write::UpdateSet, "C:\\Gone\\NEW1.BMP", nullptr, WriteEnd::Completed},
        {"source on no drive", Write::UpdateSet, "Q:\\NEW1.BMP", nullptr, WriteEnd::Completed},
        {"source's bad name", Write::UpdateSet, "C:\\Pics\\A|B.BMP", nullptr, WriteEnd::Completed},
        {"emptying a file that is gone", Write::UpdateSet, "",
         [](OrganizerMachine &m) { QFile::remove(m.hostPath("C/Bootcur/Alpha/LOGOW.SYS")); }, WriteEnd::Completed},
        {"target write-protected", Write::UpdateSet, "C:\\Pics\\NEW1.BMP",
         [](OrganizerMachine &) { platform::SetAttr("C:\\Bootcur\\Alpha\\LOGOW.SYS", platform::AttributeReadOnly); },
         WriteEnd::Message},
        {"emptying a write-protected file", Write::UpdateSet, "",
         [](OrganizerMachine &) { platform::SetAttr("C:\\Bootcur\\Alpha\\LOGOW.SYS", platform::AttributeReadOnly); },
         WriteEnd::Message},
        {"target a folder", Write::UpdateSet, "C:\\Pics\\NEW1.BMP",
         [](OrganizerMachine &m) {
             QFile::remove(m.hostPath("C/Bootcur/Alpha/LOGOW.SYS"));
             m.makeFolder("C/Bootcur/Alpha/LOGOW.SYS");
         },
         WriteEnd::Message},
        {"source's drive not ready", Write::UpdateSet, "D:\\NEW1.BMP",
         [](OrganizerMachine &m) { QDir(m.hostPath("D")).removeRecursively(); }, WriteEnd::Silent},
        {"default's source missing", Write::SaveDefaults, "C:\\Pics\\GONE.BMP", nullptr, WriteEnd::Completed},
        {"default's source's bad name", Write::SaveDefaults, "C:\\Pics\\A|B.BMP", nullptr, WriteEnd::Message},
        {"default write-protected", Write::SaveDefaults, "C:\\Pics\\NEW1.BMP",
         [](OrganizerMachine &) { platform::SetAttr("C:\\Bootcur\\LOGOW.SYS", platform::AttributeReadOnly); },
         WriteEnd::Message},
        {"default's source's drive not ready", Write::SaveDefaults, "D:\\NEW1.BMP",
         [](OrganizerMachine &m) { QDir(m.hostPath("D")).removeRecursively(); }, WriteEnd::Silent},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        OrganizerMachine each;
        each.writeSet("Alpha", {"LOGO.SYS", "LOGOW.SYS", "LOGOS.SYS"});
        each.writeFile("C/Bootcur/LOGOW.SYS", OrganizerMachine::pictureBytes("default/LOGOW.SYS"));
        each.writeFile("C/Bootcur/LOGOS.SYS", OrganizerMachine::pictureBytes("default/LOGOS.SYS"));
        for (const char *folder : {"C/Pics/", "D/"})
            for (int i = 0; i < 3; ++i)
                each.writeFile(folder + QStringLiteral("NEW%1.BMP").arg(i), OrganizerMachine::pictureBytes(QStringLiteral("new/%1").arg(i)));
        ASSERT_TRUE(each.openWithLocations());
        if (c.arrange)
            c.arrange(each);
        platform::forgetFolderListings();
        const core::SlotSources sources{"C:\\Pics\\NEW0.BMP", QString::fromUtf8(c.secondSource), "C:\\Pics\\NEW2.BMP"};
        const bool update = c.write == Write::UpdateSet;
        const QString folder = update ? QStringLiteral("C/Bootcur/Alpha/") : QStringLiteral("C/Bootcur/");
        const QString old = update ? QStringLiteral("Alpha/") : QStringLiteral("default/");
        EXPECT_EQ(update ? core::updateSetFiles("Alpha", false, sources) : core::saveDefaultShuttingDownLogos(sources), c.end);
        // The third picture tells whether the write went on past the failure.
        EXPECT_EQ(each.readFile(folder + "LOGOS.SYS"),
                  OrganizerMachine::pictureBytes(c.end == WriteEnd::Completed ? "new/2" : old + "LOGOS.SYS"));
        if (update) {
            EXPECT_EQ(each.readFile(folder + "LOGO.SYS"), OrganizerMachine::pictureBytes("new/0"));
        }
    }
}

TEST(SetNames, OneFolderNameOnly)
{
    for (const char *good : {"Alpha", "My logos.sls", "x", "caf\xc3\xa9", "a.b.c", "COM10", "CONSOLE"})
        EXPECT_TRUE(core::isSetName(QString::fromUtf8(good))) << good;
    for (const char *bad : {"", ".", "..", "..\\WINDOWS", "a\\b", "a/b", "C:", "C:x", "x:", "a*", "a?",
                            "a<b", "a>b", "a|b", "a\"b", "CON", "nul", "Com1", "LPT9.txt", "aux.sls",
                            "ends.", "ends ", "\xe4\xb8\xad", "tab\there", ".hidden", ".sls"})
        EXPECT_FALSE(core::isSetName(QString::fromUtf8(bad))) << bad;
}

TEST_F(SetWritesTest, UpdateLeavesOwnFilesAndReplacesTheOthers)
{
    core::SlotSources sources = ownPictures("Alpha");
    sources[1] = "C:\\Pics\\NEW1.BMP";
    sources[2].clear();
    const TreeSnapshot before = snapshot();
    EXPECT_EQ(core::updateSetFiles("Alpha", false, sources), WriteEnd::Completed);
    EXPECT_EQ(changedPaths(snapshot(), before),
              QStringList({"C/Bootcur/Alpha/LOGOS.SYS", "C/Bootcur/Alpha/LOGOW.SYS"}));
    EXPECT_EQ(bytesOf("C/Bootcur/Alpha/LOGO.SYS"), OrganizerMachine::pictureBytes("Alpha/LOGO.SYS"));
    EXPECT_EQ(bytesOf("C/Bootcur/Alpha/LOGOW.SYS"), OrganizerMachine::pictureBytes("new/1"));
    EXPECT_FALSE(machine.exists("C/Bootcur/Alpha/LOGOS.SYS"));
}

// A write-protected file of the set ends the update with the message at that step; the
// steps before it are done, the ones after it are not.
TEST_F(SetWritesTest, WriteProtectedTargetEndsOnTheMessage)
{
    ASSERT_TRUE(platform::SetAttr("C:\\Bootcur\\Alpha\\LOGOW.SYS", platform::AttributeReadOnly).ok());
    EXPECT_EQ(core::updateSetFiles("Alpha", false, newPictures()), WriteEnd::Message);
    EXPECT_EQ(bytesOf("C/Bootcur/Alpha/LOGO.SYS"), OrganizerMachine::pictureBytes("new/0"));
    EXPECT_EQ(bytesOf("C/Bootcur/Alpha/LOGOW.SYS"), OrganizerMachine::pictureBytes("Alpha/LOGOW.SYS"));
    EXPECT_EQ(bytesOf("C/Bootcur/Alpha/LOGOS.SYS"), OrganizerMachine::pictureBytes("Alpha/LOGOS.SYS"));
}

// A file-size limit in the middle of an update: it ends silently, and every file of the
// set is whole, old or new.
TEST_F(SetWritesTest, FileSizeLimitLeavesEveryFileWhole)
{
    const QByteArray big(64 * 1024, 'B');
    machine.writeFile("C/Pics/NEW1.BMP", big);
    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const WriteEnd end = core::updateSetFiles("Alpha", false, newPictures());
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(end, WriteEnd::Silent);
    EXPECT_EQ(bytesOf("C/Bootcur/Alpha/LOGO.SYS"), OrganizerMachine::pictureBytes("new/0"));
    EXPECT_EQ(bytesOf("C/Bootcur/Alpha/LOGOW.SYS"), OrganizerMachine::pictureBytes("Alpha/LOGOW.SYS"));
    EXPECT_EQ(bytesOf("C/Bootcur/Alpha/LOGOS.SYS"), OrganizerMachine::pictureBytes("Alpha/LOGOS.SYS"));
    EXPECT_EQ(QDir(machine.hostPath("C/Bootcur/Alpha")).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

// A set folder that is a link to another folder of the drive: the delete follows it
// nowhere, and nothing changes.
TEST_F(SetWritesTest, DeleteNeverFollowsALinkedSetFolder)
{
    machine.writeSystemPictures({"LOGOW.SYS", "LOGOS.SYS"});
    ASSERT_TRUE(QFile::link(machine.hostPath("C/WINDOWS"), machine.hostPath("C/Bootcur/Linked")));
    platform::forgetFolderListings();
    unsigned attributes = 0;
    ASSERT_TRUE(platform::GetAttr("C:\\Bootcur\\Linked", &attributes).ok());
    const TreeSnapshot before = snapshot();
    core::deleteSetFiles("Linked");
    EXPECT_EQ(snapshot().differencesFrom(before), QStringList());
}

TEST_F(SetWritesTest, DeleteRemovesOnlyThatSetFolder)
{
    machine.writeSet("Beta", {"LOGO.SYS"});
    machine.writeSet("Alpha/Inner", {"LOGO.SYS"});
    const TreeSnapshot before = snapshot();
    core::deleteSetFiles("Beta");
    EXPECT_EQ(changedPaths(snapshot(), before), QStringList({"C/Bootcur/Beta", "C/Bootcur/Beta/LOGO.SYS"}));
    // A folder that still holds a sub-folder stays, with the sub-folder; its files go.
    core::deleteSetFiles("Alpha");
    EXPECT_TRUE(machine.exists("C/Bootcur/Alpha/Inner/LOGO.SYS"));
    EXPECT_FALSE(machine.exists("C/Bootcur/Alpha/LOGO.SYS"));
}

// Renaming onto another set, or with the old folder gone while the new name is taken:
// nothing on disk changes, and the message says why.
TEST_F(SetWritesTest, RenameNeverTakesAnotherSetsFolder)
{
    machine.writeSet("Beta", {"LOGO.SYS"});
    const TreeSnapshot before = snapshot();
    EXPECT_EQ(core::renameSetFolder("Alpha", "Beta"), core::RenameOutcome::Message);
    EXPECT_EQ(core::renameSetFolder("alpha gone", "Beta"), core::RenameOutcome::Message);
    EXPECT_EQ(core::renameSetFolder("Alpha", "..\\Beta"), core::RenameOutcome::Message);
    EXPECT_EQ(snapshot().differencesFrom(before), QStringList());
    EXPECT_EQ(core::renameSetFolder("gone", "Fresh"), core::RenameOutcome::OldFolderMissing);
    EXPECT_EQ(core::renameSetFolder("Alpha", "Alpha"), core::RenameOutcome::Unchanged);
    EXPECT_EQ(core::renameSetFolder("Alpha", "ALPHA"), core::RenameOutcome::Renamed);
    EXPECT_TRUE(machine.exists("C/Bootcur/ALPHA/LOGO.SYS"));
}

namespace {

// A small tmpfs mounted on a folder for the length of a test; none where mounting is not
// allowed.
class SmallDisk {
public:
    SmallDisk(const QString &hostFolder, const char *size) : m_folder(hostFolder)
    {
        const QString options = QStringLiteral("size=") + QLatin1String(size);
        m_mounted = ::mount("tmpfs", QFile::encodeName(hostFolder).constData(), "tmpfs", 0,
                            options.toLatin1().constData())
            == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }

private:
    QString m_folder;
    bool m_mounted = false;
};

} // namespace

// Drive C on a full disk: the update ends silently, every file of the set is as it was,
// and no temporary file is left behind.
TEST(SetWritesOnAFullDisk, LeaveEveryFileAsItWas)
{
    TestMachine machine;
    machine.makeDrive('C');
    machine.makeDrive('D');
    SmallDisk disk(machine.hostPath("C"), "96k");
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a tmpfs is not allowed here";
    machine.makeFolder("C/Bootcur/Alpha");
    for (const char *file : {"LOGO.SYS", "LOGOW.SYS", "LOGOS.SYS"})
        machine.writeFile(QStringLiteral("C/Bootcur/Alpha/") + file, OrganizerMachine::pictureBytes(file));
    machine.writeFile("D/BIG.BMP", QByteArray(128 * 1024, 'B'));
    ASSERT_TRUE(machine.open());
    core::organizer() = core::Organizer{};
    core::organizer().ProgramDir = "C:\\Bootcur\\";
    const TreeSnapshot before = TreeSnapshot::of(machine.hostPath("C"));

    const core::SlotSources sources{"D:\\BIG.BMP", "D:\\BIG.BMP", "D:\\BIG.BMP"};
    EXPECT_EQ(core::updateSetFiles("Alpha", false, sources), WriteEnd::Silent);
    EXPECT_EQ(core::createSetFiles("Beta", false, sources), WriteEnd::Silent);
    EXPECT_EQ(TreeSnapshot::of(machine.hostPath("C")).differencesFrom(before, {"Bootcur/Beta"}), QStringList());
    EXPECT_EQ(QDir(machine.hostPath("C/Bootcur/Beta")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
}

// Killed at any moment of an update, every file of the set is whole: its old bytes or
// its new ones. The kills land before the update, inside it and after it.
TEST_F(SetWritesTest, KilledAnywhereLeavesEveryFileWhole)
{
    // Large enough that a kill often falls inside one file's copy.
    const QByteArray first(2048 * 1024, '1');
    const QByteArray second(1536 * 1024, '2');
    machine.writeFile("C/Pics/FIRST.BMP", first);
    machine.writeFile("C/Pics/SECOND.BMP", second);
    const core::SlotSources firsts{"C:\\Pics\\FIRST.BMP", "C:\\Pics\\FIRST.BMP", "C:\\Pics\\FIRST.BMP"};
    const core::SlotSources seconds{"C:\\Pics\\SECOND.BMP", "C:\\Pics\\SECOND.BMP", "C:\\Pics\\SECOND.BMP"};
    const QString folder = machine.hostPath("C/Bootcur/Alpha");
    const auto temporaries = [&folder] {
        return QDir(folder).entryList({".~bootcur-*"}, QDir::Files | QDir::Hidden | QDir::System);
    };
    killrounds::KillRounds rounds(1000, 20, 80, 5);
    while (rounds.more()) {
        ASSERT_EQ(core::updateSetFiles("Alpha", false, firsts), WriteEnd::Completed);
        const qint64 delay = rounds.nextDelayUs();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            core::updateSetFiles("Alpha", false, seconds);
            ::_exit(0);
        }
        ::usleep(useconds_t(delay));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        platform::forgetFolderListings();
        std::vector<killrounds::WrittenFile> files;
        for (const char *file : {"LOGO.SYS", "LOGOW.SYS", "LOGOS.SYS"})
            files.push_back({file, first, second, bytesOf(QStringLiteral("C/Bootcur/Alpha/") + file)});
        const QStringList left = temporaries();
        QString fault;
        const auto where = killrounds::whereKilled(files, !left.isEmpty(), &fault);
        ASSERT_TRUE(where) << fault.toStdString() << " after " << delay << " us; " << rounds.summary().toStdString();
        rounds.landed(*where);
        // What the killed writer left is ours to take away.
        for (const QString &name : left)
            QFile::remove(folder + '/' + name);
    }
    EXPECT_TRUE(rounds.bothSides()) << rounds.summary().toStdString();
}

// A set folder that is a link, or whose pictures are links to files outside it, is
// never written through by any write of the manager: each ends on the directory
// message, and nothing changes, neither in the machine nor outside it.
TEST_F(SetWritesTest, NoWriteGoesThroughALinkedSetFolderOrPicture)
{
    machine.writeSystemPictures({"LOGO.SYS", "LOGOW.SYS", "LOGOS.SYS"});
    machine.writeSet("Src", {"LOGOW.SYS", "LOGOS.SYS"});
    const QString bootcur = machine.hostPath("C/Bootcur/");
    // A set folder linked to the system's folder, one linked out of the drive, and a
    // real folder whose pictures link to another set's and to the system's.
    ASSERT_TRUE(QFile::link(machine.hostPath("C/WINDOWS"), bootcur + "Shared"));
    machine.writeFile("Outside/LOGOW.SYS", OrganizerMachine::pictureBytes("outside/LOGOW.SYS"));
    ASSERT_TRUE(QFile::link(machine.hostPath("Outside"), bootcur + "Away"));
    machine.makeFolder("C/Bootcur/Files");
    ASSERT_TRUE(QFile::link(bootcur + "Src/LOGOW.SYS", bootcur + "Files/logow.sys"));
    ASSERT_TRUE(QFile::link(machine.hostPath("C/WINDOWS/LOGOS.SYS"), bootcur + "Files/LOGOS.SYS"));
    // The default shutting-down logos, linked to the system's.
    ASSERT_TRUE(QFile::link(machine.hostPath("C/WINDOWS/LOGOW.SYS"), bootcur + "LOGOW.SYS"));
    platform::forgetFolderListings();

    core::SlotSources emptied = newPictures();
    emptied[1].clear();
    const struct {
        const char *write;
        std::function<bool()> endsOnTheMessage;
    } writes[] = {
        {"update a linked folder", [&] { return core::updateSetFiles("Shared", false, emptied) == WriteEnd::Message; }},
        {"update it as a single-logo set",
         [&] { return core::updateSetFiles("Shared", true, newPictures()) == WriteEnd::Message; }},
        {"update a folder linked out of the drive",
         [&] { return core::updateSetFiles("away", false, emptied) == WriteEnd::Message; }},
        {"update linked pictures", [&] { return core::updateSetFiles("Files", false, emptied) == WriteEnd::Message; }},
        {"create into a linked folder",
         [&] { return core::createSetFiles("Shared", false, newPictures()) == WriteEnd::Message; }},
        {"create into one linked out of the drive",
         [&] { return core::createSetFiles("Away", false, newPictures()) == WriteEnd::Message; }},
        {"rename a linked folder",
         [&] { return core::renameSetFolder("Shared", "Other") == core::RenameOutcome::Message; }},
        {"rename a folder of linked pictures",
         [&] { return core::renameSetFolder("Files", "Other") == core::RenameOutcome::Message; }},
        {"save linked shutting-down logos",
         [&] { return core::saveDefaultShuttingDownLogos(emptied) == WriteEnd::Message; }},
    };
    const TreeSnapshot before = snapshot();
    for (const auto &write : writes) {
        EXPECT_TRUE(write.endsOnTheMessage()) << write.write;
        EXPECT_EQ(snapshot().differencesFrom(before), QStringList()) << write.write;
    }
}

// A set folder (or a picture) becomes a link to the system's between the manager's look
// at it and its writes: the drive refuses each write at its moment, the write ends on
// the directory message, and nothing changes, behind the link least of all.
TEST(SetWritesAgainstALinkPutInPlace, NothingIsWrittenThroughIt)
{
    core::SlotSources emptied = {"C:\\Pics\\NEW0.BMP", "", "C:\\Pics\\NEW2.BMP"};
    enum class Swapped { SetFolder, NewSetFolder, ShuttingDownLogo };
    const struct {
        const char *write;
        Swapped swapped;
        std::function<bool()> endsOnTheMessage;
    } writes[] = {
        {"update", Swapped::SetFolder, [&] { return core::updateSetFiles("Alpha", false, emptied) == WriteEnd::Message; }},
        {"update as a single-logo set", Swapped::SetFolder,
         [&] { return core::updateSetFiles("Alpha", true, emptied) == WriteEnd::Message; }},
        {"rename", Swapped::SetFolder,
         [&] { return core::renameSetFolder("Alpha", "Other") == core::RenameOutcome::Message; }},
        {"delete", Swapped::SetFolder, [&] { return core::deleteSetFiles("Alpha"), true; }},
        {"create", Swapped::NewSetFolder,
         [&] { return core::createSetFiles("New", false, emptied) == WriteEnd::Message; }},
        {"save setting", Swapped::ShuttingDownLogo,
         [&] { return core::saveDefaultShuttingDownLogos(emptied) == WriteEnd::Message; }},
    };
    for (const auto &write : writes) {
        OrganizerMachine machine;
        machine.writeSystemPictures({"LOGO.SYS", "LOGOW.SYS", "LOGOS.SYS"});
        machine.writeSet("Alpha", {"LOGO.SYS", "LOGOW.SYS", "LOGOS.SYS"});
        machine.writeFile("C/Bootcur/LOGOW.SYS", OrganizerMachine::pictureBytes("default/LOGOW.SYS"));
        machine.writeFile("C/Pics/NEW0.BMP", OrganizerMachine::pictureBytes("new/0"));
        machine.writeFile("C/Pics/NEW2.BMP", OrganizerMachine::pictureBytes("new/2"));
        ASSERT_TRUE(machine.openWithLocations());
        const QString bootcur = machine.hostPath("C/Bootcur/");
        TreeSnapshot swapped;
        core::setBetweenCheckAndWrite([&] {
            switch (write.swapped) {
            case Swapped::SetFolder:
                ASSERT_TRUE(QDir().rename(bootcur + "Alpha", bootcur + "Alpha.kept"));
                ASSERT_TRUE(QFile::link(machine.hostPath("C/WINDOWS"), bootcur + "Alpha"));
                break;
            case Swapped::NewSetFolder:
                ASSERT_TRUE(QFile::link(machine.hostPath("C/WINDOWS"), bootcur + "New"));
                break;
            case Swapped::ShuttingDownLogo:
                ASSERT_TRUE(QFile::remove(bootcur + "LOGOW.SYS"));
                ASSERT_TRUE(QFile::link(machine.hostPath("C/WINDOWS/LOGOW.SYS"), bootcur + "LOGOW.SYS"));
                break;
            }
            swapped = TreeSnapshot::of(machine.folder());
        });
        EXPECT_TRUE(write.endsOnTheMessage()) << write.write;
        core::setBetweenCheckAndWrite(nullptr);
        EXPECT_EQ(TreeSnapshot::of(machine.folder()).differencesFrom(swapped).join('\n').toStdString(), "")
            << write.write;
    }
}

// A link that stays inside its set folder reaches no other picture: the set is written
// as any other.
TEST_F(SetWritesTest, LinkInsideItsOwnSetFolderIsWritten)
{
    const QString alpha = machine.hostPath("C/Bootcur/Alpha/");
    QFile::remove(alpha + "LOGOS.SYS");
    ASSERT_TRUE(QFile::link(alpha + "LOGOW.SYS", alpha + "LOGOS.SYS"));
    platform::forgetFolderListings();
    EXPECT_EQ(core::updateSetFiles("Alpha", false, newPictures()), WriteEnd::Completed);
    EXPECT_EQ(bytesOf("C/Bootcur/Alpha/LOGOS.SYS"), OrganizerMachine::pictureBytes("new/2"));
    EXPECT_EQ(bytesOf("C/Bootcur/Alpha/LOGOW.SYS"), OrganizerMachine::pictureBytes("new/1"));
}
