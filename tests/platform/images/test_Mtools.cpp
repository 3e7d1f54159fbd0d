// How names reach mtools and how its answers come back: every name taken as it stands,
// never as a pattern, each message read as its errno, and never a question asked.
#include "platform/images/Mtools.h"
#include "tests/support/DiskImages.h"
#include "tests/support/TestMachine.h"

#include <QFile>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <functional>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

TEST(MtoolsPath, EscapesWhatMtoolsReadsAsAPatternAndLeavesANewNameAsItStands)
{
    const struct {
        const char *drivePath;
        bool lastIsName;
        const char *expected;
    } cases[] = {
        {"", false, "::/"},
        {"LOGO.SYS", false, "::/LOGO.SYS"},
        {"Program Files/Long Name.bmp", false, "::/Program Files/Long Name.bmp"},
        {"a[1] b/x[2].txt", false, "::/a\\[1\\] b/x\\[2\\].txt"},
        {"a[1] b/x[2].txt", true, "::/a\\[1\\] b/x[2].txt"},
        {"-D o/--help", false, "::/-D o/--help"},
    };
    for (const auto &each : cases)
        EXPECT_EQ(Mtools::path(each.drivePath, each.lastIsName), each.expected) << each.drivePath;
}

TEST(MtoolsMessages, AreReadAsTheErrnoTheyTellOf)
{
    const struct {
        const char *message;
        int error;
    } cases[] = {
        {"Disk full\n", ENOSPC},
        {"mdel: File \"::/nothere\" not found\n", ENOENT},
        {"::/nodir/x.txt: no match for target\nBad target ::/nodir/x.txt\n", ENOENT},
        {"Directory ::/My Folder non empty\n", ENOTEMPTY},
        {"Can't open /x/win95.img: Permission denied\n", EACCES},
        {"Can't open /x/win95.img: Operation not permitted\n", EPERM},
        {"Can't open /x/win95.img: Read-only file system\n", EROFS},
        {"write: File too large\n", EFBIG},
        {"init :: could not read boot sector\n", EIO},
    };
    for (const auto &each : cases)
        EXPECT_EQ(errnoOfMtoolsMessage(each.message), each.error) << each.message;
}

