// What `cmake --install` lays out, in a folder of the test's own under the build tree: the
// files a distribution's package takes (the Debian package is built from the same rules),
// launchers and metadata as the desktop's checkers judge them, man pages that agree with
// the programs, and the installed commands run from there as a user runs them.
#include "tests/support/TestMachine.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Runs `cmake --install` once for the whole suite, into a prefix named after the process id, and
// lets every test look at that one tree. Each child process goes through run(), which waits for it
// and hands back its exit code and both output streams; installed text comes in through
// readText(). SetUpTestSuite() keeps the prefix and the result of the install in function statics,
// and SetUp() stops a test before its body if the install failed. The tests then compare the tree
// with fixed tables, with outside validators and with what the installed commands print.
struct Ran {
    int exitCode = -1;
    QString out;
    QString err;
};

// Blocks until the child has ended, for 90 seconds at most before it is killed. A child that
// crashed or was killed yields -1, so it cannot pass for one that exited with 0 or 1.
Ran run(const QString &program, const QStringList &arguments,
        const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(90000))
        process.kill();
    // kill() only asks for the end. Exit status and the rest of the output are settled once the
    // process is gone, hence the second wait; after a normal finish it returns at once.
    process.waitForFinished();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// A file that cannot be opened reads as empty text, so a missing file shows up as a failed
// contains() in the caller.
QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// One installation for the whole program, beside the test machines.
class Installed : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // With process id 4242 this is ".../installed 4242/usr". The id keeps runs at the same
        // time apart, and the blank in the name makes every installed command run from a path with
        // a space.
        prefix() = QStringLiteral(BOOTCUR_TEST_ROOT "/installed %1/usr").arg(QCoreApplication::applicationPid());
        // The parent of the prefix, "installed 4242", is removed along with usr. Leftovers under a
        // reused id would make a file that is no longer installed look present.
        QDir(QFileInfo(prefix()).absolutePath()).removeRecursively();
        installRun() = run(QStringLiteral("cmake"), {QStringLiteral("--install"), QStringLiteral(BOOTCUR_DIST_DIR "/.."),
                                                     QStringLiteral("--prefix"), prefix()});
    }
    static void TearDownTestSuite() { QDir(QFileInfo(prefix()).absolutePath()).removeRecursively(); }

    void SetUp() override
    {
        // A fatal failure in SetUp() keeps the test body from running, so a broken install is
        // reported with cmake's own output and not as a row of missing files.
        ASSERT_EQ(installRun().exitCode, 0) << installRun().out.toStdString() << installRun().err.toStdString();
    }

    // Returned by reference because SetUpTestSuite() assigns through it; path() gives useful
    // results only after that.
    static QString &prefix()
    {
        static QString folder;
        return folder;
    }
    static Ran &installRun()
    {
        static Ran ran;
        return ran;
    }
    static QString path(const QString &relative) { return prefix() + QLatin1Char('/') + relative; }

    // Googletest builds a new fixture for each test, so this machine belongs to one test, while
    // the installation is shared and must be left unchanged.
    TestMachine machine;
};

TEST_F(Installed, EveryFileLiesWhereItsUsersLook)
{
    // The flag is checked both ways: a program without its executable bit fails, and so does a
    // data file or library that has one.
    const struct {
        const char *file;
        bool program;
    } files[] = {
        {"bin/bootcurator", true},
        {"bin/bootcurator-setup", true},
        {"bin/logotool", true},
        // Setup copies from its own folder: the organizer's files and its shortcut library.
        {"lib/bootcurator/setup", true},
        {"lib/bootcurator/bootcur.exe", true},
        {"lib/bootcurator/hostpath", true},
        {"lib/bootcurator/libstkit432.so", false},
        {"lib/bootcurator/bootcur.hlp", false},
        {"lib/bootcurator/bootcur.cnt", false},
        {"lib/bootcurator/file_id.diz", false},
        {"share/applications/bootcurator.desktop", false},
        {"share/applications/bootcurator-setup.desktop", false},
        {"share/applications/bootcurator-logotool.desktop", false},
        {"share/metainfo/io.github.bootcurator.Bootcurator.metainfo.xml", false},
        {"share/man/man1/bootcurator.1", false},
        {"share/man/man1/bootcurator-setup.1", false},
        {"share/man/man1/logotool.1", false},
        {"share/bash-completion/completions/logotool", false},
    };
    for (const auto &f : files) {
        const QFileInfo info(path(QLatin1String(f.file)));
        EXPECT_TRUE(info.isFile()) << f.file;
        EXPECT_EQ(info.isExecutable(), f.program) << f.file;
    }
    // Nothing of the tests, benchmarks or build helpers comes along.
    EXPECT_EQ(QDir(path(QStringLiteral("bin"))).entryList(QDir::Files),
              QStringList({"bootcurator", "bootcurator-setup", "logotool"}));
}

