// Windows as installed has no LOGO.SYS: its start-up logo is built into IO.SYS. An apply
// of a set that lacks a picture removes the system's once the library keeps its bytes,
// so the first start's snapshot gives that logo back; on a folder drive C and on FAT16
// and FAT32 images, in-process and as a process killed at any moment.
#include "common/ProcessEnd.h"
#include "core/Library.h"
#include "core/LoadSequence.h"
#include "core/Organizer.h"
#include "core/Start.h"
#include "platform/machine/Machine.h"
#include "tests/support/FakeMainView.h"
#include "tests/support/ImageMachine.h"
#include "tests/support/KillRounds.h"
#include "tests/support/MsdosSys.h"
#include "tests/support/ProcessKill.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QStringList Pictures{"LOGO.SYS", "LOGOW.SYS", "LOGOS.SYS"};

enum class Kind { Folder, Fat16, Fat32 };

std::string nameOf(Kind kind)
{
    return kind == Kind::Folder ? "Folder" : kind == Kind::Fat16 ? "Fat16" : "Fat32";
}

// Drive C (a host folder or an image) holding MSDOS.SYS and the system's pictures, drive
// D a host folder with the program folder D:\Bootcur.
class BuiltInLogo : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override
    {
        const Kind kind = GetParam();
        machine = std::make_unique<ImageMachine>(kind == Kind::Fat32 ? ImageMachine::Fat::Fat32
                                                                     : ImageMachine::Fat::Fat16);
        if (!machine->made())
            GTEST_SKIP() << "mtools and dosfstools are not installed";
        if (kind == Kind::Folder) {
            machine->makeFolder("C/WINDOWS");
            machine->writeFile("machine.ini", "[Drives]\r\nC=C\r\nD=D\r\n");
        }
        putSystem("MSDOS.SYS", msdosSys("Logo=1\r\n"));
        common::setProcessEndHandler([this](int code) { endCodes.push_back(code); });
    }
    void TearDown() override
    {
        common::setProcessEndHandler(nullptr);
        if (machine && machine->made() && GetParam() != Kind::Folder) {
            EXPECT_EQ(machine->fsck(), "");
        }
    }

    bool onImage() const { return GetParam() != Kind::Folder; }
    static QString folderOf(const QString &file)
    {
        return file == "LOGOW.SYS" || file == "LOGOS.SYS" ? "WINDOWS/" : "";
    }
    void putSystem(const QString &file, const QByteArray &bytes)
    {
        if (onImage())
            machine->put("::/" + folderOf(file) + file, bytes);
        else
            machine->writeFile("C/" + folderOf(file) + file, bytes);
    }
    // A system picture's bytes; empty when it is missing.
    QByteArray system(const QString &file) const
    {
        if (onImage())
            return machine->bytes("::/" + folderOf(file) + file);
        return machine->exists("C/" + folderOf(file) + file) ? machine->readFile("C/" + folderOf(file) + file)
                                                             : QByteArray();
    }
    void writeSet(const QString &set, const QStringList &files)
    {
        for (const QString &file : files)
            machine->writeFile("D/Bootcur/" + set + "/" + file, pictureOf(set, file));
    }
    static QByteArray pictureOf(const QString &set, const QString &file) { return (set + " " + file).toUtf8(); }
    // What a Windows as installed has: the shutting-down pictures, no LOGO.SYS.
    void installWindows()
    {
        putSystem("LOGOW.SYS", "system LOGOW.SYS");
        putSystem("LOGOS.SYS", "system LOGOS.SYS");
    }
    void start()
    {
        ASSERT_TRUE(machine->open()) << platform::machineProblem().toStdString();
        core::organizer() = core::Organizer{};
        core::fixProgramLocations(machine->hostPath("D/Bootcur"));
        core::loadSequence(view);
    }
    void apply(const QString &set)
    {
        const int index = int(view.entries().indexOf(set));
        ASSERT_GE(index, 0) << set.toStdString();
        view.setListIndex(index);
        core::SetdefaultButton_Click(view);
    }
    // bootcur.exe /random, killed after delayUs unless it ended before.
    void randomStartKilledAfter(qint64 delayUs)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("TMPDIR", machine->hostPath("tmp"));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(machine->hostPath("D/Bootcur"));
        process.start(machine->hostPath("D/Bootcur/bootcur.exe"), {"/random"});
        ASSERT_TRUE(process.waitForStarted());
        if (!process.waitForFinished(int(delayUs / 1000))) {
            ASSERT_TRUE(processkill::killAndWaitForItsPrograms(pid_t(process.processId())));
            process.waitForFinished();
        }
    }
    void installProgram()
    {
        ASSERT_TRUE(QFile::copy(QStringLiteral(BOOTCUR_DIST_DIR "/bootcur.exe"), machine->hostPath("D/Bootcur/bootcur.exe")));
        machine->makeFolder("tmp");
    }
    QStringList library() const
    {
        return QDir(machine->hostPath("D/Bootcur")).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    std::unique_ptr<ImageMachine> machine;
    FakeMainView view;
    std::vector<int> endCodes;
};

