// The README's run command, tools/run, as a user meets it on a fresh machine: root or not,
// with a desktop or without one, with the machine.ini they wrote. The build and the package
// manager are stand-ins that record what they were asked; the drive helper and the virtual
// display (xvfb-run, which tools/test installs) are the real ones.
#include "tests/support/TestMachine.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

struct RunCase {
    const char *name;
    bool root;
    const char *display;       // "" for none
    const char *missing;       // the packages the machine lacks, blank-separated
    const char *machineIni;    // "" for none
    const char *driveFolder;   // the folder of the program's drive, relative to the machine folder
    // What should happen:
    const char *installed;     // the packages installed, "" for no apt-get at all
    bool started;
    const char *told;          // a line of the script's own messages, "" for any
    const char *arguments = "/random"; // blank-separated
    bool answers = true;       // whether the display answers when asked
    bool unwritable = false;   // the drive folder cannot be written (not for root)
    const char *notTold = "";  // what must not be said
};

void PrintTo(const RunCase &c, std::ostream *out) { *out << c.name; }

QString text(const char *value) { return QString::fromUtf8(value); }

void writeScript(const QString &path, const QByteArray &body)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write("#!/bin/sh\n" + body);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class RunCommand : public ::testing::TestWithParam<RunCase> {
protected:
    // Beside the machine folder: stand-ins for the tools and a build with its outputs.
    QString fake(const QString &relative) const
    {
        return QDir::cleanPath(machine.folder() + QStringLiteral("/../fake/") + relative);
    }

    void SetUp() override
    {
        writeScript(fake("bin/id"), "echo \"$FAKE_UID\"\n");
        writeScript(fake("bin/dpkg-query"),
                    "for asked; do :; done\n"
                    "for package in $FAKE_MISSING; do\n"
                    "  [ \"$package\" = \"$asked\" ] && exit 1\n"
                    "done\n"
                    "printf 'install ok installed'\n");
        writeScript(fake("bin/apt-get"), "echo \"apt-get $*\" >> \"$FAKE_LOG\"\n");
        // The build folder is made, as a configure makes it.
        writeScript(fake("bin/cmake"), "echo \"cmake $*\" >> \"$FAKE_LOG\"\n"
                                       "while [ $# -gt 1 ]; do\n"
                                       "  [ \"$1\" = -B ] && mkdir -p \"$2\" && : > \"$2/CMakeCache.txt\"\n"
                                       "  shift\n"
                                       "done\n");
        writeScript(fake("bin/ctest"), "mkdir -p Testing && : > Testing/LastTest.log\n");
        // Asked whether the display answers, the X tools talk to it: here, as told.
        writeScript(fake("bin/xdpyinfo"), "[ -n \"$DISPLAY\" ] && [ \"$FAKE_ANSWERS\" = yes ]\n");
        writeScript(fake("build/dist/bootcur.exe"),
                    "{ echo \"display=$DISPLAY\"; echo \"arguments=$*\"; pwd; } > started.txt\n");
        QFile::link(QStringLiteral(BOOTCUR_HOSTPATH), fake("build/hostpath"));
    }

    TestMachine machine;
};

