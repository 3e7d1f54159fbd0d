// hostpath --start-organizer, the step tools/run and the installed bootcurator share: the
// organizer's files of a folder go into \Bootcur of the machine's program drive, and the
// organizer starts there. The organizer is a stand-in script that records how it started.
#include "tests/support/HostFiles.h"
#include "tests/support/TestMachine.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// The script writes its arguments on one line and its working directory on the next, into
// started.txt of the directory it runs in. Where that file turns up therefore shows both that the
// program ran and where. "$*" joins the arguments with spaces, so /random and "two words" come out
// as "arguments=/random two words".
const QByteArray organizer = "#!/bin/sh\n{ echo \"arguments=$*\"; pwd; } > started.txt\n";

struct StartCase {
    const char *name;
    const char *machineIni;                  // "" for none
    // Runs after machine.ini is written and before the helper starts, so it can fill folders that
    // the ini names as drives.
    std::function<void(TestMachine &)> arrange; // what the machine holds before
    bool started;
    // Looked at only when started is false; the cases that start leave it "".
    const char *told;                        // a part of the helper's complaint
    // Spelled as on the host, where case counts. The refused cases give one too: it is where
    // started.txt must not appear.
    const char *programFolder;               // where it started, relative to the machine
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the struct's raw bytes.
void PrintTo(const StartCase &c, std::ostream *out) { *out << c.name; }

QString text(const char *value) { return QString::fromUtf8(value); }

// Each test gets a fresh fixture, and so a machine of its own. The TEST_F tests below use this
// class without a parameter, so its helpers must not call GetParam().
class StartOrganizer : public ::testing::TestWithParam<StartCase> {
protected:
    // The files to install, in a folder beside the machine (a name with a space).
    QString source() const { return QDir::cleanPath(machine.folder() + QStringLiteral("/../new dist")); }

