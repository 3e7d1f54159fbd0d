// The organizer on a machine whose drive C is a disk image and whose program folder is
// on a host folder drive, as an emulator's user runs it: an apply, the MSDOS.SYS switch
// and a whole "/random" start, each checked inside the image with mtools.
#include "common/ProcessEnd.h"
#include "core/ExitSequence.h"
#include "core/Library.h"
#include "core/LoadSequence.h"
#include "core/Organizer.h"
#include "core/RandomMode.h"
#include "core/RandomSource.h"
#include "core/Start.h"
#include "platform/machine/Machine.h"
#include "platform/images/ImageFaults.h"
#include "tests/support/FakeMainView.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ImageMachine.h"
#include "tests/support/KillRounds.h"
#include "tests/support/MsdosSys.h"
#include "tests/support/ProcessKill.h"
#include "tests/support/ScriptedResponder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

const QStringList pictures{"LOGO.SYS", "LOGOW.SYS", "LOGOS.SYS"};

QString imagePathOf(const QString &picture)
{
    return picture == "LOGO.SYS" ? "::/LOGO.SYS" : "::/WINDOWS/" + picture;
}

class OrganizerOnAnImage : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!machine.made())
            GTEST_SKIP() << "mtools and dosfstools are not installed";
        machine.put("::/MSDOS.SYS", msdosSys("Logo=1\r\n"));
        machine.attrib("::/MSDOS.SYS", {"+r", "+h", "+s"});
        for (const QString &picture : pictures)
            machine.put(imagePathOf(picture), "system " + picture.toUtf8());
        for (const QString &set : QStringList{"Alpha", "Beta"}) {
            for (const QString &picture : pictures)
                machine.writeFile("D/Bootcur/" + set + "/" + picture, pictureOf(set, picture));
        }
        common::setProcessEndHandler([this](int code) { endCodes.push_back(code); });
    }
    void TearDown() override
    {
        common::setProcessEndHandler(nullptr);
        if (machine.made()) {
            EXPECT_EQ(machine.fsck(), "");
        }
    }
    static QByteArray pictureOf(const QString &set, const QString &picture)
    {
        return (set + " " + picture).toUtf8();
    }
    // The set whose pictures the image holds now; "" when it holds no one set's.
    QString setInTheImage() const
    {
        for (const QString &set : QStringList{"Alpha", "Beta"}) {
            bool all = true;
            for (const QString &picture : pictures)
                all = all && machine.bytes(imagePathOf(picture)) == pictureOf(set, picture);
            if (all)
                return set;
        }
        return QString();
    }
    void start()
    {
        ASSERT_TRUE(machine.open()) << platform::machineProblem().toStdString();
        core::organizer() = core::Organizer{};
        core::fixProgramLocations(machine.hostPath("D/Bootcur"));
        ASSERT_EQ(core::organizer().ProgramDir, "D:\\Bootcur\\");
        view.setOnClose([this] { core::exitSequence(view); });
        core::loadSequence(view);
    }

    ImageMachine machine;
    FakeMainView view;
    std::vector<int> endCodes;
};

TEST_F(OrganizerOnAnImage, AppliesASetAndSwitchesTheLogoInsideTheImage)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // The first start inside the image took its pictures into a set of their own.
    EXPECT_EQ(view.entries(), QStringList({"Alpha", "Beta", "Win95 default"}));
    EXPECT_EQ(machine.readFile("D/Bootcur/Win95 default/LOGOW.SYS"), "system LOGOW.SYS");
    view.setListIndex(1);
    core::SetdefaultButton_Click(view);
    EXPECT_EQ(setInTheImage(), "Beta");

    view.setActiveStartValue(0);
    view.closeWindow();
    ASSERT_EQ(endCodes.size(), 1u);
    // Only the Logo line changed, and the file is still hidden and system.
    EXPECT_EQ(machine.bytes("::/MSDOS.SYS"), msdosSys("Logo= 0\r\n"));
    EXPECT_TRUE(machine.attributes("::/MSDOS.SYS").contains("SH")) << machine.attributes("::/MSDOS.SYS").toStdString();
    EXPECT_TRUE(machine.readFile("D/Bootcur/bootcur.ini").contains("DefaultLogoSet=Beta\r\n"));
}

