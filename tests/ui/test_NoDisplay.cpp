// The programs where no display can be reached, none set or one that does not answer:
// random mode does its work without one; the programs with windows say so in one line
// and end with status 1, never with the toolkit's abort.
#include "tests/support/ProgramProcess.h"
#include "tests/support/TestMachine.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// A display number that no server of this computer serves.
QString silentDisplay()
{
    for (int number = 4711;; ++number) {
        if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))
            && !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            return QStringLiteral(":%1").arg(number);
    }
}

struct Ended {
    bool crashed = true;
    int exitCode = -1;
    QString errors;
};

Ended runWithout(const QString &display, const QString &program, const QStringList &arguments,
                 const QString &folder)
{
    QProcessEnvironment environment = programprocess::environment();
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY"})
        environment.remove(QLatin1String(name));
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    Ended ended;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        ended.errors = QStringLiteral("did not end");
        return ended;
    }
    ended.crashed = process.exitStatus() == QProcess::CrashExit;
    ended.exitCode = process.exitCode();
    ended.errors = QString::fromLocal8Bit(process.readAllStandardError());
    return ended;
}

class NoDisplay : public ::testing::TestWithParam<bool> {
protected:
    QString display() const { return GetParam() ? silentDisplay() : QString(); }
    TestMachine machine;
};

TEST_P(NoDisplay, RandomModeAppliesWithoutOne)
{
    const QString folder = machine.hostPath(QStringLiteral("C/Bootcur"));
    ASSERT_TRUE(programprocess::install(folder));
    const Ended ended = runWithout(display(), folder + QStringLiteral("/bootcur.exe"),
                                   {QStringLiteral("/random")}, folder);
    EXPECT_FALSE(ended.crashed) << ended.errors.toStdString();
    EXPECT_EQ(ended.exitCode, 0) << ended.errors.toStdString();
    // The demo's own second set is the one other than the first start's snapshot.
    EXPECT_TRUE(machine.readFile(QStringLiteral("C/Bootcur/bootcur.ini")).contains("DefaultLogoSet=Moonlit Bay"));
    EXPECT_FALSE(ended.errors.contains(QStringLiteral("platform plugin"))) << ended.errors.toStdString();
}

struct Windowed {
    const char *program; // in dist/
    QStringList arguments;
    const char *says;
};

TEST_P(NoDisplay, ProgramsWithWindowsSaySoInOneLine)
{
    const QString dist = QStringLiteral(BOOTCUR_DIST_DIR);
    const QString folder = machine.hostPath(QStringLiteral("C/Bootcur"));
    ASSERT_TRUE(programprocess::install(folder));
    const Windowed cases[] = {
        {"C/Bootcur/bootcur.exe", {}, "Bootcurator: no window can be shown: "},
        {"C/Bootcur/bootcur.exe", {QStringLiteral("/RANDOM")}, "Bootcurator: no window can be shown: "},
        {"setup", {}, "Bootcurator 3.0 Setup: no window can be shown: "},
        {"logotool", {QStringLiteral("view"), QStringLiteral("C:\\LOGO.SYS")}, "logotool: view needs a display"},
    };
    for (const Windowed &c : cases) {
        const QString program = QString::fromUtf8(c.program).startsWith(QLatin1String("C/"))
            ? machine.hostPath(QString::fromUtf8(c.program))
            : dist + QLatin1Char('/') + QString::fromUtf8(c.program);
        const Ended ended = runWithout(display(), program, c.arguments, folder);
        SCOPED_TRACE(c.program);
        EXPECT_FALSE(ended.crashed) << ended.errors.toStdString();
        EXPECT_EQ(ended.exitCode, 1) << ended.errors.toStdString();
        EXPECT_TRUE(ended.errors.startsWith(QString::fromUtf8(c.says))) << ended.errors.toStdString();
        EXPECT_EQ(ended.errors.count(QLatin1Char('\n')), 1) << ended.errors.toStdString();
        // Only what works is advised: a virtual display would show the windows to nobody.
        EXPECT_FALSE(ended.errors.contains(QStringLiteral("xvfb"))) << ended.errors.toStdString();
        if (GetParam()) {
            EXPECT_TRUE(ended.errors.contains(QStringLiteral("does not answer"))) << ended.errors.toStdString();
        }
    }
    // Nothing was made for a program that could not start.
    EXPECT_FALSE(machine.exists(QStringLiteral("machine.ini")));
}

INSTANTIATE_TEST_SUITE_P(Displays, NoDisplay, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "OneThatDoesNotAnswer" : "NoneSet"; });

} // namespace