TEST_F(Installed, TheIconHasEverySizeTheMenusAskFor)
{
    for (int size : {16, 32, 48, 64, 256}) {
        // One arg() call fills both places: 48 gives "48x48". An icon that cannot be loaded has
        // size 0x0 and fails the size check.
        const QImage icon(path(QStringLiteral("share/icons/hicolor/%1x%1/apps/bootcurator.png").arg(size)));
        EXPECT_EQ(icon.size(), QSize(size, size)) << size;
        // Drawn, not empty: the monitor's frame is opaque in its top left quarter.
        EXPECT_EQ(qAlpha(icon.pixel(size / 4, size / 4)), 255) << size;
    }
    const QImage small(path(QStringLiteral("share/icons/hicolor/16x16/apps/bootcurator.png")));
    // Images in different pixel formats never compare equal, so both are brought to ARGB32 first.
    // What counts is that the smallest icon has the same pixels as the source picture.
    EXPECT_EQ(small.convertToFormat(QImage::Format_ARGB32),
              QImage(QStringLiteral(BOOTCUR_SOURCE_DIR "/data/bootcur16.png")).convertToFormat(QImage::Format_ARGB32));
}

TEST_F(Installed, LaunchersPassTheCheckerAndStartInstalledCommands)
{
    const struct {
        const char *file;
        const char *name;
        const char *exec;
    } launchers[] = {
        {"bootcurator.desktop", "Bootcurator", "bootcurator"},
        {"bootcurator-setup.desktop", "Bootcurator Setup", "bootcurator-setup"},
        {"bootcurator-logotool.desktop", "Boot logo viewer", "logotool view %F"},
    };
    for (const auto &launcher : launchers) {
        const QString file = path(QStringLiteral("share/applications/") + QLatin1String(launcher.file));
        const Ran checked = run(QStringLiteral("desktop-file-validate"), {file});
        EXPECT_EQ(checked.exitCode, 0) << launcher.file << checked.out.toStdString() << checked.err.toStdString();
        EXPECT_TRUE(checked.out.isEmpty()) << checked.out.toStdString();
        const QString text = readText(file);
        EXPECT_TRUE(text.contains(QStringLiteral("\nName=") + QLatin1String(launcher.name) + QLatin1Char('\n')))
            << launcher.file;
        EXPECT_TRUE(text.contains(QStringLiteral("\nExec=") + QLatin1String(launcher.exec) + QLatin1Char('\n')))
            << launcher.file;
        EXPECT_TRUE(text.contains(QStringLiteral("\nIcon=bootcurator\n"))) << launcher.file;
        const QString command = QString::fromLatin1(launcher.exec).section(QLatin1Char(' '), 0, 0);
        EXPECT_TRUE(QFileInfo(path(QStringLiteral("bin/") + command)).isExecutable()) << launcher.file;
    }
    // The organizer's menu entry offers its two other ways: random mode and the chooser.
    const QString organizer = readText(path(QStringLiteral("share/applications/bootcurator.desktop")));
    EXPECT_TRUE(organizer.contains(QStringLiteral("\nActions=random;choose;\n"))) << organizer.toStdString();
    EXPECT_TRUE(organizer.contains(QStringLiteral("\n[Desktop Action choose]\nName=Choose machine\nExec=bootcurator --choose\n")))
        << organizer.toStdString();
    // A file manager offers the viewer for bitmaps.
    EXPECT_TRUE(readText(path(QStringLiteral("share/applications/bootcurator-logotool.desktop")))
                    .contains(QStringLiteral("MimeType=image/bmp;")));
}

TEST_F(Installed, TheMetadataIsValidAndNamesWhatIsInstalled)
{
    const QString file = path(QStringLiteral("share/metainfo/io.github.bootcurator.Bootcurator.metainfo.xml"));
    // With --no-net the validator does not try to reach the links in the file, so the result does
    // not hang on a network.
    const Ran checked = run(QStringLiteral("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"), file});
    EXPECT_EQ(checked.exitCode, 0) << checked.out.toStdString() << checked.err.toStdString();
    const QString text = readText(file);
    const QRegularExpression launchable(QStringLiteral("<launchable type=\"desktop-id\">([^<]+)</launchable>"));
    const QRegularExpressionMatch desktop = launchable.match(text);
    // Has to stop the test: without a match captured(1) is empty, and the path below would name
    // the applications folder itself, which exists.
    ASSERT_TRUE(desktop.hasMatch());
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("share/applications/") + desktop.captured(1))));
    const QRegularExpression binary(QStringLiteral("<binary>([^<]+)</binary>"));
    int binaries = 0;
    for (const QRegularExpressionMatch &match : binary.globalMatch(text)) {
        ++binaries;
        EXPECT_TRUE(QFileInfo(path(QStringLiteral("bin/") + match.captured(1))).isExecutable())
            << match.captured(1).toStdString();
    }
    // The loop checks nothing when no binary element matches, so the count makes sure that it ran
    // for all three commands.
    EXPECT_EQ(binaries, 3);
}