// With a terminal of its own, the process still gets no question from a tool: a clash
// that mtools would ask about ends the tool with a failure at once.
TEST(MtoolsRun, AsksNoQuestionEvenWithATerminal)
{
    if (!diskimages::toolsPresent())
        GTEST_SKIP() << "mtools and dosfstools are not installed";
    TestMachine machine;
    const QString image = machine.hostPath("floppy.img");
    ASSERT_TRUE(diskimages::makeFloppyFat12(image));
    ASSERT_TRUE(diskimages::putFile(image, 0, "::/A.TXT", "a"));
    ASSERT_TRUE(diskimages::putFile(image, 0, "::/B.TXT", "b"));

    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(::grantpt(terminal), 0);
    ASSERT_EQ(::unlockpt(terminal), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child becomes a terminal's session leader, as a program started from a shell.
        ::setsid();
        const int side = ::open(::ptsname(terminal), O_RDWR);
        if (side < 0 || ::ioctl(side, TIOCSCTTY, 0) != 0)
            ::_exit(2);
        // No -D: mtools would ask what to do with the name that is taken.
        const int error = Mtools(image, 0).run("mren", {"::/A.TXT", "::/B.TXT"});
        ::_exit(error != 0 ? 0 : 1);
    }
    int status = 0;
    pid_t ended = 0;
    for (int wait = 0; wait < 200 && (ended = ::waitpid(child, &status, WNOHANG)) == 0; ++wait)
        ::usleep(50 * 1000);
    if (ended == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    ::close(terminal);
    ASSERT_EQ(ended, child) << "the tool waited for an answer";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(diskimages::fileBytes(image, 0, "::/B.TXT"), "b");
    EXPECT_EQ(diskimages::fileBytes(image, 0, "::/A.TXT"), "a");
}

// Two tools as one sequence, the second needing the first: 0 or the errno of the first
// that failed.
int runThen(const Mtools &tools, const QString &first, const QStringList &firstArguments, const QString &second,
            const QStringList &secondArguments)
{
    QList<ToolResult> results;
    if (const int error = tools.runSequence({{first, firstArguments, 0}, {second, secondArguments, 1}}, &results))
        return error;
    return results.at(0).error != 0 ? results.at(0).error : results.at(1).error;
}

// Two tools in one child: names reach both as they stand, whatever a shell would make
// of them, and the second runs only after the first succeeded.
TEST(MtoolsRun, RunsTwoToolsInOneChildWithNamesAsTheyStand)
{
    if (!diskimages::toolsPresent())
        GTEST_SKIP() << "mtools and dosfstools are not installed";
    TestMachine machine;
    const QString image = machine.hostPath("floppy.img");
    ASSERT_TRUE(diskimages::makeFloppyFat12(image));
    const Mtools tools(image, 0);
    const QString name = "it's $(touch x) `y` $HOME; & {z}";
    EXPECT_EQ(runThen(tools, "mmd", {Mtools::path(name, true)}, "mattrib", {"+h", "+s", Mtools::path(name)}), 0);
    EXPECT_TRUE(diskimages::attributeLine(image, 0, "::/" + name).contains("SH"))
        << diskimages::attributeLine(image, 0, "::/" + name).toStdString();
    // A first that fails stops there, and its message is read.
    EXPECT_NE(runThen(tools, "mmd", {Mtools::path(name, true)}, "mattrib", {"-h", Mtools::path(name)}), 0);
    EXPECT_TRUE(diskimages::attributeLine(image, 0, "::/" + name).contains("SH"));
    EXPECT_EQ(runThen(tools, "mdir", {"::/NONE"}, "mmd", {"::/MADE"}), ENOENT);
    EXPECT_FALSE(diskimages::mtools("mdir", image, 0, {"::/MADE"}).ok);
}

// A sequence in one child: each step runs when the steps it needs succeeded, and each
// comes back with its own errno and its own output, however its names look.
TEST(MtoolsSequence, RunsStepsByWhatTheyNeedAndTellsEachOnesEnd)
{
    if (!diskimages::toolsPresent())
        GTEST_SKIP() << "mtools and dosfstools are not installed";
    TestMachine machine;
    const QString image = machine.hostPath("floppy.img");
    ASSERT_TRUE(diskimages::makeFloppyFat12(image));
    const Mtools tools(image, 0);
    // A name that holds what the sequence marks its steps with, and a shell's words.
    const QString name = QStringLiteral("it's $(touch x) ${1} 1 0");
    QList<ToolResult> results;
    ASSERT_EQ(tools.runSequence({{"mmd", {Mtools::path(name, true)}, 0},
                                 {"mdir", {"::/NONE"}, 1},
                                 {"mmd", {"::/NEVER"}, 2},
                                 {"mdir", {"-a", "::/"}, 1},
                                 {"mrd", {"::/NONE"}, 0}},
                                &results),
              0);
    ASSERT_EQ(results.size(), 5);
    EXPECT_EQ(results.at(0).error, 0);
    EXPECT_EQ(results.at(1).error, ENOENT);
    EXPECT_EQ(results.at(2).error, -1) << "ran after the step it needs failed";
    EXPECT_EQ(results.at(3).error, 0);
    EXPECT_TRUE(results.at(3).output.contains("$(touch x)")) << results.at(3).output.toStdString();
    EXPECT_FALSE(results.at(1).output.contains("$(touch x)"));
    EXPECT_EQ(results.at(4).error, ENOENT);
    EXPECT_FALSE(diskimages::mtools("mdir", image, 0, {"::/NEVER"}).ok);
    EXPECT_FALSE(QFile::exists(machine.hostPath("x")));
}

// The caller killed while a step works: the steps after it still run, though no one
// reads what they tell any more.
TEST(MtoolsSequence, RunsToItsEndWhenTheCallerIsKilled)
{
    if (!diskimages::toolsPresent())
        GTEST_SKIP() << "mtools and dosfstools are not installed";
    TestMachine machine;
    const QString image = machine.hostPath("floppy.img");
    ASSERT_TRUE(diskimages::makeFloppyFat12(image));
    // A step that says it has started, waits until it is let go, and then speaks, to a
    // reader that is gone by then.
    const QByteArray started = QFile::encodeName(machine.hostPath("step-started"));
    const QByteArray letGo = QFile::encodeName(machine.hostPath("step-let-go"));
    ASSERT_EQ(::mkfifo(letGo.constData(), 0600), 0);
    machine.writeFile("tools/bootcur-slow-step", "#!/bin/sh\n: > '" + started + "'\nread line < '" + letGo
                                                      + "'\necho done; echo said >&2; exit 0\n");
    ASSERT_TRUE(QFile::setPermissions(machine.hostPath("tools/bootcur-slow-step"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        qputenv("PATH", machine.hostPath("tools").toLocal8Bit() + ":" + qgetenv("PATH"));
        QList<ToolResult> results;
        Mtools(image, 0).runSequence({{"bootcur-slow-step", {}, 0}, {"mmd", {"::/MADE"}, 1}}, &results);
        ::_exit(0);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(QFile::decodeName(started)); }, 20000));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    QFile step(QFile::decodeName(letGo));
    ASSERT_TRUE(step.open(QIODevice::WriteOnly));
    step.write("go\n");
    step.close();
    bool made = false;
    for (int wait = 0; wait < 100 && !made; ++wait) {
        made = diskimages::mtools("mdir", image, 0, {"::/MADE"}).ok;
        if (!made)
            ::usleep(50 * 1000);
    }
    EXPECT_TRUE(made) << "the sequence ended with its caller";
}

// A tool that failed leaves its own words beside the errno, and one that did not run says
// why, so a message can give the reason the errno alone loses.
TEST(MtoolsRun, KeepsWhatAToolSaidWhenItFailed)
{
    if (!diskimages::toolsPresent())
        GTEST_SKIP() << "mtools and dosfstools are not installed";
    TestMachine machine;
    const QString floppy = machine.hostPath("floppy.img");
    ASSERT_TRUE(diskimages::makeFloppyFat12(floppy));
    machine.writeFile("nothing.img", QByteArray(65536, 'x'));
    const Mtools onFloppy(floppy, 0);
    const Mtools onNothing(machine.hostPath("nothing.img"), 0);
    const struct {
        const char *name;
        std::function<int()> run;
        int error;
        const char *words;
    } cases[] = {
        {"a missing file", [&] { return onFloppy.run("mdel", {"::/NONE.TXT"}); }, ENOENT, "not found"},
        {"no FAT volume", [&] { return onNothing.run("mdir", {"::/"}); }, EIO, "non DOS media"},
        {"no such tool", [&] { return onFloppy.run("bootcur-no-such-tool", {}); }, ENOEXEC, "bootcur-no-such-tool did not start"},
        {"a sequence's step",
         [&] {
             QList<ToolResult> results;
             const int error = onNothing.runSequence({{"mmd", {"::/NEW"}, 0}}, &results);
             return error != 0 ? error : results.at(0).error;
         },
         EIO, "non DOS media"},
    };
    for (const auto &each : cases) {
        onFloppy.forgetSaid();
        onNothing.forgetSaid();
        EXPECT_EQ(each.run(), each.error) << each.name;
        const QString said = onFloppy.said() + onNothing.said();
        EXPECT_TRUE(said.contains(each.words)) << each.name << ": " << said.toStdString();
    }
    // A tool that succeeds says nothing that a failure could be blamed on.
    onFloppy.forgetSaid();
    EXPECT_EQ(onFloppy.run("mdir", {"::/"}), 0);
    EXPECT_EQ(onFloppy.said(), "");
}

} // namespace