TEST_P(RunCommand, InstallsBuildsAndStartsAsTheUserNeeds)
{
    const RunCase c = GetParam();
    if (*c.driveFolder)
        machine.makeFolder(text(c.driveFolder));
    if (*c.machineIni)
        machine.writeFile(QStringLiteral("machine.ini"), QByteArray(c.machineIni));
    if (c.unwritable) {
        if (::geteuid() == 0)
            GTEST_SKIP() << "root writes into any folder";
        QFile(machine.hostPath(text(c.driveFolder))).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"})
        environment.remove(QLatin1String(name));
    if (*c.display)
        environment.insert(QStringLiteral("DISPLAY"), text(c.display));
    environment.insert(QStringLiteral("PATH"), fake("bin") + QLatin1Char(':') + environment.value("PATH"));
    environment.insert(QStringLiteral("FAKE_UID"), c.root ? QStringLiteral("0") : QStringLiteral("1000"));
    environment.insert(QStringLiteral("FAKE_MISSING"), text(c.missing));
    environment.insert(QStringLiteral("FAKE_LOG"), fake("log"));
    environment.insert(QStringLiteral("FAKE_ANSWERS"), c.answers ? QStringLiteral("yes") : QStringLiteral("no"));
    environment.insert(QStringLiteral("BOOTCUR_BUILD"), fake("build"));
    for (const char *name : {"BOOTCUR_MACHINE", "HOME", "XDG_DATA_HOME"})
        environment.insert(QLatin1String(name), qEnvironmentVariable(name));

    QProcess run;
    run.setProcessEnvironment(environment);
    run.setWorkingDirectory(fake(QString()));
    const QStringList arguments = text(c.arguments).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    run.start(QStringLiteral("bash"), QStringList{QStringLiteral(BOOTCUR_SOURCE_DIR "/tools/run")} + arguments);
    ASSERT_TRUE(run.waitForFinished(60000));
    if (c.unwritable)
        QFile(machine.hostPath(text(c.driveFolder))).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString said = QString::fromUtf8(run.readAllStandardOutput() + run.readAllStandardError());
    const QString log = readAll(fake("log"));
    const QString started = readAll(machine.hostPath(text(c.driveFolder) + QStringLiteral("/Bootcur/started.txt")));

    if (*c.installed) {
        EXPECT_TRUE(log.startsWith(QStringLiteral("apt-get update -qq\napt-get install -y -qq "
                                                  "--no-install-recommends ")
                                   + text(c.installed) + QLatin1Char('\n')))
            << log.toStdString();
    } else {
        EXPECT_FALSE(log.contains(QStringLiteral("apt-get"))) << log.toStdString();
    }
    EXPECT_FALSE(said.contains(QStringLiteral("sudo"))) << said.toStdString();
    if (*c.told) {
        EXPECT_TRUE(said.contains(text(c.told))) << said.toStdString();
    }
    if (*c.notTold) {
        EXPECT_FALSE(said.contains(text(c.notTold))) << said.toStdString();
    }
    EXPECT_FALSE(said.contains(QStringLiteral("xvfb-run"))) << said.toStdString();
    if (!c.started) {
        EXPECT_NE(run.exitCode(), 0);
        EXPECT_TRUE(started.isEmpty()) << started.toStdString();
        return;
    }
    EXPECT_EQ(run.exitCode(), 0) << said.toStdString();
    // logotool is built with the organizer, as the README's lines for it need.
    EXPECT_TRUE(log.contains(QStringLiteral("--target bootcur hostpath logotool"))) << log.toStdString();
    const QStringList lines = started.split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 3) << started.toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("arguments=") + text(c.arguments));
    EXPECT_EQ(QDir(lines[2]).canonicalPath(),
              QDir(machine.hostPath(text(c.driveFolder) + QStringLiteral("/Bootcur"))).canonicalPath());
    const bool virtualDisplay = !(*c.display && c.answers) && text(c.arguments) != QLatin1String("/random");
    if (virtualDisplay) {
        // A display of its own, which the program was given.
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("display=:"))) << lines[0].toStdString();
        EXPECT_NE(lines[0], QStringLiteral("display=") + text(c.display));
        EXPECT_TRUE(said.contains(QStringLiteral("virtual display"))) << said.toStdString();
    } else {
        // Random mode needs none: it runs here, where what it says is read.
        EXPECT_EQ(lines[0], QStringLiteral("display=") + text(c.display));
        EXPECT_FALSE(said.contains(QStringLiteral("virtual display"))) << said.toStdString();
    }
}