// The drive itself failing under an apply (its image gone, as when a served image's
// helpers die) is said where the apply runs; the set does not become the default and the
// run ends with status 1.
TEST_F(OrganizerOnAnImage, AnApplyWhoseDriveFailsSaysSoAndEndsWithStatusOne)
{
    machine.writeFile("D/Bootcur/bootcur.ini", "[Options]\r\nDefaultLogoSet=Alpha\r\n");
    ASSERT_NO_FATAL_FAILURE(start());
    const QString before = view.defaultLogoText();
    ASSERT_TRUE(QFile::rename(machine.image(), machine.image() + ".away"));
    ScriptedResponder responder;
    responder.expect({"The boot pictures of Beta could not all be written, as their drive failed:\n"
                      "C:\\LOGO.SYS: Disk not ready\nC:\\WINDOWS\\LOGOW.SYS: Disk not ready\n"
                      "C:\\WINDOWS\\LOGOS.SYS: Disk not ready\n\n"
                      "Each picture there is whole, old or new; Beta did not become the default set.",
                      std::nullopt, common::MessageButtons::Ok, common::MessageIcon::Critical});
    view.setListIndex(view.entries().indexOf("Beta"));
    core::SetdefaultButton_Click(view);
    EXPECT_TRUE(responder.verifyAllAsked());
    EXPECT_EQ(view.defaultLogoText(), before);
    view.closeWindow();
    EXPECT_EQ(endCodes, std::vector<int>{1});
    EXPECT_FALSE(machine.readFile("D/Bootcur/bootcur.ini").contains("DefaultLogoSet=Beta"));
    ASSERT_TRUE(QFile::rename(machine.image() + ".away", machine.image()));
    EXPECT_EQ(setInTheImage(), "");
}

TEST_F(OrganizerOnAnImage, RandomModeChangesThePicturesInsideTheImage)
{
    machine.writeFile("D/Bootcur/bootcur.ini", "[Options]\r\nDefaultLogoSet=Alpha\r\n");
    ASSERT_NO_FATAL_FAILURE(start());
    core::RandomSource random(4711);
    core::RandomLogo(view, random);
    EXPECT_EQ(endCodes.size(), 1u);
    EXPECT_EQ(setInTheImage(), "Beta");
    EXPECT_EQ(machine.bytes("::/MSDOS.SYS"), msdosSys("Logo=1\r\n"));
}

// An apply whose writes the host cannot take says so in one box, leaves the image's
// pictures as they were, and the run ends with 1.
TEST_F(OrganizerOnAnImage, AnApplyTheHostCannotWriteIsToldInOneBoxAndTheRunFails)
{
    ASSERT_NO_FATAL_FAILURE(start());
    platform::forgetImageFaults();
    ScriptedResponder responder;
    responder.expect({"The disk image " + machine.image()
                          + " cannot be written: it is 41943040 bytes long, and this session may write files of at "
                            "most 4608000 bytes (ulimit -f 4500). Nothing was written to it. Raise the limit "
                            "(ulimit -f unlimited) and start Bootcurator again.",
                      std::nullopt, common::MessageButtons::Ok, common::MessageIcon::Critical});
    {
        const FileSizeLimit limit(4500 * 1024);
        view.setListIndex(1);
        core::SetdefaultButton_Click(view);
    }
    EXPECT_TRUE(responder.verifyAllAsked()) << responder.failureText().toStdString();
    for (const QString &picture : pictures)
        EXPECT_EQ(machine.bytes(imagePathOf(picture)), "system " + picture.toUtf8());
    view.closeWindow();
    EXPECT_EQ(endCodes, std::vector<int>{1});
    platform::forgetImageFaults();
}

// The installed organizer as a process, started in its folder on drive D.
TEST_F(OrganizerOnAnImage, BootcurRandomAsAProcessAlternatesTheSetsInTheImage)
{
    const QString program = machine.hostPath("D/Bootcur/bootcur.exe");
    ASSERT_TRUE(QFile::copy(QStringLiteral(BOOTCUR_DIST_DIR "/bootcur.exe"), program));
    machine.writeFile("D/Bootcur/bootcur.ini", "[Options]\r\nDefaultLogoSet=Alpha\r\n");
    QStringList applied;
    for (int start = 0; start < 2; ++start) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(machine.hostPath("D/Bootcur"));
        process.start(program, {"/random"});
        ASSERT_TRUE(process.waitForFinished(60000)) << process.readAllStandardError().toStdString();
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        applied.append(setInTheImage());
    }
    EXPECT_EQ(applied, QStringList({"Beta", "Alpha"}));
    EXPECT_EQ(machine.bytes("::/MSDOS.SYS"), msdosSys("Logo=1\r\n"));
    EXPECT_TRUE(machine.attributes("::/MSDOS.SYS").contains("R")) << machine.attributes("::/MSDOS.SYS").toStdString();
}