// The words of a help text or man page that name options ("--fit") and commands.
QSet<QString> matches(const QString &text, const QString &pattern)
{
    // A set drops order and repeats, so two texts agree when they name the same words. The pattern
    // needs one capturing group, and its ^ matches at the start of every line.
    QSet<QString> found;
    for (const QRegularExpressionMatch &match :
         QRegularExpression(pattern, QRegularExpression::MultilineOption).globalMatch(text))
        found.insert(match.captured(1));
    return found;
}

TEST_F(Installed, ManPagesAreMadeAndAgreeWithTheHelp)
{
    const QString bootcurator = readText(path(QStringLiteral("share/man/man1/bootcurator.1")));
    const QString logotool = readText(path(QStringLiteral("share/man/man1/logotool.1")));
    for (const QString &page : {bootcurator, logotool}) {
        EXPECT_TRUE(page.contains(QStringLiteral("\n.TH "))) << page.left(200).toStdString();
        for (const char *section : {"NAME", "SYNOPSIS", "DESCRIPTION", "EXIT STATUS", "SEE ALSO"})
            EXPECT_TRUE(page.contains(QStringLiteral("\n.SH ") + QLatin1String(section) + QLatin1Char('\n'))) << section;
    }
    EXPECT_EQ(readText(path(QStringLiteral("share/man/man1/bootcurator-setup.1"))),
              QStringLiteral(".so man1/bootcurator.1\n"));
    EXPECT_TRUE(bootcurator.contains(QStringLiteral("\\fB/random\\fR")));

    const Ran help = run(path(QStringLiteral("bin/logotool")), {QStringLiteral("--help")});
    ASSERT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: logotool "))) << help.out.toStdString();
    EXPECT_TRUE(help.err.isEmpty());
    const QString options = logotool.section(QStringLiteral("\n.SH OPTIONS\n"), 1).section(QStringLiteral("\n.SH "), 0, 0);
    const QString commands = logotool.section(QStringLiteral("\n.SH COMMANDS\n"), 1).section(QStringLiteral("\n.SH "), 0, 0);
    EXPECT_EQ(matches(help.out, QStringLiteral("^ +(--[a-z-]+)")), matches(options, QStringLiteral("^\\\\fB(--[a-z-]+)")));
    const QString helpCommands = help.out.section(QStringLiteral("\nCommands:\n"), 1).section(QStringLiteral("\n\n"), 0, 0);
    EXPECT_EQ(matches(helpCommands, QStringLiteral("^  ([a-z]+) ")), matches(commands, QStringLiteral("^\\\\fB([a-z]+)\\\\fR")));
    EXPECT_EQ(matches(help.out, QStringLiteral("^ +(--[a-z-]+)")).size(), 8);
}

TEST_F(Installed, OneVersionEverywhere)
{
    const Ran version = run(path(QStringLiteral("bin/logotool")), {QStringLiteral("--version")});
    ASSERT_EQ(version.exitCode, 0);
    const QString changelog = readText(QStringLiteral(BOOTCUR_SOURCE_DIR "/debian/changelog"));
    // The text between the first pair of parentheses is the version of the newest entry: "name
    // (1.2) unstable" gives "1.2". A changelog that cannot be read gives an empty string, which
    // the next check stops.
    const QString packaged = changelog.section(QLatin1Char('('), 1).section(QLatin1Char(')'), 0, 0);
    ASSERT_FALSE(packaged.isEmpty());
    EXPECT_EQ(version.out.section(QLatin1Char('\n'), 0, 0), QStringLiteral("logotool (Bootcurator) ") + packaged);
    EXPECT_TRUE(version.out.contains(QStringLiteral("\nLicense GPLv3+")));
    EXPECT_TRUE(readText(path(QStringLiteral("share/metainfo/io.github.bootcurator.Bootcurator.metainfo.xml")))
                    .contains(QStringLiteral("<release version=\"") + packaged + QLatin1Char('"')));
}

