/*
 * Checks how the program folder's sets are listed, how a first start keeps the system's own
 * pictures as a set, and how applying a selected set copies, keeps or removes the system's
 * pictures. A test lays out files on a machine made of host folders, opens it, runs the listing or
 * the apply against a fake window, and then reads the host files and the window's recorded state
 * back. Attributes and fields of core::organizer() are set after open(), through the running
 * platform layer. The picture bytes are made from a name such as "system/LOGO.SYS", so comparing
 * them tells which folder a picture came from.
 */
#include "common/Pointer.h"
#include "core/CountText.h"
#include "core/DefaultSet.h"
#include "core/Library.h"
#include "core/LoadSequence.h"
#include "core/Organizer.h"
#include "platform/drives/FolderListings.h"
#include "platform/files/FileServices.h"
#include "tests/support/FakeMainView.h"
#include "tests/support/HostFiles.h"
#include "tests/support/OrganizerMachine.h"
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {

// The order matters: SystemPaths, systemPicture() and ApplyCase::expected use the same index, so 0
// is the start-up picture and 1 and 2 are the two in the Windows folder.
const QStringList AllPictures{"LOGO.SYS", "LOGOW.SYS", "LOGOS.SYS"};
// Host paths below the machine's root, where the folder C stands for drive C. LOGO.SYS lies in the
// drive's root, the other two in WINDOWS.
const QString SystemPaths[3] = {"C/LOGO.SYS", "C/WINDOWS/LOGOW.SYS", "C/WINDOWS/LOGOS.SYS"};

// Comparisons go through std::string so that a failed check prints readable text.
std::string text(const QString &value) { return value.toStdString(); }
std::vector<std::string> texts(const QStringList &values)
{
    std::vector<std::string> out;
    for (const QString &value : values)
        out.push_back(value.toStdString());
    return out;
}

// googletest builds a new fixture for each test, so no test sees another's files or window.
class LibraryTest : public ::testing::Test {
protected:
    // ASSERT_TRUE needs a function returning void, and when it fails it leaves open() only, not
    // the test that called it.
    void open() { ASSERT_TRUE(machine.openWithLocations()); }
    void writeSettings(const QByteArray &bytes) { machine.writeFile("C/Bootcur/bootcur.ini", bytes); }
    // The names of the program folder's entries, as the host sees them.
    QStringList hostEntries(const QString &relative = "C/Bootcur") const
    {
        // Hidden entries are asked for too, so a leftover cannot escape the exact comparisons made
        // with this list. QDir::Name sorts by letter case, capitals first: "Shutdown only",
        // "bootcur.ini", "~BCSNAP.NEW".
        return QDir(machine.hostPath(relative)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot
                                                              | QDir::Hidden,
                                                          QDir::Name);
    }

    OrganizerMachine machine;
    FakeMainView view;
};

// --- Listing ---------------------------------------------------------------------------

TEST_F(LibraryTest, ListsSortedThenSelectsAndCountsTheStoredDefault)
{
    // The sets are made out of order, so the sorted result cannot come from the order of their
    // making.
    machine.writeSet("Win95 default", AllPictures);
    machine.writeSet("beta.sls", {"LOGO.SYS"});
    machine.writeSet("Alpha", AllPictures);
    writeSettings("[Options]\r\nDefaultLogoSet=beta.sls\r\n");
    open();

    core::LeggiDatiDisco(view);

    // The order ignores letter case: by character code "Win95 default" (W, 0x57) would come before
    // "beta.sls" (b, 0x62). The default therefore lands between the two others, which is the index
    // 1 of the "select 1" recorded below.
    EXPECT_EQ(texts(view.entries()), (std::vector<std::string>{"Alpha", "beta.sls", "Win95 default"}));
    EXPECT_EQ(text(view.selectedName()), "beta.sls");
    EXPECT_EQ(text(view.defaultLogoText()), "beta.sls");
    EXPECT_EQ(texts(view.previewed()), std::vector<std::string>{"beta.sls"});
    EXPECT_EQ(text(view.numLogoText()), " 3 logo sets");
    // The default joins the list last, after the previews were emptied, and its
    // selection previews it; the count comes at the end.
    EXPECT_EQ(texts(view.calls()),
              (std::vector<std::string>{"add Alpha", "add Win95 default", "clear previews",
                                        "add beta.sls", "default logo beta.sls", "select 1",
                                        "count  3 logo sets"}));
}

// One stored name that must find no set.
struct StoredDefaultCase {
    // Becomes the end of the test's name, for which googletest takes only letters, digits and
    // underscores, each name once. The label of each case struct below serves the same way.
    const char *label;
    const char *stored;   // the DefaultLogoSet line's value; nullptr: no such key
};

class StoredDefaultNotFound : public LibraryTest,
                              public ::testing::WithParamInterface<StoredDefaultCase> {};

// No entry matches: nothing is selected or previewed and DefaultLogo keeps its text.
TEST_P(StoredDefaultNotFound, SelectsNothingAndKeepsTheLabel)
{
    // Each near miss needs its counterpart on the disk: Alpha for "ALPHA", the hidden folder for
    // "Hidden" and the file for "notes.txt".
    machine.writeSet("Alpha", AllPictures);
    machine.writeSet("Hidden", AllPictures);
    machine.writeFile("C/Bootcur/notes.txt", "a file, never a set");
    // An empty string and nullptr are different cases: "" writes the line "DefaultLogoSet=" with
    // nothing after it, nullptr writes no such line.
    const QByteArray stored = GetParam().stored ? QByteArray("DefaultLogoSet=") + GetParam().stored + "\r\n"
                                                : QByteArray();
    // The file is written even without the key. With no bootcur.ini at all the listing would count
    // as a first run and make the set "Win95 default".
    writeSettings("[Options]\r\n" + stored);
    open();
    ASSERT_TRUE(platform::SetAttr("C:\\Bootcur\\Hidden", platform::AttributeHidden).ok());
    // A marker text, so that a label left alone can be told from one that was emptied or
    // rewritten.
    view.setDefaultLogoText("Previous");

    core::LeggiDatiDisco(view);

    EXPECT_EQ(texts(view.entries()), std::vector<std::string>{"Alpha"});
    EXPECT_EQ(view.listIndex(), -1);
    EXPECT_TRUE(view.previewed().isEmpty());
    EXPECT_EQ(text(view.defaultLogoText()), "Previous");
    EXPECT_EQ(text(view.numLogoText()), " 1 logo set");
}

// "ALPHA" is among the misses because the stored name must match a listed set in letter case as
// well, although the list is sorted without regard to it.
INSTANTIATE_TEST_SUITE_P(Defaults, StoredDefaultNotFound, ::testing::Values(
    StoredDefaultCase{"FolderGone", "Gone"},
    StoredDefaultCase{"OtherLetterCase", "ALPHA"},
    StoredDefaultCase{"EmptyValue", ""},
    StoredDefaultCase{"NoKey", nullptr},
    StoredDefaultCase{"AFileNotAFolder", "notes.txt"},
    StoredDefaultCase{"HiddenFolder", "Hidden"}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(LibraryTest, ListsEveryVisibleFolderAndNoFile)
{
    machine.writeSet("Alpha", AllPictures);
    machine.writeSet("Locked", AllPictures);
    machine.writeSet("X.SLS", {"LOGO.SYS"});
    machine.makeFolder("C/Bootcur/Empty");
    // A leading dot alone keeps a folder out of the list, with no attribute set on it.
    machine.makeFolder("C/Bootcur/.dotted");
    machine.makeFolder("C/Bootcur/Hidden");
    machine.makeFolder("C/Bootcur/System");
    // Two of these bear the names of pictures: the program folder can hold the shutting-down logos
    // that single-logo sets share, and they must not be taken for sets.
    for (const char *file : {"LOGOW.SYS", "LOGOS.SYS", "notes.txt", "bootcur.exe"})
        machine.writeFile(QStringLiteral("C/Bootcur/") + file, "file");
    writeSettings("[Options]\r\n");
    open();
    ASSERT_TRUE(platform::SetAttr("C:\\Bootcur\\Hidden", platform::AttributeHidden).ok());
    ASSERT_TRUE(platform::SetAttr("C:\\Bootcur\\System", platform::AttributeSystem).ok());
    ASSERT_TRUE(platform::SetAttr("C:\\Bootcur\\Locked", platform::AttributeReadOnly).ok());

    core::LeggiDatiDisco(view);

    // Of the seven folders four remain. The hidden, the system and the dotted one are left out,
    // while a read-only folder and one without pictures still count.
    EXPECT_EQ(texts(view.entries()), (std::vector<std::string>{"Alpha", "Empty", "Locked", "X.SLS"}));
    EXPECT_EQ(text(view.numLogoText()), " 4 logo sets");
}

TEST_F(LibraryTest, EmptyLibraryCountsNoSets)
{
    writeSettings("[Options]\r\nDefaultLogoSet=Alpha\r\n");
    open();

    core::LeggiDatiDisco(view);

    EXPECT_TRUE(view.entries().isEmpty());
    EXPECT_EQ(view.listIndex(), -1);
    EXPECT_EQ(text(view.numLogoText()), " 0 logo sets");
    // The previews are emptied even when nothing follows, so no picture of an earlier listing
    // stays in the window.
    EXPECT_TRUE(view.calls().contains("clear previews"));
}

TEST_F(LibraryTest, ListingSeesFoldersMadeSinceTheLastListing)
{
    machine.writeSet("Alpha", AllPictures);
    writeSettings("[Options]\r\n");
    open();
    core::LeggiDatiDisco(view);
    ASSERT_EQ(view.listCount(), 1);

    // Made behind the layer's back, as another program would.
    machine.writeSet("Beta", AllPictures);
    // A refresh is two steps in these tests: the list is emptied first, then the disk is listed
    // again.
    view.clearList();
    core::LeggiDatiDisco(view);

    EXPECT_EQ(texts(view.entries()), (std::vector<std::string>{"Alpha", "Beta"}));
}

// A library of thousands is scanned once by a start's load sequence, whether it changed a
// moment ago (each random start writes its settings there) or long since: the lookups of
// the settings file and of what a killed start may have left scan nothing more.
class LibraryScans : public LibraryTest, public ::testing::WithParamInterface<int> {};

// The parameter is the age given to the program folder, so that both a folder changed just now and
// a settled one go through the same count.
TEST_P(LibraryScans, TheProgramFolderIsScannedOnce)
{
    constexpr int sets = 3000;
    // The numbers are padded to four digits, from "Logo 0000" to "Logo 2999", so the stored
    // default "Logo 0042" is one of them.
    for (int i = 0; i < sets; ++i)
        machine.makeFolder(QStringLiteral("C/Bootcur/Logo %1").arg(i, 4, 10, QLatin1Char('0')));
    writeSettings("[Options]\r\nDefaultLogoSet=Logo 0042\r\n");
    // This comes after the last write, since making an entry in a folder renews the folder's own
    // time and would undo the age.
    ASSERT_TRUE(hostfiles::setAge(machine.hostPath("C/Bootcur"), GetParam()));
    open();

    // The counter runs on through the process, so only the difference across the load sequence
    // counts.
    const quint64 before = platform::scannedEntries();
    core::loadSequence(view);
    const quint64 scanned = platform::scannedEntries() - before;
    EXPECT_EQ(view.listCount(), sets);
    EXPECT_EQ(text(view.selectedName()), "Logo 0042");
    EXPECT_GE(scanned, quint64(sets));
    // One scan reads the 3000 folders and bootcur.ini, a second would bring the count to 6000 or
    // more. The room between the bounds allows for small lookups in other folders.
    EXPECT_LT(scanned, quint64(2 * sets));
}

INSTANTIATE_TEST_SUITE_P(FolderAges, LibraryScans, ::testing::Values(0, 3600),
                         [](const auto &info) { return info.param == 0 ? "JustChanged" : "Settled"; });

TEST(CountText, SaysSetOnlyForOne)
{
    EXPECT_EQ(text(core::countText(0)), " 0 logo sets");
    EXPECT_EQ(text(core::countText(1)), " 1 logo set");
    EXPECT_EQ(text(core::countText(2)), " 2 logo sets");
    EXPECT_EQ(text(core::countText(10000)), " 10000 logo sets");
}

// --- First-run snapshot ----------------------------------------------------------------

struct SnapshotCase {
    const char *label;
    // What the system has before the start; an empty list means that it has no picture at all.
    QStringList systemPictures;
    QStringList expectedFiles;   // what "Win95 default" holds afterwards
    bool unknownShownOnTheWay;    // a copy failed: DefaultLogo said "<Don't know>" at once
};

class FirstRunSnapshot : public LibraryTest, public ::testing::WithParamInterface<SnapshotCase> {};

// The missing bootcur.ini is what makes this a first run, so none is written here. Alpha is there
// to show that a set the user already has does not prevent the snapshot.
TEST_P(FirstRunSnapshot, CopiesWhatTheSystemHasAndMakesItTheDefault)
{
    machine.writeSystemPictures(GetParam().systemPictures);
    machine.writeSet("Alpha", AllPictures);
    open();

    core::LeggiDatiDisco(view);

    QStringList held;
    // The copies are gathered in the order of AllPictures, so a case has to name its expectedFiles
    // in that order too.
    for (const QString &file : AllPictures) {
        const QString copy = "C/Bootcur/Win95 default/" + file;
        if (!machine.exists(copy))
            continue;
        held.append(file);
        EXPECT_EQ(machine.readFile(copy), OrganizerMachine::pictureBytes("system/" + file)) << text(file);
    }
    EXPECT_EQ(texts(held), texts(GetParam().expectedFiles));
    EXPECT_EQ(texts(view.entries()), (std::vector<std::string>{"Alpha", "Win95 default"}));
    EXPECT_EQ(text(view.selectedName()), "Win95 default");
    EXPECT_EQ(text(view.defaultLogoText()), "Win95 default");
    // The final label is "Win95 default" in all three cases; only the history shows that "<Don't
    // know>" stood there before it.
    EXPECT_EQ(view.defaultLogoHistory().contains("<Don't know>"), GetParam().unknownShownOnTheWay);
    // The settings are written only when the window closes.
    EXPECT_FALSE(machine.exists("C/Bootcur/bootcur.ini"));
}

// A failed copy does not stop the others: without LOGO.SYS the two shutting-down logos are still
// taken. With no picture at all the set is made empty, and is still listed, selected and named as
// the default.
INSTANTIATE_TEST_SUITE_P(SystemPictures, FirstRunSnapshot, ::testing::Values(
    SnapshotCase{"AllThree", AllPictures, AllPictures, false},
    SnapshotCase{"NoStartUpPicture", {"LOGOW.SYS", "LOGOS.SYS"}, {"LOGOW.SYS", "LOGOS.SYS"}, true},
    SnapshotCase{"None", {}, {}, true}),
    [](const auto &info) { return std::string(info.param.label); });

// An entry that stands in the snapshot's way.
struct ExistingEntryCase {
    const char *label;
    const char *name;
    // True makes the entry a complete set, false a plain file of that name.
    bool folder;
};

class FirstRunWithExistingEntry : public LibraryTest,
                                  public ::testing::WithParamInterface<ExistingEntryCase> {};

// Whatever already bears the name keeps its files; nothing is copied or selected.
TEST_P(FirstRunWithExistingEntry, TakesNoSnapshot)
{
    machine.writeSystemPictures(AllPictures);
    const QString name = GetParam().name;
    if (GetParam().folder)
        machine.writeSet(name, AllPictures);
    else
        machine.writeFile("C/Bootcur/" + name, "a file");
    open();

    core::LeggiDatiDisco(view);

    // The whole folder is compared, as seen by the host. Where the host tells letter case apart, a
    // second folder "Win95 default" beside "WIN95 DEFAULT" would show up here, and so would a
    // bootcur.ini written too early.
    EXPECT_EQ(texts(hostEntries()), std::vector<std::string>{text(name)});
    if (GetParam().folder) {
        // The set's pictures were made from its own name, not from "system/", so a copy over them
        // would change the bytes.
        for (const QString &file : AllPictures)
            EXPECT_EQ(machine.readFile("C/Bootcur/" + name + "/" + file),
                      OrganizerMachine::pictureBytes(name + "/" + file));
        EXPECT_EQ(texts(view.entries()), std::vector<std::string>{text(name)});
    } else {
        EXPECT_TRUE(view.entries().isEmpty());
    }
    EXPECT_EQ(view.listIndex(), -1);
    EXPECT_EQ(text(view.defaultLogoText()), "<Don't know>");
}

INSTANTIATE_TEST_SUITE_P(Entries, FirstRunWithExistingEntry, ::testing::Values(
    ExistingEntryCase{"SameName", "Win95 default", true},
    ExistingEntryCase{"OtherLetterCase", "WIN95 DEFAULT", true},
    ExistingEntryCase{"AFile", "Win95 default", false}),
    [](const auto &info) { return std::string(info.param.label); });

// The run holds the default set's name: a refresh looks for it, not for what the file
// said at the start.
TEST_F(LibraryTest, RefreshDuringTheFirstRunSelectsTheSnapshotAgain)
{
    machine.writeSystemPictures(AllPictures);
    open();
    core::LeggiDatiDisco(view);
    ASSERT_EQ(text(view.selectedName()), "Win95 default");
    // Changed between the two listings, so that a second snapshot would show: the copy checked at
    // the end must still hold the bytes of the first.
    machine.writeFile("C/LOGO.SYS", "changed since");

    view.clearList();
    core::LeggiDatiDisco(view);

    EXPECT_EQ(texts(view.entries()), std::vector<std::string>{"Win95 default"});
    EXPECT_EQ(text(view.selectedName()), "Win95 default");
    EXPECT_EQ(text(view.defaultLogoText()), "Win95 default");
    // With still no settings file, the name selected again can only come from the run itself.
    EXPECT_FALSE(machine.exists("C/Bootcur/bootcur.ini"));
    EXPECT_EQ(machine.readFile("C/Bootcur/Win95 default/LOGO.SYS"),
              OrganizerMachine::pictureBytes("system/LOGO.SYS"));
}

// --- Applying --------------------------------------------------------------------------

class ApplyTest : public LibraryTest {
protected:
    // A derived fixture that needs its own SetUp would have to call this one, or the system would
    // have no pictures to replace and no pointer would be recorded.
    void SetUp() override
    {
        machine.writeSystemPictures(AllPictures);
        common::setPointerShower([this](common::MousePointer pointer) { pointers.push_back(pointer); });
    }
    // The shower holds this fixture's address, so it is taken away before the fixture is
    // destroyed.
    void TearDown() override { common::setPointerShower(nullptr); }

    // Adds the name by hand, so that a test can apply a set without listing the disk first. The
    // index comes from the view, because the list places an entry by its order and not at the end.
    void select(const QString &name)
    {
        const int index = view.addListEntry(name);
        view.setListIndex(index);
    }
    QByteArray systemPicture(int picture) const { return machine.readFile(SystemPaths[picture]); }
    // The name an apply gives to a set it saves: "Saved " and today's date as year, month and day.
    // A number in brackets follows when the name is taken.
    static QString savedToday() { return "Saved " + QDate::currentDate().toString("yyyy-MM-dd"); }
    // The set an apply made to keep the system's pictures holds them as they were.
    void expectSavedSetOfTheSystem(const QStringList &pictures = AllPictures)
    {
        const QString saved = "C/Bootcur/" + savedToday() + "/";
        // This loop checks absence as well as presence: a picture not in the argument must not be
        // in the saved set either.
        for (const QString &file : AllPictures)
            EXPECT_EQ(machine.exists(saved + file), pictures.contains(file)) << text(file);
        for (const QString &file : pictures)
            EXPECT_EQ(machine.readFile(saved + file), OrganizerMachine::pictureBytes("system/" + file)) << text(file);
        // The saved set has to join the open window's list at once, and the count text has to
        // follow the longer list.
        EXPECT_TRUE(view.entries().contains(savedToday()));
        EXPECT_EQ(text(view.numLogoText()), text(core::countText(view.listCount())));
    }

    std::vector<common::MousePointer> pointers;
};

TEST_F(ApplyTest, CopiesACompleteSetOverTheSystemsPicturesUnderTheHourglass)
{
    machine.writeSet("Alpha", AllPictures);
    open();
    select("Alpha");

    core::SetdefaultButton_Click(view);

    for (int picture = 0; picture < 3; ++picture)
        EXPECT_EQ(systemPicture(picture), OrganizerMachine::pictureBytes("Alpha/" + AllPictures[picture]));
    EXPECT_EQ(text(view.defaultLogoText()), "Alpha");
    // Exactly two changes: the hourglass goes up once for the whole apply, not once for each
    // picture, and comes down at the end.
    EXPECT_EQ(pointers, (std::vector<common::MousePointer>{common::MousePointer::Hourglass,
                                                           common::MousePointer::Default}));
}

// Where a system picture comes from after the apply; System: it stayed as it was;
// Removed: the set lacks it, and it went once a set of its own kept it.
enum class From { Set, ProgramFolder, System, Removed };

struct ApplyCase {
    const char *label;
    const char *name;
    QStringList setFiles;
    // Puts LOGOW.SYS and LOGOS.SYS directly into the program folder, where single-logo sets take
    // theirs from.
    bool programFolderHasShuttingDownLogos;
    // In the order of AllPictures: the start-up picture, then LOGOW.SYS, then LOGOS.SYS.
    From expected[3];
};

class ApplyKinds : public ApplyTest, public ::testing::WithParamInterface<ApplyCase> {};

TEST_P(ApplyKinds, TakesEachPictureFromWhereItsKindSays)
{
    const ApplyCase &c = GetParam();
    machine.writeSet(c.name, c.setFiles);
    if (c.programFolderHasShuttingDownLogos) {
        machine.writeFile("C/Bootcur/LOGOW.SYS", OrganizerMachine::pictureBytes("program/LOGOW.SYS"));
        machine.writeFile("C/Bootcur/LOGOS.SYS", OrganizerMachine::pictureBytes("program/LOGOS.SYS"));
    }
    open();
    select(c.name);

    core::SetdefaultButton_Click(view);

    for (int picture = 0; picture < 3; ++picture) {
        const QString file = AllPictures[picture];
        SCOPED_TRACE(text(file));
        switch (c.expected[picture]) {
        case From::Set:
            EXPECT_EQ(systemPicture(picture), OrganizerMachine::pictureBytes(QString(c.name) + "/" + file));
            break;
        case From::ProgramFolder:
            EXPECT_EQ(systemPicture(picture), OrganizerMachine::pictureBytes("program/" + file));
            break;
        case From::System:
            EXPECT_EQ(systemPicture(picture), OrganizerMachine::pictureBytes("system/" + file));
            break;
        case From::Removed:
            EXPECT_FALSE(machine.exists(SystemPaths[picture]));
            break;
        }
    }
    // A set is saved exactly when some picture goes, and it then holds all three, not just the one
    // removed. For "Gamma" only LOGOW.SYS is removed, yet LOGO.SYS and LOGOS.SYS are saved with
    // it.
    if (std::find(std::begin(c.expected), std::end(c.expected), From::Removed) != std::end(c.expected))
        expectSavedSetOfTheSystem();
    else
        EXPECT_FALSE(machine.exists("C/Bootcur/" + savedToday()));
    EXPECT_EQ(text(view.defaultLogoText()), c.name);
    EXPECT_EQ(common::mousePointer(), common::MousePointer::Default);
}

// The ending decides the kind, and only ".sls" in small letters means a single logo. In the first
// case "beta.sls" has shutting-down logos of its own, and the program folder's are used all the
// same; "BETA.SLS" and "beta.Sls" use their own three. Where neither place has a picture, the
// system's is removed.
INSTANTIATE_TEST_SUITE_P(Sets, ApplyKinds, ::testing::Values(
    ApplyCase{"SingleLogo", "beta.sls", {"LOGO.SYS", "LOGOW.SYS", "LOGOS.SYS"}, true,
              {From::Set, From::ProgramFolder, From::ProgramFolder}},
    ApplyCase{"SingleLogoWithoutShuttingDownLogos", "beta.sls", {"LOGO.SYS"}, false,
              {From::Set, From::Removed, From::Removed}},
    ApplyCase{"CapitalSlsIsComplete", "BETA.SLS", AllPictures, true, {From::Set, From::Set, From::Set}},
    ApplyCase{"MixedCaseSlsIsComplete", "beta.Sls", AllPictures, true, {From::Set, From::Set, From::Set}},
    ApplyCase{"CompleteWithoutWaitingPicture", "Gamma", {"LOGO.SYS", "LOGOS.SYS"}, true,
              {From::Set, From::Removed, From::Set}},
    ApplyCase{"EmptySet", "Empty", {}, true, {From::Removed, From::Removed, From::Removed}}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(ApplyTest, NoSelectionChangesNothing)
{
    machine.writeSet("Alpha", AllPictures);
    open();
    // The entry is in the list but not selected. The apply then returns before it touches the
    // pointer, the label or a file.
    view.addListEntry("Alpha");

    core::SetdefaultButton_Click(view);

    for (int picture = 0; picture < 3; ++picture)
        EXPECT_EQ(systemPicture(picture), OrganizerMachine::pictureBytes("system/" + AllPictures[picture]));
    EXPECT_TRUE(view.defaultLogoHistory().isEmpty());
    EXPECT_TRUE(pointers.empty());
}

TEST_F(ApplyTest, AFailingStepIsSkippedAndTheNextRuns)
{
    machine.writeSet("Alpha", AllPictures);
    open();
    // The read-only attribute makes the first of the three copies fail, so the two checked after
    // it show that the apply went on.
    ASSERT_TRUE(platform::SetAttr("C:\\LOGO.SYS", platform::AttributeReadOnly).ok());
    select("Alpha");

    core::SetdefaultButton_Click(view);

    EXPECT_EQ(systemPicture(0), OrganizerMachine::pictureBytes("system/LOGO.SYS"));
    EXPECT_EQ(systemPicture(1), OrganizerMachine::pictureBytes("Alpha/LOGOW.SYS"));
    EXPECT_EQ(systemPicture(2), OrganizerMachine::pictureBytes("Alpha/LOGOS.SYS"));
    EXPECT_EQ(common::mousePointer(), common::MousePointer::Default);
}

TEST_F(ApplyTest, PutsTheStartUpPictureOnTheStartUpDrive)
{
    machine.makeDrive('D');
    machine.writeSet("Alpha", AllPictures);
    open();
    // Only the start-up picture follows StartRoot. The shutting-down logos still go to the Windows
    // folder on C, and the LOGO.SYS in C's root is left alone.
    core::organizer().StartRoot = "D:\\";
    select("Alpha");

    core::SetdefaultButton_Click(view);

    EXPECT_EQ(machine.readFile("D/LOGO.SYS"), OrganizerMachine::pictureBytes("Alpha/LOGO.SYS"));
    EXPECT_EQ(systemPicture(0), OrganizerMachine::pictureBytes("system/LOGO.SYS"));
    EXPECT_EQ(systemPicture(1), OrganizerMachine::pictureBytes("Alpha/LOGOW.SYS"));
}

// Installed in the Windows folder, the shutting-down logos of single-logo sets are the
// system's own files: applying must not delete them.
TEST_F(ApplyTest, ProgramFolderInTheWindowsFolderKeepsTheShuttingDownLogos)
{
    machine.makeFolder("C/WINDOWS/one.sls");
    machine.writeFile("C/WINDOWS/one.sls/LOGO.SYS", OrganizerMachine::pictureBytes("one.sls/LOGO.SYS"));
    open();
    // With this folder the source of the shutting-down logos, C:\WINDOWS\LOGOW.SYS for one, is
    // also the target.
    core::organizer().ProgramDir = "C:\\WINDOWS\\";
    select("one.sls");

    core::SetdefaultButton_Click(view);

    EXPECT_EQ(systemPicture(0), OrganizerMachine::pictureBytes("one.sls/LOGO.SYS"));
    EXPECT_EQ(systemPicture(1), OrganizerMachine::pictureBytes("system/LOGOW.SYS"));
    EXPECT_EQ(systemPicture(2), OrganizerMachine::pictureBytes("system/LOGOS.SYS"));
}

// What stands in a set in place of a picture: what the drive shows as no entry is a
// picture the set lacks; a folder is a copy that fails, and the system keeps its own.
struct BadSourceCase {
    const char *label;
    std::function<void(OrganizerMachine &, const QString &)> make;
    // True when the set counts as having no LOGOW.SYS, so that the system's is saved and removed;
    // false when the copy is tried and fails, so that the system's stays.
    bool lacks;
};

class ApplyBadSource : public ApplyTest, public ::testing::WithParamInterface<BadSourceCase> {};

// The outcome for LOGOW.SYS depends on the case, but the pictures before and after it must arrive
// from the set either way.
TEST_P(ApplyBadSource, LeavesThatSystemPictureAsItWas)
{
    machine.writeSet("Alpha", {"LOGO.SYS", "LOGOS.SYS"});
    GetParam().make(machine, machine.hostPath("C/Bootcur/Alpha/LOGOW.SYS"));
    open();
    select("Alpha");

    core::SetdefaultButton_Click(view);

    EXPECT_EQ(systemPicture(0), OrganizerMachine::pictureBytes("Alpha/LOGO.SYS"));
    EXPECT_EQ(systemPicture(2), OrganizerMachine::pictureBytes("Alpha/LOGOS.SYS"));
    if (GetParam().lacks) {
        // The whole Windows folder is compared, so a temporary file left by a copy would fail the
        // test as well.
        EXPECT_EQ(texts(hostEntries("C/WINDOWS")), std::vector<std::string>{"LOGOS.SYS"});
        expectSavedSetOfTheSystem();
    } else {
        EXPECT_EQ(systemPicture(1), OrganizerMachine::pictureBytes("system/LOGOW.SYS"));
        EXPECT_EQ(texts(hostEntries("C/WINDOWS")), (std::vector<std::string>{"LOGOS.SYS", "LOGOW.SYS"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, ApplyBadSource, ::testing::Values(
    BadSourceCase{"Missing", [](OrganizerMachine &, const QString &) {}, true},
    BadSourceCase{"Folder", [](OrganizerMachine &, const QString &path) { QDir().mkpath(path); }, false},
    BadSourceCase{"Fifo", [](OrganizerMachine &, const QString &path) {
        // Opening a FIFO for reading waits for a writer, and there is none here, so a copy that
        // took it for a plain file would hang.
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    }, true},
    BadSourceCase{"LinkOutOfTheDrive", [](OrganizerMachine &m, const QString &path) {
        // The file lies beside the folder C, not below it, so the link leads to a place that no
        // path on the drive can name.
        m.writeFile("outside.bmp", "outside the drive");
        ASSERT_TRUE(QFile::link(m.hostPath("outside.bmp"), path));
    }, true}),
    [](const auto &info) { return std::string(info.param.label); });

struct SameFileCase {
    const char *label;
    std::function<void(OrganizerMachine &)> make;
    // The name of the set to select, which has to match the folder that make lays out.
    const char *set;
};

class ApplySameFile : public ApplyTest, public ::testing::WithParamInterface<SameFileCase> {};

// A set whose files are the system's own pictures, by a link of whatever spelling: the
// apply leaves them be, and both names still reach them.
TEST_P(ApplySameFile, KeepsThePicture)
{
    GetParam().make(machine);
    open();
    select(GetParam().set);

    core::SetdefaultButton_Click(view);

    // Starts at 1 because only the two pictures in the Windows folder are shared. LOGO.SYS lies in
    // the drive's root and is linked by none of the cases.
    for (int picture = 1; picture < 3; ++picture) {
        EXPECT_EQ(systemPicture(picture), OrganizerMachine::pictureBytes("system/" + AllPictures[picture]));
        EXPECT_EQ(machine.readFile(QStringLiteral("C/Bootcur/%1/%2").arg(GetParam().set, AllPictures[picture])),
                  OrganizerMachine::pictureBytes("system/" + AllPictures[picture]));
    }
}

INSTANTIATE_TEST_SUITE_P(Links, ApplySameFile, ::testing::Values(
    SameFileCase{"SetLinkedToTheWindowsFolder", [](OrganizerMachine &m) {
        // The parent folder has to exist first, as QFile::link makes no folders.
        m.makeFolder("C/Bootcur");
        // A relative target counts from the folder the link is in, so from C/Bootcur it reaches
        // C/WINDOWS. The links inside a set lie one folder deeper and need "../../".
        ASSERT_TRUE(QFile::link("../WINDOWS", m.hostPath("C/Bootcur/Windows set")));
    }, "Windows set"},
    SameFileCase{"SetFilesLinkedToTheSystemPictures", [](OrganizerMachine &m) {
        m.writeSet("Linked", {"LOGO.SYS"});
        for (const char *file : {"LOGOW.SYS", "LOGOS.SYS"})
            ASSERT_TRUE(QFile::link(QStringLiteral("../../WINDOWS/") + file,
                                    m.hostPath(QStringLiteral("C/Bootcur/Linked/") + file)));
    }, "Linked"},
    SameFileCase{"SetFilesHardLinked", [](OrganizerMachine &m) {
        m.writeSet("Hard", {"LOGO.SYS"});
        // A hard link has no target to resolve: both names are equal, and only the identity of the
        // file tells that source and target are one.
        for (const char *file : {"LOGOW.SYS", "LOGOS.SYS"})
            ASSERT_EQ(::link(QFile::encodeName(m.hostPath(QStringLiteral("C/WINDOWS/") + file)).constData(),
                             QFile::encodeName(m.hostPath(QStringLiteral("C/Bootcur/Hard/") + file)).constData()),
                      0);
    }, "Hard"}),
    [](const auto &info) { return std::string(info.param.label); });

// A system picture that is a link to another set's file: the apply puts the new picture
// in the link's place and leaves that set's file as it was.
TEST_F(ApplyTest, SystemPictureLinkedToASetKeepsThatSet)
{
    machine.writeSet("Alpha", AllPictures);
    machine.writeSet("Beta", AllPictures);
    for (const char *file : {"LOGOW.SYS", "LOGOS.SYS"}) {
        // The link can be made only where no file stands, so the system's picture goes first.
        QFile::remove(machine.hostPath(QStringLiteral("C/WINDOWS/") + file));
        ASSERT_TRUE(QFile::link(QStringLiteral("../Bootcur/Alpha/") + file,
                                machine.hostPath(QStringLiteral("C/WINDOWS/") + file)));
    }
    open();
    select("Beta");

    core::SetdefaultButton_Click(view);

    for (int picture = 1; picture < 3; ++picture) {
        EXPECT_EQ(systemPicture(picture), OrganizerMachine::pictureBytes("Beta/" + AllPictures[picture]));
        // A copy written through the link would have put Beta's bytes into Alpha.
        EXPECT_EQ(machine.readFile(QStringLiteral("C/Bootcur/Alpha/") + AllPictures[picture]),
                  OrganizerMachine::pictureBytes("Alpha/" + AllPictures[picture]));
        EXPECT_FALSE(QFileInfo(machine.hostPath(QStringLiteral("C/WINDOWS/") + AllPictures[picture])).isSymLink());
    }
}

// --- A picture the set lacks ---------------------------------------------------------

struct LackedPictureCase {
    const char *label;
    const char *storedDefault;  // the set bootcur.ini names before the apply
    const char *keeperBytes;    // what the set Keeper holds as LOGO.SYS; nullptr: no Keeper
    bool saved;                 // a set of its own had to keep the system's LOGO.SYS
};

class ApplyLackingStartUpPicture : public ApplyTest, public ::testing::WithParamInterface<LackedPictureCase> {};

// The system's LOGO.SYS goes once some set gives the same bytes back, wherever that set
// is; the same length with other bytes keeps nothing.
TEST_P(ApplyLackingStartUpPicture, RemovesItOnceTheLibraryKeepsIt)
{
    const LackedPictureCase &c = GetParam();
    machine.writeSet("Alpha", AllPictures);
    machine.writeSet("Shutdown only", {"LOGOW.SYS", "LOGOS.SYS"});
    // The comma keeps both calls under the one if. Keeper is written as a complete set first, and
    // then its LOGO.SYS is replaced with the bytes of the case.
    if (c.keeperBytes)
        machine.writeSet("Keeper", AllPictures), machine.writeFile("C/Bootcur/Keeper/LOGO.SYS", c.keeperBytes);
    writeSettings(QByteArray("[Options]\r\nDefaultLogoSet=") + c.storedDefault + "\r\n");
    open();
    // Listed first, so that the run knows the stored default and the library's sets before the
    // apply looks for a keeper.
    core::LeggiDatiDisco(view);
    select("Shutdown only");

    core::SetdefaultButton_Click(view);

    // Gone in all four cases; they differ only in whether a set had to be saved for it.
    EXPECT_FALSE(machine.exists("C/LOGO.SYS"));
    EXPECT_EQ(systemPicture(1), OrganizerMachine::pictureBytes("Shutdown only/LOGOW.SYS"));
    if (c.saved) {
        expectSavedSetOfTheSystem();
    } else {
        EXPECT_FALSE(machine.exists("C/Bootcur/" + savedToday()));
        EXPECT_FALSE(view.entries().contains(savedToday()));
    }
    if (c.keeperBytes) {
        EXPECT_EQ(machine.readFile("C/Bootcur/Keeper/LOGO.SYS"), c.keeperBytes);
    }
}

// The cases below hold bare pointers into these two arrays, so both stay at namespace scope and
// live as long as the tests run.
const QByteArray SystemStartUp = OrganizerMachine::pictureBytes("system/LOGO.SYS");
// "system" and "SYSTEM" are both six characters, so the length stays equal and only a comparison
// of the bytes can tell the two apart. The inner copy is needed because replace() changes the
// array it is called on.
const QByteArray SameLengthOther = QByteArray(SystemStartUp).replace("system", "SYSTEM");

// In "InAnotherSet" the default is Alpha and the matching bytes are in Keeper, so looking only
// into the previous default would save a set without need.
INSTANTIATE_TEST_SUITE_P(Keepers, ApplyLackingStartUpPicture, ::testing::Values(
    LackedPictureCase{"InThePreviousSet", "Keeper", SystemStartUp.constData(), false},
    LackedPictureCase{"InAnotherSet", "Alpha", SystemStartUp.constData(), false},
    LackedPictureCase{"SameLengthOtherBytes", "Keeper", SameLengthOther.constData(), true},
    LackedPictureCase{"Nowhere", "Alpha", nullptr, true}),
    [](const auto &info) { return std::string(info.param.label); });

// The saved set takes the first name no entry has, in any letter case, file or folder.
TEST_F(ApplyTest, TheSavedSetTakesTheFirstFreeName)
{
    machine.writeSet("Shutdown only", {"LOGOW.SYS", "LOGOS.SYS"});
    machine.makeFolder("C/Bootcur/" + savedToday());
    // Differs from the second candidate in letter case and is a file, not a folder. With the plain
    // name taken by the empty folder above, the numbering goes on to " (3)".
    machine.writeFile("C/Bootcur/" + savedToday().toUpper() + " (2)", "a file");
    open();
    select("Shutdown only");

    core::SetdefaultButton_Click(view);

    EXPECT_FALSE(machine.exists("C/LOGO.SYS"));
    EXPECT_EQ(machine.readFile("C/Bootcur/" + savedToday() + " (3)/LOGO.SYS"), SystemStartUp);
    EXPECT_TRUE(view.entries().contains(savedToday() + " (3)"));
    // The folder that already had the name stays empty: an apply does not fill a folder it did not
    // make.
    EXPECT_FALSE(machine.exists("C/Bootcur/" + savedToday() + "/LOGO.SYS"));
}

// Where the pictures cannot be kept, the one that nothing holds stays; what the set has
// is applied all the same.
TEST_F(ApplyTest, APictureThatCannotBeKeptStays)
{
    machine.writeSet("Shutdown only", {"LOGOW.SYS", "LOGOS.SYS"});
    // A file of the user's where the snapshot is made: it is never touched.
    machine.writeFile("C/Bootcur/~BCSNAP.NEW", "the user's");
    open();
    select("Shutdown only");

    core::SetdefaultButton_Click(view);

    EXPECT_EQ(systemPicture(0), SystemStartUp);
    EXPECT_EQ(systemPicture(1), OrganizerMachine::pictureBytes("Shutdown only/LOGOW.SYS"));
    EXPECT_EQ(machine.readFile("C/Bootcur/~BCSNAP.NEW"), "the user's");
    // The new bootcur.ini shows that the apply still stored the set's name, although one picture
    // could not be replaced.
    EXPECT_EQ(texts(hostEntries()), (std::vector<std::string>{"Shutdown only", "bootcur.ini", "~BCSNAP.NEW"}));
    EXPECT_FALSE(view.entries().contains(savedToday()));
}

// --- The default set's name ------------------------------------------------------------

struct StoredAtApplyCase {
    const char *label;
    const char *before;   // bootcur.ini before the apply; nullptr: none yet
    // The whole file afterwards, compared byte for byte, so a changed order, comment or line end
    // would show.
    const char *after;
};

class StoredAtApply : public ApplyTest, public ::testing::WithParamInterface<StoredAtApplyCase> {};

// A kill right after the apply cannot lose the applied set's name.
TEST_P(StoredAtApply, WritesTheNameAtOnce)
{
    machine.writeSet("Alpha", AllPictures);
    if (GetParam().before)
        writeSettings(GetParam().before);
    open();
    // Appears as SearchLogoPath only where the file is new. In the two other cases it must not
    // appear, since an existing file gets nothing but the set's name.
    core::organizer().BrowseDir = "D:\\Art";
    select("Alpha");

    core::SetdefaultButton_Click(view);

    EXPECT_EQ(text(QString::fromLatin1(machine.readFile("C/Bootcur/bootcur.ini"))), GetParam().after);
}

// The existing file keeps its comment, the order of its keys and the small "d" of its drive. Where
// DefaultLogoSet is missing, it is added after the section's last key.
INSTANTIATE_TEST_SUITE_P(Files, StoredAtApply, ::testing::Values(
    StoredAtApplyCase{"NewFileGetsTheThreeKeysInOrder", nullptr,
                      "[Options]\r\nSearchLogoPath=D:\\Art\r\nStartUpDrive=C\r\nDefaultLogoSet=Alpha\r\n"},
    StoredAtApplyCase{"ExistingFileChangesOnlyTheName",
                      "; mine\r\n[Options]\r\nDefaultLogoSet=Beta\r\nStartUpDrive=d\r\n",
                      "; mine\r\n[Options]\r\nDefaultLogoSet=Alpha\r\nStartUpDrive=d\r\n"},
    StoredAtApplyCase{"ExistingFileWithoutTheKey", "[Options]\r\nStartUpDrive=C\r\n",
                      "[Options]\r\nStartUpDrive=C\r\nDefaultLogoSet=Alpha\r\n"}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(ApplyTest, ARefreshAfterAnApplyKeepsTheAppliedSet)
{
    machine.writeSet("Alpha", AllPictures);
    machine.writeSet("Beta", AllPictures);
    writeSettings("[Options]\r\nDefaultLogoSet=Alpha\r\n");
    open();
    core::LeggiDatiDisco(view);
    ASSERT_EQ(text(view.selectedName()), "Alpha");
    // The file said Alpha; another copy of the program or the user may change it, the
    // run's own name wins.
    view.setListIndex(1);
    core::SetdefaultButton_Click(view);
    // Puts the old name back after the apply wrote Beta, so file and run disagree when the refresh
    // comes.
    writeSettings("[Options]\r\nDefaultLogoSet=Alpha\r\n");

    view.clearList();
    core::LeggiDatiDisco(view);

    EXPECT_EQ(text(view.selectedName()), "Beta");
    EXPECT_EQ(text(view.defaultLogoText()), "Beta");
}

TEST_F(ApplyTest, ChangingTheNameStoresItAndAnUnknownOneEmpty)
{
    writeSettings("[Options]\r\nDefaultLogoSet=Alpha\r\n");
    open();

    core::changeDefaultSetName(view, "Renamed");
    EXPECT_EQ(text(QString::fromLatin1(machine.readFile("C/Bootcur/bootcur.ini"))),
              "[Options]\r\nDefaultLogoSet=Renamed\r\n");
    // "<Don't know>" is a text for the window only. The key stays in the file with an empty value,
    // which a later start finds to match no set, while the label shows the text as given.
    core::changeDefaultSetName(view, "<Don't know>");
    EXPECT_EQ(text(QString::fromLatin1(machine.readFile("C/Bootcur/bootcur.ini"))),
              "[Options]\r\nDefaultLogoSet=\r\n");
    EXPECT_EQ(text(view.defaultLogoText()), "<Don't know>");
}

} // namespace