// A random start whose writes the host cannot take (`ulimit -f` below the image's size,
// the signal as the shell leaves it) says so and ends with 1; the image keeps its pictures.
TEST_F(OrganizerOnAnImage, ARandomStartTheHostCannotWriteSaysSoAndEndsWithOne)
{
    const QString program = machine.hostPath("D/Bootcur/bootcur.exe");
    ASSERT_TRUE(QFile::copy(QStringLiteral(BOOTCUR_DIST_DIR "/bootcur.exe"), program));
    machine.writeFile("D/Bootcur/bootcur.ini", "[Options]\r\nDefaultLogoSet=Alpha\r\n");
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(machine.hostPath("D/Bootcur"));
    process.setChildProcessModifier([] {
        ::signal(SIGXFSZ, SIG_DFL);
        rlimit limit {};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 4500 * 1024;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    process.start(program, {"/random"});
    ASSERT_TRUE(process.waitForFinished(60000));
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1) << errors.toStdString();
    EXPECT_TRUE(errors.contains("ulimit -f 4500")) << errors.toStdString();
    EXPECT_TRUE(errors.contains(machine.image())) << errors.toStdString();
    for (const QString &picture : pictures)
        EXPECT_EQ(machine.bytes(imagePathOf(picture)), "system " + picture.toUtf8());
}

// Killed at any moment, a random start leaves every picture whole, old or new, and a
// volume that fsck finds clean (the tool at work finishes its step). The kills land
// before the apply, inside it and after it.
TEST_F(OrganizerOnAnImage, ARandomStartKilledAtAnyMomentLeavesEveryPictureWhole)
{
    const QString program = machine.hostPath("D/Bootcur/bootcur.exe");
    ASSERT_TRUE(QFile::copy(QStringLiteral(BOOTCUR_DIST_DIR "/bootcur.exe"), program));
    // The host copies a killed program leaves stay in the test's own tree.
    machine.makeFolder("tmp");
    QString defaultSet = "Alpha";
    killrounds::KillRounds rounds(50000, 12, 40, 3);
    while (rounds.more()) {
        // The default is the set the image holds, so that the draw is the other one.
        if (!setInTheImage().isEmpty())
            defaultSet = setInTheImage();
        machine.writeFile("D/Bootcur/bootcur.ini", "[Options]\r\nDefaultLogoSet=" + defaultSet.toUtf8() + "\r\n");
        const QString drawn = defaultSet == "Alpha" ? "Beta" : "Alpha";
        std::vector<killrounds::WrittenFile> files;
        for (const QString &picture : pictures)
            files.push_back({picture, machine.bytes(imagePathOf(picture)), pictureOf(drawn, picture), {}});
        const QStringList temporariesBefore = machine.temporaries();

        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("TMPDIR", machine.hostPath("tmp"));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(machine.hostPath("D/Bootcur"));
        process.start(program, {"/random"});
        ASSERT_TRUE(process.waitForStarted());
        const qint64 delay = rounds.nextDelayUs();
        // The tools it started end on their own; none writes when the image is looked at.
        if (!process.waitForFinished(int(delay / 1000))) {
            ASSERT_TRUE(processkill::killAndWaitForItsPrograms(pid_t(process.processId())));
            process.waitForFinished();
        }

        for (killrounds::WrittenFile &file : files)
            file.now = machine.bytes(imagePathOf(file.name));
        QString fault;
        const auto where = killrounds::whereKilled(files, machine.temporaries() != temporariesBefore, &fault);
        ASSERT_TRUE(where) << fault.toStdString() << " after " << delay << " us; " << rounds.summary().toStdString();
        rounds.landed(*where);
        ASSERT_EQ(machine.fsck(), "") << rounds.summary().toStdString();
    }
    EXPECT_TRUE(rounds.bothSides()) << rounds.summary().toStdString();
}

} // namespace