TEST_P(BuiltInLogo, TheFirstSnapshotAppliedAgainGivesBackWindowsOwnLogo)
{
    installWindows();
    writeSet("Alpha", Pictures);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_EQ(view.entries(), QStringList({"Alpha", "Win95 default"}));
    ASSERT_FALSE(machine->exists("D/Bootcur/Win95 default/LOGO.SYS"));

    ASSERT_NO_FATAL_FAILURE(apply("Alpha"));
    for (const QString &file : Pictures)
        EXPECT_EQ(system(file), pictureOf("Alpha", file)) << file.toStdString();

    ASSERT_NO_FATAL_FAILURE(apply("Win95 default"));
    EXPECT_EQ(system("LOGO.SYS"), QByteArray());
    EXPECT_EQ(system("LOGOW.SYS"), "system LOGOW.SYS");
    EXPECT_EQ(system("LOGOS.SYS"), "system LOGOS.SYS");
    // Alpha still holds what went, and no set had to be made to keep it.
    EXPECT_EQ(machine->readFile("D/Bootcur/Alpha/LOGO.SYS"), pictureOf("Alpha", "LOGO.SYS"));
    EXPECT_EQ(library(), QStringList({"Alpha", "Win95 default"}));
    EXPECT_EQ(view.entries(), QStringList({"Alpha", "Win95 default"}));
    EXPECT_TRUE(machine->readFile("D/Bootcur/bootcur.ini").contains("DefaultLogoSet=Win95 default\r\n"));
}

// A LOGO.SYS the user put there by hand, which no set holds, is kept as a set of its own
// before it goes, and the list shows that set.
TEST_P(BuiltInLogo, APictureNoSetHoldsIsSavedBeforeItGoes)
{
    installWindows();
    writeSet("Win95 default", {"LOGOW.SYS", "LOGOS.SYS"});
    machine->writeFile("D/Bootcur/Win95 default/LOGOW.SYS", "system LOGOW.SYS");
    machine->writeFile("D/Bootcur/Win95 default/LOGOS.SYS", "system LOGOS.SYS");
    machine->writeFile("D/Bootcur/bootcur.ini", "[Options]\r\nDefaultLogoSet=Win95 default\r\n");
    putSystem("LOGO.SYS", "the user's own LOGO.SYS");
    ASSERT_NO_FATAL_FAILURE(start());

    ASSERT_NO_FATAL_FAILURE(apply("Win95 default"));

    const QString saved = "Saved " + QDate::currentDate().toString("yyyy-MM-dd");
    EXPECT_EQ(system("LOGO.SYS"), QByteArray());
    EXPECT_EQ(machine->readFile("D/Bootcur/" + saved + "/LOGO.SYS"), "the user's own LOGO.SYS");
    EXPECT_EQ(machine->readFile("D/Bootcur/" + saved + "/LOGOW.SYS"), "system LOGOW.SYS");
    EXPECT_EQ(library(), QStringList({saved, "Win95 default"}));
    EXPECT_EQ(view.entries(), QStringList({saved, "Win95 default"}));
    EXPECT_EQ(view.numLogoText(), " 2 logo sets");
    EXPECT_EQ(view.selectedName(), "Win95 default");

    // Applied, the saved set gives the picture back.
    ASSERT_NO_FATAL_FAILURE(apply(saved));
    EXPECT_EQ(system("LOGO.SYS"), "the user's own LOGO.SYS");
}

// The temporaries of replaces: hidden staging folders inside the image, hidden
// temporaries beside their targets on a folder drive.
QStringList temporariesOf(const ImageMachine &machine, bool onImage)
{
    if (onImage)
        return machine.temporaries();
    QStringList found;
    for (const QString &folder : {QStringLiteral("C"), QStringLiteral("C/WINDOWS")}) {
        for (const QString &name : QDir(machine.hostPath(folder)).entryList(QDir::Files | QDir::Hidden))
            if (name.startsWith(".~bootcur-"))
                found << folder + "/" + name;
    }
    return found;
}