TEST_F(Installed, BootcuratorPutsTheOrganizerIntoANewMachineAndRandomModeRunsWithoutADisplay)
{
    const QString fresh = machine.folder() + QStringLiteral("/fresh machine");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("BOOTCUR_MACHINE"), fresh);

    // A run without a login session (ssh, cron) has no runtime folder: it gets one of its
    // own, private, and Qt has nothing to say about it.
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    const QString temporary = machine.folder() + QStringLiteral("/temporary");
    ASSERT_TRUE(QDir().mkpath(temporary));
    environment.insert(QStringLiteral("TMPDIR"), temporary);

    const Ran random = run(path(QStringLiteral("bin/bootcurator")), {QStringLiteral("/random")}, environment);
    ASSERT_EQ(random.exitCode, 0) << random.err.toStdString();
    EXPECT_EQ(random.err, QString());
    const QStringList runtimes = QDir(temporary).entryList({QStringLiteral("runtime-*")}, QDir::Dirs | QDir::Hidden);
    ASSERT_EQ(runtimes.size(), 1) << runtimes.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(QFileInfo(temporary + QLatin1Char('/') + runtimes.front()).permissions(),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    for (const char *file : {"bootcur.exe", "bootcur.hlp", "bootcur.cnt", "file_id.diz", "bootcur.ini"})
        EXPECT_TRUE(QFile::exists(fresh + QStringLiteral("/C/Bootcur/") + QLatin1String(file))) << file;
    EXPECT_TRUE(QFileInfo(fresh + QStringLiteral("/C/Bootcur/Win95 default")).isDir());

    // Without /random the organizer needs a screen, and says so.
    // It speaks as the command the user typed, and advises nothing the package lacks.
    const Ran windowed = run(path(QStringLiteral("bin/bootcurator")), {}, environment);
    EXPECT_EQ(windowed.exitCode, 1);
    EXPECT_TRUE(windowed.err.contains(QStringLiteral("no display"))) << windowed.err.toStdString();
    EXPECT_TRUE(windowed.err.contains(QStringLiteral("bootcurator /random needs none"))) << windowed.err.toStdString();
    EXPECT_FALSE(windowed.err.contains(QStringLiteral("xvfb-run"))) << windowed.err.toStdString();
    // A display that does not answer is found out by the organizer itself, which names
    // the command too.
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":4999"));
    const Ran silent = run(path(QStringLiteral("bin/bootcurator")), {}, environment);
    EXPECT_EQ(silent.exitCode, 1);
    EXPECT_TRUE(silent.err.contains(QStringLiteral("bootcurator /random needs no display"))) << silent.err.toStdString();
    environment.remove(QStringLiteral("DISPLAY"));

    // The installed logotool reads the machine's pictures.
    const Ran checked = run(path(QStringLiteral("bin/logotool")), {QStringLiteral("check"), QStringLiteral("C:\\LOGO.SYS")},
                            environment);
    EXPECT_EQ(checked.exitCode, 0) << checked.out.toStdString() << checked.err.toStdString();
}

// --help and --version answer in the terminal and start nothing, with or without a
// display; what goes wrong at the start is said in the command's own name.
TEST_F(Installed, TheCommandsAnswerAsThemselves)
{
    const QString untouched = machine.folder() + QStringLiteral("/never made");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("BOOTCUR_MACHINE"), untouched);
    for (const bool display : {false, true}) {
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(name));
        if (display)
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (const char *command : {"bootcurator", "bootcurator-setup"}) {
            SCOPED_TRACE(std::string(command) + (display ? " with a display" : " without one"));
            const QString program = path(QStringLiteral("bin/") + QLatin1String(command));
            const Ran help = run(program, {QStringLiteral("--help")}, environment);
            EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
            EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: ") + QLatin1String(command))) << help.out.toStdString();
            const Ran version = run(program, {QStringLiteral("--version")}, environment);
            EXPECT_EQ(version.exitCode, 0) << version.err.toStdString();
            EXPECT_TRUE(version.out.startsWith(QLatin1String(command) + QStringLiteral(" (Bootcurator) 3.0\n")))
                << version.out.toStdString();
        }
    }
    EXPECT_FALSE(QFileInfo::exists(untouched));

    // A machine folder that is there but holds no drive.
    ASSERT_TRUE(QDir().mkpath(untouched));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const Ran empty = run(path(QStringLiteral("bin/bootcurator")), {QStringLiteral("/random")}, environment);
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_TRUE(empty.err.startsWith(QStringLiteral("bootcurator: "))) << empty.err.toStdString();
    EXPECT_FALSE(empty.err.contains(QStringLiteral("hostpath"))) << empty.err.toStdString();
}

} // namespace