    // Returns void because ASSERT_TRUE needs that. A failed assertion leaves only this helper, and
    // the calling test goes on.
    void writeSource(const QString &name, const QByteArray &bytes, unsigned mode = 0644)
    {
        QDir().mkpath(source());
        QFile file(source() + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        ASSERT_TRUE(hostfiles::setMode(file.fileName(), mode));
    }

    struct Result {
        int exitCode = -1;
        QString said;
    };
    // Runs the helper to its end and collects its exit code and error output. The helper inherits
    // the test's environment. The two arguments after the folder are meant for the organizer; "two
    // words" shows that an argument with a space gets through.
    Result start(const QString &from)
    {
        QProcess helper;
        helper.start(QStringLiteral(BOOTCUR_HOSTPATH),
                     {QStringLiteral("--start-organizer"), from, QStringLiteral("/random"), QStringLiteral("two words")});
        // EXPECT, not ASSERT, since this function returns a value.
        EXPECT_TRUE(helper.waitForFinished(30000));
        return {helper.exitCode(), QString::fromLocal8Bit(helper.readAllStandardError())};
    }

    TestMachine machine;
};

TEST_P(StartOrganizer, InstallsIntoTheProgramDriveAndStartsThere)
{
    const StartCase c = GetParam();
    if (*c.machineIni)
        machine.writeFile(QStringLiteral("machine.ini"), QByteArray(c.machineIni));
    c.arrange(machine);
    writeSource(QStringLiteral("bootcur.exe"), organizer, 0755);
    writeSource(QStringLiteral("bootcur.hlp"), "new help");
    writeSource(QStringLiteral("file_id.diz"), "new description");

    const Result result = start(source());
    const QString folder = text(c.programFolder);
    // Read as soon as the helper has ended, so the script must be done by then. The refused cases
    // expect empty text here.
    const QString started = QString::fromUtf8(machine.readFile(folder + QStringLiteral("/started.txt")));
    if (!c.started) {
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.said.contains(QLatin1String(c.told))) << result.said.toStdString();
        EXPECT_TRUE(started.isEmpty());
        return;
    }
    ASSERT_EQ(result.exitCode, 0) << result.said.toStdString();
    // For FreshDriveGetsTheFolder this is "arguments=/random two words", then the resolved host
    // path of C/Bootcur. canonicalPath() resolves symbolic links, so that both sides name the
    // directory alike.
    EXPECT_EQ(started, QStringLiteral("arguments=/random two words\n")
                           + QDir(machine.hostPath(folder)).canonicalPath() + QLatin1Char('\n'));
    EXPECT_EQ(machine.readFile(folder + QStringLiteral("/bootcur.exe")), organizer);
    // All three execute bits must survive the install: 0755 & 0111 is 0111, while 0644 & 0111
    // would be 0.
    EXPECT_EQ(hostfiles::mode(machine.hostPath(folder + QStringLiteral("/bootcur.exe"))) & 0111, 0111u);
    EXPECT_EQ(machine.readFile(folder + QStringLiteral("/bootcur.hlp")), "new help");
    EXPECT_EQ(machine.readFile(folder + QStringLiteral("/file_id.diz")), "new description");
    // Nothing beside the organizer's files: no temporary stays behind.
    for (const QString &name : hostfiles::allNames(machine.hostPath(folder)))
        EXPECT_TRUE(QStringList({"bootcur.exe", "bootcur.hlp", "bootcur.cnt", "file_id.diz", "started.txt",
                                 "bootcur.ini", "Old set"})
                        .contains(name))
            << name.toStdString();
}

// For a case that needs no preparation. An empty std::function would throw when the test calls
// arrange.
void nothing(TestMachine &) {}

INSTANTIATE_TEST_SUITE_P(
    Machines, StartOrganizer,
    ::testing::Values(
        StartCase{"FreshDriveGetsTheFolder", "", [](TestMachine &m) { m.makeDrive('C'); }, true, "",
                  "C/Bootcur"},
        // An older installation keeps its spelling, its library and its settings.
        StartCase{"OlderInstallationIsUpdated", "",
                  [](TestMachine &m) {
                      // The source says nothing of this upper-case spelling. Were a second folder
                      // C/Bootcur made instead, started.txt would be missing from C/BOOTCUR and
                      // the case would fail.
                      m.writeFile("C/BOOTCUR/bootcur.exe", "old program");
                      m.writeFile("C/BOOTCUR/bootcur.hlp", "old help");
                      // writeSource() supplies no bootcur.cnt, so this old one has no replacement.
                      m.writeFile("C/BOOTCUR/bootcur.cnt", "old contents");
                      m.writeFile("C/BOOTCUR/bootcur.ini", "[Settings]\r\n");
                      m.writeFile("C/BOOTCUR/Old set/LOGO.SYS", "picture");
                  },
                  true, "", "C/BOOTCUR"},
        // The first drive kept in a folder, whatever its letter.
        StartCase{"FirstFolderDrive", "[Drives]\nD=disk d\nE=other\n",
                  [](TestMachine &m) {
                      // Both folders exist, so the expected "disk d/Bootcur" shows that D is taken
                      // before E, with no C in the list.
                      m.makeFolder("disk d");
                      m.makeFolder("other");
                  },
                  true, "", "disk d/Bootcur"},
        StartCase{"NoFolderDrive", "[Drives]\nC=gone\n", nothing, false, "no drive kept in a host folder",
                  "gone/Bootcur"},
        StartCase{"BootcurIsAFile", "", [](TestMachine &m) { m.writeFile("C/Bootcur", "a file"); }, false,
                  "is a file", "C/Bootcur"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(StartOrganizer, ARefusedReplaceLeavesTheOldFilesWhole)
{
    machine.writeFile("C/Bootcur/bootcur.exe", "old program");
    // The read-only mode is what makes the helper refuse to replace the program.
    ASSERT_TRUE(hostfiles::setMode(machine.hostPath("C/Bootcur/bootcur.exe"), 0444));
    writeSource(QStringLiteral("bootcur.exe"), organizer, 0755);
    const Result result = start(source());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.said.contains(QStringLiteral("cannot put bootcur.exe into C:\\Bootcur")))
        << result.said.toStdString();
    EXPECT_EQ(machine.readFile("C/Bootcur/bootcur.exe"), "old program");
    // Nothing went in beside it but the demo machine's own second set.
    QStringList names = hostfiles::allNames(machine.hostPath("C/Bootcur"));
    // With that set removed, the exact comparison also catches a temporary file left behind.
    names.removeAll(QStringLiteral("Moonlit Bay"));
    EXPECT_EQ(names, QStringList({"bootcur.exe"}));
}

// The file size limit (ulimit -f) cuts the copy short: the helper says so instead of being
// killed by the limit's signal, and the old program stays whole.
TEST_F(StartOrganizer, ACopyCutShortLeavesTheOldProgramWhole)
{
    // A machine of its own, not one the demo machine is made in.
    machine.writeFile("machine.ini", "[Drives]\nC=C\n");
    machine.writeFile("C/Bootcur/bootcur.exe", "old program");
    // The padding makes the program more than four times the 64 KiB limit. It follows the script's
    // last newline, so the shell would read it as a comment.
    writeSource(QStringLiteral("bootcur.exe"), organizer + QByteArray(256 * 1024, '#'), 0755);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limit = saved;
    // Only the soft limit is lowered. The hard one stays, so the saved value can be put back
    // without privileges.
    limit.rlim_cur = 64 * 1024;
    // An ignored signal stays ignored across exec. The default action, which ends the process,
    // makes sure the helper has to deal with the signal itself.
    const auto handler = std::signal(SIGXFSZ, SIG_DFL);
    setrlimit(RLIMIT_FSIZE, &limit);
    QProcess helper;
    helper.start(QStringLiteral(BOOTCUR_HOSTPATH), {QStringLiteral("--start-organizer"), source()});
    const bool started = helper.waitForStarted(30000);
    // The child took over the limit when it was started, so the test can lift its own now. This
    // comes before the assertions, whose early return would otherwise leave the limit and the
    // signal's action changed for later tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, handler);
    ASSERT_TRUE(started);
    ASSERT_TRUE(helper.waitForFinished(30000));
    // Death by SIGXFSZ would show as CrashExit.
    EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(helper.exitCode(), 1);
    const QByteArray said = helper.readAllStandardError();
    EXPECT_TRUE(said.contains("cannot put bootcur.exe")) << said.constData();
    // With the host's reason beside the classic kind.
    EXPECT_TRUE(said.contains(QByteArray("Disk full (") + "C:\\Bootcur\\bootcur.exe: " + std::strerror(EFBIG) + ")"))
        << said.constData();
    EXPECT_EQ(machine.readFile("C/Bootcur/bootcur.exe"), "old program");
    EXPECT_EQ(hostfiles::allNames(machine.hostPath("C/Bootcur")), QStringList({"bootcur.exe"}));
}

TEST_F(StartOrganizer, AFolderWithoutTheOrganizerChangesNothing)
{
    // The drive is there, so the refusal can only come from the source folder.
    machine.makeDrive('C');
    writeSource(QStringLiteral("bootcur.hlp"), "help alone");
    const Result result = start(source());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.said.contains(QStringLiteral("holds no organizer"))) << result.said.toStdString();
    EXPECT_FALSE(machine.exists("C/Bootcur"));
}

TEST_F(StartOrganizer, StartedFromItsOwnFolderItRunsAsItIs)
{
    // Source and target are the same folder here, so the script is placed directly and
    // writeSource() is not used.
    machine.writeFile("C/Bootcur/bootcur.exe", organizer);
    ASSERT_TRUE(hostfiles::setMode(machine.hostPath("C/Bootcur/bootcur.exe"), 0755));
    const Result result = start(machine.hostPath("C/Bootcur"));
    ASSERT_EQ(result.exitCode, 0) << result.said.toStdString();
    EXPECT_TRUE(machine.readFile("C/Bootcur/started.txt").startsWith("arguments=/random two words\n"));
}

TEST_F(StartOrganizer, TheDemoMachineIsMadeOnAFirstStart)
{
    const QString fresh = machine.folder() + QStringLiteral("/fresh machine");
    // Must be set before start(), because the helper inherits it. It turns the helper away from
    // the fixture's machine to a folder that does not exist yet.
    qputenv("BOOTCUR_MACHINE", fresh.toLocal8Bit());
    writeSource(QStringLiteral("bootcur.exe"), organizer, 0755);
    const Result result = start(source());
    ASSERT_EQ(result.exitCode, 0) << result.said.toStdString();
    // Checked by full path, since the fixture's machine has a different root.
    EXPECT_TRUE(QFile::exists(fresh + QStringLiteral("/C/MSDOS.SYS")));
    EXPECT_TRUE(QFile::exists(fresh + QStringLiteral("/C/Bootcur/started.txt")));
}

} // namespace