// Root running the README's commands in someone else's checkout: the owner's next run can
// still write the build folder, test machines included.
TEST_F(RunCommand, RootGivesTheBuildBackToTheCheckoutsOwner)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root builds in a checkout of someone else's";
    const QString checkout = fake(QStringLiteral("someone's checkout"));
    QDir().mkpath(checkout + QStringLiteral("/tools"));
    for (const char *script : {"run", "test", "packages.sh", "owner.sh"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(BOOTCUR_SOURCE_DIR "/tools/") + QLatin1String(script),
                                checkout + QStringLiteral("/tools/") + QLatin1String(script)));
    const uid_t owner = 65534;
    ASSERT_EQ(::chown(QFile::encodeName(checkout).constData(), owner, owner), 0);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("BOOTCUR_BUILD"));
    environment.insert(QStringLiteral("PATH"), fake("bin") + QLatin1Char(':') + environment.value("PATH"));
    environment.insert(QStringLiteral("FAKE_UID"), QStringLiteral("0"));
    environment.insert(QStringLiteral("FAKE_MISSING"), QString());
    environment.insert(QStringLiteral("FAKE_LOG"), fake("log"));
    environment.insert(QStringLiteral("FAKE_ANSWERS"), QStringLiteral("yes"));
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":7"));
    for (const QStringList &command : {QStringList{QStringLiteral("test")}, QStringList{QStringLiteral("run"), QStringLiteral("setup")}}) {
        QProcess run;
        run.setProcessEnvironment(environment);
        run.start(QStringLiteral("bash"), QStringList{checkout + QStringLiteral("/tools/") + command.first()} + command.mid(1));
        ASSERT_TRUE(run.waitForFinished(60000));
        const QString build = checkout + QStringLiteral("/build");
        ASSERT_TRUE(QFileInfo::exists(build + QStringLiteral("/CMakeCache.txt"))) << run.readAllStandardError().toStdString();
        for (const QString &path : {build, build + QStringLiteral("/CMakeCache.txt")}) {
            EXPECT_EQ(QFileInfo(path).ownerId(), owner) << command.first().toStdString() << ": " << path.toStdString();
        }
    }
    EXPECT_EQ(QFileInfo(checkout + QStringLiteral("/build/Testing/LastTest.log")).ownerId(), owner);
}

INSTANTIATE_TEST_SUITE_P(
    Users, RunCommand,
    ::testing::Values(
        RunCase{"RootOnADesktopInstallsWhatIsMissing", true, ":7", "qt6-base-dev", "", "C",
                "qt6-base-dev", true, "Installing: qt6-base-dev"},
        RunCase{"RootOnAServerAddsTheVirtualDisplayForTheWindow", true, "", "cmake xvfb xauth", "", "C",
                "cmake xvfb xauth", true, "runs on a virtual display", ""},
        RunCase{"RootOnAServerRunsRandomModeWithoutOne", true, "", "cmake xvfb xauth", "", "C",
                "cmake", true, ""},
        RunCase{"ADisplayThatDoesNotAnswerIsNone", false, ":7", "", "", "C", "", true,
                "runs on a virtual display", "", false},
        RunCase{"RandomModeWithADisplayThatDoesNotAnswer", false, ":7", "xvfb xauth", "", "C", "", true,
                "", "/random", false},
        RunCase{"UserOnAServerIsToldTheLinesForRoot", false, "", "cmake xvfb", "", "C", "", false,
                "  apt-get update\n  apt-get install -y --no-install-recommends cmake xvfb\n", ""},
        // Said before anything is built or installed, and only what works.
        RunCase{"SetupWithoutADisplayIsRefusedAtOnce", true, "", "cmake xvfb", "", "C", "", false,
                "No display to show the setup on: run bash tools/run setup in a desktop session", "setup"},
        RunCase{"SetupWithADisplayThatDoesNotAnswer", false, ":7", "", "", "C", "", false,
                "No display to show the setup on", "setup", false},
        // A Z that machine.ini names is an ordinary drive.
        RunCase{"DriveZNamedInMachineIni", false, ":7", "", "[Drives]\nZ=Z\n", "Z", "", true, ""},
        RunCase{"AnEmptyMachineFolderSaysWhatToDo", false, ":7", "", "", "", "", false,
                "is empty: make its sub-folder C for drive C:", "/random", true, false, "(see machine.ini)"},
        RunCase{"AReadOnlyDriveSaysWhatToDo", false, ":7", "", "", "C", "", false,
                "Make the\nmachine folder writable for you", "/random", true, true, "cp:"},
        RunCase{"UserWithEverythingStartsAtOnce", false, ":7", "xvfb xauth", "", "C", "", true, ""},
        // Drive C as the programs read machine.ini: quotes, any letter case.
        RunCase{"DriveCNamedInQuotesAndSmallLetters", false, ":7", "",
                "[drives]\r\nc = \"Win95 C\"\r\n", "Win95 C", "", true, ""},
        RunCase{"DriveCWithACommentAfterItsValueIsNotThere", false, ":7", "",
                "[Drives]\nC=C   ; relative to the machine folder\n", "C", "", false,
                "which is not there"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