// Random starts alternate between "Win95 default", which lacks LOGO.SYS, and Alpha.
// Killed at any moment, each leaves every picture old or new (LOGO.SYS there or gone),
// Alpha's LOGO.SYS as it was and no set of saved pictures, since Alpha keeps it.
TEST_P(BuiltInLogo, ARandomStartKilledAtAnyMomentLosesNoPicture)
{
    installWindows();
    writeSet("Alpha", Pictures);
    machine->writeFile("D/Bootcur/Win95 default/LOGOW.SYS", "system LOGOW.SYS");
    machine->writeFile("D/Bootcur/Win95 default/LOGOS.SYS", "system LOGOS.SYS");
    ASSERT_NO_FATAL_FAILURE(installProgram());

    killrounds::KillRounds rounds(50000, 12, 40, 3);
    while (rounds.more()) {
        // The default is the set the system holds, so that the draw is the other one.
        const bool alphaIn = !system("LOGO.SYS").isEmpty();
        const QString drawn = alphaIn ? "Win95 default" : "Alpha";
        machine->writeFile("D/Bootcur/bootcur.ini",
                           "[Options]\r\nDefaultLogoSet=" + QByteArray(alphaIn ? "Alpha" : "Win95 default") + "\r\n");
        std::vector<killrounds::WrittenFile> files;
        for (const QString &file : Pictures) {
            const QByteArray wanted = drawn == "Alpha" ? pictureOf("Alpha", file)
                                    : file == "LOGO.SYS" ? QByteArray()
                                                         : "system " + file.toUtf8();
            files.push_back({file, system(file), wanted, {}});
        }
        const QStringList temporariesBefore = temporariesOf(*machine, onImage());

        const qint64 delay = rounds.nextDelayUs();
        ASSERT_NO_FATAL_FAILURE(randomStartKilledAfter(delay));

        for (killrounds::WrittenFile &file : files)
            file.now = system(file.name);
        QString fault;
        const auto where =
            killrounds::whereKilled(files, temporariesOf(*machine, onImage()) != temporariesBefore, &fault);
        ASSERT_TRUE(where) << fault.toStdString() << " after " << delay << " us; " << rounds.summary().toStdString();
        rounds.landed(*where);
        ASSERT_EQ(machine->readFile("D/Bootcur/Alpha/LOGO.SYS"), pictureOf("Alpha", "LOGO.SYS"));
        ASSERT_EQ(library(), QStringList({"Alpha", "Win95 default"})) << rounds.summary().toStdString();
        if (onImage()) {
            ASSERT_EQ(machine->fsck(), "") << rounds.summary().toStdString();
        }
    }
    EXPECT_TRUE(rounds.bothSides()) << rounds.summary().toStdString();
    // Killed starts leave no host file behind.
    EXPECT_EQ(QDir(machine->hostPath("tmp")).entryList({"bootcur*"}, QDir::AllEntries | QDir::Hidden), QStringList());
}

// A random start that has to keep the user's own LOGO.SYS as a set before it goes: killed
// at any moment, the picture is still in the system or in a finished saved set.
TEST_P(BuiltInLogo, ASavingStartKilledAtAnyMomentLosesNothing)
{
    writeSet("Beta", Pictures);
    machine->writeFile("D/Bootcur/Win95 default/LOGOW.SYS", "system LOGOW.SYS");
    machine->writeFile("D/Bootcur/Win95 default/LOGOS.SYS", "system LOGOS.SYS");
    ASSERT_NO_FATAL_FAILURE(installProgram());
    const QByteArray own = "the user's own LOGO.SYS";

    killrounds::KillRounds rounds(50000, 12, 40, 3);
    while (rounds.more()) {
        installWindows();
        putSystem("LOGO.SYS", own);
        for (const QString &set : library())
            if (set.startsWith("Saved ")) {
                ASSERT_TRUE(QDir(machine->hostPath("D/Bootcur/" + set)).removeRecursively());
            }
        machine->writeFile("D/Bootcur/bootcur.ini", "[Options]\r\nDefaultLogoSet=Beta\r\n");
        std::vector<killrounds::WrittenFile> files;
        for (const QString &file : Pictures)
            files.push_back({file, system(file), file == "LOGO.SYS" ? QByteArray() : system(file), {}});
        const QStringList libraryBefore = library();

        const qint64 delay = rounds.nextDelayUs();
        ASSERT_NO_FATAL_FAILURE(randomStartKilledAfter(delay));

        for (killrounds::WrittenFile &file : files)
            file.now = system(file.name);
        QString fault;
        const QStringList saved = library().filter(QRegularExpression("^Saved "));
        // A snapshot begun, or made, is a kill inside the apply.
        const auto where = killrounds::whereKilled(files, library() != libraryBefore, &fault);
        ASSERT_TRUE(where) << fault.toStdString() << " after " << delay << " us; " << rounds.summary().toStdString();
        rounds.landed(*where);
        if (*where == killrounds::KilledAt::After) {
            ASSERT_EQ(saved.size(), 1) << rounds.summary().toStdString();
            ASSERT_EQ(machine->readFile("D/Bootcur/" + saved.first() + "/LOGO.SYS"), own) << rounds.summary().toStdString();
        }
        if (onImage()) {
            ASSERT_EQ(machine->fsck(), "") << rounds.summary().toStdString();
        }
    }
    EXPECT_TRUE(rounds.bothSides()) << rounds.summary().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Drives, BuiltInLogo, ::testing::Values(Kind::Folder, Kind::Fat16, Kind::Fat32),
                         [](const auto &info) { return nameOf(info.param); });

} // namespace
