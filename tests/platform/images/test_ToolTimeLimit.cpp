// A tool on an image that never ends is ended at its time limit, whether the program
// that started it waits for it or was killed meanwhile, and what it held goes with it.
#include "platform/images/ImageFaults.h"
#include "platform/images/Mtools.h"
#include "platform/images/ToolTimeLimit.h"
#include "tests/support/TestMachine.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

// Whether a process has ended (gone, or a zombie nobody reaped yet).
bool ended(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) == "Z";
}

bool waitUntil(const std::function<bool()> &condition, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

// Tools that never end once they have written their process id where their third
// argument says (mtools' "-i image" come first), found on the search path as mtools'
// own tools are.
class ToolTimeLimit : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One spins, one waits without using any time.
        machine.writeFile(QStringLiteral("bin/bcspin"), "#!/bin/sh\necho $$ > \"$3\"\nwhile :; do :; done\n");
        machine.writeFile(QStringLiteral("bin/bcwait"), "#!/bin/sh\necho $$ > \"$3\"\nexec sleep 1000\n");
        for (const char *tool : {"bin/bcspin", "bin/bcwait"})
            ASSERT_TRUE(QFile::setPermissions(machine.hostPath(QLatin1String(tool)),
                                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        machine.writeFile(QStringLiteral("win95.img"), QByteArray(4096, '\0'));
        savedPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(machine.hostPath(QStringLiteral("bin"))) + ':' + savedPath);
        setToolTimeLimitMs(1000);
        forgetImageFaults();
    }
    void TearDown() override
    {
        qputenv("PATH", savedPath);
        setToolTimeLimitMs(60 * 1000);
        forgetImageFaults();
        // Nothing the test started spins on after it, whatever it found.
        if (const pid_t spinning = spinner(); spinning > 0 && !ended(spinning))
            ::kill(spinning, SIGKILL);
    }
    QString image() const { return machine.hostPath(QStringLiteral("win95.img")); }
    QString pidFile() const { return machine.hostPath(QStringLiteral("spinner.pid")); }
    pid_t spinner() const { return pid_t(machine.readFile(QStringLiteral("spinner.pid")).trimmed().toInt()); }

    TestMachine machine;
    QByteArray savedPath;
};

TEST_F(ToolTimeLimit, AToolThatNeverEndsIsEndedAtItsLimitAndTold)
{
    const Mtools tools(image(), 0);
    QElapsedTimer took;
    took.start();
    EXPECT_EQ(tools.run(QStringLiteral("bcspin"), {pidFile()}), ETIMEDOUT);
    EXPECT_LT(took.elapsed(), 10000);
    ASSERT_GT(spinner(), 0);
    EXPECT_TRUE(waitUntil([&] { return ended(spinner()); }, 5000));
    const QStringList told = untoldImageFaults();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().contains(image())) << told.first().toStdString();
    EXPECT_TRUE(told.first().contains(QLatin1String("did not end"))) << told.first().toStdString();
    // The image whose write was cut short is written no more in this run.
    EXPECT_TRUE(imageFaulted(image()));
}

// The program killed while its tool spins: the tool still ends at its limit, as one
// spinning on a broken FAT would otherwise keep the image, its helpers and our lock.
TEST_F(ToolTimeLimit, AToolOutlivesAKilledProgramOnlyUntilItsLimit)
{
    const struct {
        const char *tool;
        bool sequence;
    } cases[] = {{"bcspin", false}, {"bcwait", false}, {"bcspin", true}, {"bcwait", true}};
    for (const auto &each : cases) {
        SCOPED_TRACE(std::string(each.tool) + (each.sequence ? " in a sequence that finishes after a kill" : " alone"));
        const QString tool = QLatin1String(each.tool);
        QFile::remove(pidFile());
        const pid_t program = ::fork();
        ASSERT_GE(program, 0);
        if (program == 0) {
            const Mtools tools(image(), 0);
            if (each.sequence) {
                QList<ToolResult> results;
                tools.runSequence({{tool, {pidFile()}, 0}}, &results);
            } else {
                tools.run(tool, {pidFile()});
            }
            ::_exit(0);
        }
        ASSERT_TRUE(waitUntil([&] { return spinner() > 0; }, 10000));
        ::kill(program, SIGKILL);
        ::waitpid(program, nullptr, 0);
        EXPECT_TRUE(waitUntil([&] { return ended(spinner()); }, 8000)) << "the tool spins on without its program";
        if (!ended(spinner()))
            ::kill(spinner(), SIGKILL);
    }
}

} // namespace
