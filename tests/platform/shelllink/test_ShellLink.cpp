// The shortcut library as setup uses it: loaded from the program folder by name.
#include "platform/shelllink/DesktopEntry.h"
#include "platform/shelllink/ShellLink.h"
#include "tests/support/ExecLine.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestMachine.h"
#include "tests/support/TreeSnapshot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace platform::shelllink;

// QString lives in the global namespace, so googletest's argument-dependent lookup finds this
// printer only when it is declared here, outside the anonymous namespace.
void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }
// Joined with a bar: an empty list and a list of one empty string print alike, so look at the
// expected value when a failure shows nothing.
void PrintTo(const QStringList &list, std::ostream *out) { *out << list.join(QLatin1String("|")).toStdString(); }

namespace {

// The plain argument and the form it takes on the Exec line, before the key file's own escapes are
// laid over it.
struct QuotingCase {
    const char *argument;
    const char *quoted;
};

// A percent sign is doubled whether or not quotes are needed: 100% becomes 100%% bare, while "50%
// off" also gains quotes for its blank. Inside quotes a backslash goes before each double quote,
// dollar, backtick and backslash; a single quote calls for quotes but is not escaped itself. The
// empty argument becomes a pair of quotes, or it would vanish from the line.
const QuotingCase QuotingCases[] = {
    {"/random", "/random"},
    {"BOOTCUR_MACHINE=/home/me/machine", "BOOTCUR_MACHINE=/home/me/machine"},
    {"/home/me/Boot cur/bootcur.exe", "\"/home/me/Boot cur/bootcur.exe\""},
    {"100%", "100%%"},
    {"a \"b\" c", "\"a \\\"b\\\" c\""},
    {"back\\slash", "\"back\\\\slash\""},
    {"$HOME", "\"\\$HOME\""},
    {"`id`", "\"\\`id\\`\""},
    {"it's", "\"it's\""},
    {"50% off", "\"50%% off\""},
    {"", "\"\""},
};

class ExecQuoting : public ::testing::TestWithParam<QuotingCase> {};

TEST_P(ExecQuoting, QuotesAsTheDesktopEntryExecKeyRequiresAndReadsBack)
{
    const QuotingCase &c = GetParam();
    const QString argument = QString::fromUtf8(c.argument);
    // This checks the quoting layer alone. The key file's layer comes on top: back\slash has two
    // backslashes after quoting and four after escapedValue, and parseExecValue has to undo both.
    EXPECT_EQ(execArgument(argument), QString::fromUtf8(c.quoted));
    // Through the key file's escapes and back.
    const ExecLine line = parseExecValue(escapedValue(QStringLiteral("env ") + execArgument(argument)));
    EXPECT_TRUE(line.valid);
    // With "env" in front, an empty argument has to come back as a second, empty element; a parser
    // that dropped it would give a list of one.
    EXPECT_EQ(line.arguments, (QStringList{QStringLiteral("env"), argument}));
}

// With no name generator the cases are numbered from 0 in table order, so a failure in case 3 is
// the "100%" row.
INSTANTIATE_TEST_SUITE_P(Arguments, ExecQuoting, ::testing::ValuesIn(QuotingCases));

TEST(DesktopEntry, ValuesAreEscapedAsStrings)
{
    // A real newline in a value would end its line in the file, so newline and tab each become a
    // backslash and a letter, and the backslash itself is doubled.
    EXPECT_EQ(escapedValue(QStringLiteral("a\\b\nc\td")), QStringLiteral("a\\\\b\\nc\\td"));
    // Blanks after the equals sign are not part of a value in a key file; a leading blank survives
    // only as \s.
    EXPECT_EQ(escapedValue(QStringLiteral(" lead")), QStringLiteral("\\slead"));
    Launcher launcher{QStringLiteral("Randomly change logos"),
                      {QStringLiteral("env"), QStringLiteral("/p q/bootcur.exe"), QStringLiteral("/random")},
                      QStringLiteral("/p q"),
                      QStringLiteral("bootcurator")};
    const QByteArray text = desktopEntryText(launcher);
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
    // Each argument is quoted by itself: the path has a blank and gets quotes, its neighbours stay
    // bare.
    EXPECT_EQ(desktopEntryValue(text, QStringLiteral("Exec")), QStringLiteral("env \"/p q/bootcur.exe\" /random"));
    EXPECT_EQ(desktopEntryValue(text, QStringLiteral("Name")), QStringLiteral("Randomly change logos"));
    EXPECT_EQ(desktopEntryValue(text, QStringLiteral("Path")), QStringLiteral("/p q"));
}

// The library loaded as setup loads it, and a machine whose drive C holds a program.
class ShellLinkLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        // RTLD_NOW resolves the library's functions at load, so a missing one fails here with
        // dlerror's text and not in the middle of a test.
        library = dlopen(BOOTCUR_DIST_DIR "/" SHELL_LINK_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        // dlsym looks for exactly this string, so the library must export the function under its
        // plain, unmangled name.
        create = reinterpret_cast<CreateShellLinkFunction>(dlsym(library, "fCreateShellLink"));
        ASSERT_NE(create, nullptr);
        machine.makeDrive('C');
        machine.writeFile(QStringLiteral("machine.ini"), "[Drives]\r\nC=C\r\n");
    }
    // googletest runs this even when an assertion in SetUp failed, so the library may still be
    // null. After dlclose the create pointer must not be called.
    void TearDown() override
    {
        if (library)
            dlclose(library);
    }

    // A program of the host, recording its arguments, working folder and machine.
    void installProgram(const QString &relative)
    {
        // The script writes the working folder, the machine variable and then one argument a line
        // to the file that RECORD names; whoever runs it has to set RECORD.
        machine.writeFile(relative, "#!/bin/sh\n"
                                    "{ printf '%s\\n' \"$PWD\" \"$BOOTCUR_MACHINE\"; for a in \"$@\"; do "
                                    "printf '%s\\n' \"$a\"; done; } > \"$RECORD\"\n");
        // The execute bits let the script be started directly. QFile::copy carries permissions
        // along, so a copy of it can be run too.
        QFile::setPermissions(machine.hostPath(relative),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                  | QFile::ExeGroup);
    }

    // Gives 1 when the launcher was written and 0 when the request was refused or failed.
    int call(const char *folder, const char *name, const char *program, const char *arguments)
    {
        return create(folder, name, program, arguments);
    }

    // Where launchers land when the folder argument is the empty string.
    QString menu() const { return machine.dataFolder() + QStringLiteral("/applications"); }
    QByteArray read(const QString &path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    TestMachine machine;
    void *library = nullptr;
    CreateShellLinkFunction create = nullptr;
};

// desktop-file-validate's complaints about a launcher; "" when it has none.
QString validationOf(const QString &launcher)
{
    // A missing validator yields a message and not an empty string, so the callers' comparisons
    // fail instead of passing unchecked.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (tool.isEmpty())
        return QStringLiteral("desktop-file-validate is not installed (desktop-file-utils)");
    QProcess process;
    process.start(tool, {launcher});
    process.waitForFinished(30000);
    const QString output = QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
    // Any output counts as a complaint, even with exit code 0, so warnings fail the test as errors
    // do.
    return process.exitCode() == 0 && output.trimmed().isEmpty() ? QString() : output;
}

TEST_F(ShellLinkLibrary, MenuEntryStartsTheProgramOnItsMachine)
{
    installProgram(QStringLiteral("C/Bootcur/bootcur.exe"));
    // Given without its extension, the program must still be found as bootcur.exe; the next call
    // spells it out.
    EXPECT_EQ(call("", "Bootcurator 3.0", "C:\\Bootcur\\bootcur", ""), 1);
    EXPECT_EQ(call("", "Randomly change logos", "C:\\Bootcur\\bootcur.exe", "/random"), 1);

    const QString launcher = menu() + QStringLiteral("/Randomly change logos.desktop");
    const QFileInfo file(launcher);
    ASSERT_TRUE(file.isFile());
    EXPECT_TRUE(file.permissions() & QFile::ExeOwner);
    EXPECT_EQ(validationOf(launcher), QString());
    EXPECT_EQ(validationOf(menu() + QStringLiteral("/Bootcurator 3.0.desktop")), QString());

    const QByteArray text = read(launcher);
    const QString program = machine.hostPath(QStringLiteral("C/Bootcur/bootcur.exe"));
    EXPECT_EQ(desktopEntryValue(text, QStringLiteral("Name")), QStringLiteral("Randomly change logos"));
    EXPECT_EQ(desktopEntryValue(text, QStringLiteral("Icon")), QStringLiteral("bootcurator"));
    EXPECT_EQ(desktopEntryValue(text, QStringLiteral("Path")), QFileInfo(program).absolutePath());
    const ExecLine exec = parseExecValue(desktopEntryValue(text, QStringLiteral("Exec")));
    EXPECT_TRUE(exec.valid);
    // env sets BOOTCUR_MACHINE for the program without a shell, so the launcher works in a session
    // that knows nothing of the machine. Both paths are canonical, with symbolic links resolved.
    EXPECT_EQ(exec.arguments, (QStringList{QStringLiteral("env"),
                                           QStringLiteral("BOOTCUR_MACHINE=") + QFileInfo(machine.folder()).canonicalFilePath(),
                                           QFileInfo(program).canonicalFilePath(), QStringLiteral("/random")}));
    // The icon the launchers name, in both sizes.
    for (const char *size : {"16x16", "32x32"}) {
        const QString icon = machine.dataFolder() + QStringLiteral("/icons/hicolor/%1/apps/bootcurator.png").arg(QLatin1String(size));
        EXPECT_TRUE(QFileInfo(icon).isFile()) << size;
        // A PNG file begins with byte 0x89 and the letters PNG. The escape ends before the P
        // because P is no hex digit.
        EXPECT_TRUE(read(icon).startsWith("\x89PNG"));
    }
}

TEST_F(ShellLinkLibrary, DesktopIsWhatXdgUserDirsNamesElseTheHomeDesktop)
{
    installProgram(QStringLiteral("C/Bootcur/bootcur.exe"));
    // Made before this test writes a user-dirs.dirs, so the launcher is expected on the home
    // folder's own Desktop.
    EXPECT_EQ(call("..\\..\\Desktop", "Bootcurator 3.0", "C:\\Bootcur\\bootcur", ""), 1);
    EXPECT_TRUE(QFileInfo::exists(machine.homeFolder() + QStringLiteral("/Desktop/Bootcurator 3.0.desktop")));

    // The configuration folder's path may hold a blank, as a checkout's or a home's may.
    const QString home = machine.homeFolder();
    // The first three rows name a folder, through $HOME or as an absolute path. The last holds a
    // command substitution where a quoted path belongs, and the launcher is expected on the home
    // Desktop again.
    const struct {
        const char *config; // relative to the test's configuration folder
        QByteArray dirs;
        QString desktop;
    } cases[] = {
        {"", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", home + QStringLiteral("/Schreibtisch")},
        {"/with blank", "# comment\nXDG_DESKTOP_DIR=\"$HOME/Mon bureau\"\n", home + QStringLiteral("/Mon bureau")},
        {"/absolute", "XDG_DESKTOP_DIR=\"" + QFile::encodeName(home) + "/Pult\"\n", home + QStringLiteral("/Pult")},
        {"/shell code", "XDG_DESKTOP_DIR=$(touch ran)\n", home + QStringLiteral("/Desktop")},
    };
    for (const auto &c : cases) {
        const QString config = machine.configFolder() + QString::fromUtf8(c.config);
        QDir().mkpath(config);
        // Set before every call, in the process that the library is loaded into, so each call has
        // to read the new folder and not one remembered from the last.
        qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
        QFile dirs(config + QStringLiteral("/user-dirs.dirs"));
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write(c.dirs);
        dirs.close();
        // The last case expects the home Desktop, where the first call already left a launcher;
        // without this removal the check below would pass on that old file.
        QFile::remove(c.desktop + QStringLiteral("/Bootcurator 3.0.desktop"));
        EXPECT_EQ(call("..\\..\\Desktop", "Bootcurator 3.0", "C:\\Bootcur\\bootcur", ""), 1) << c.config;
        EXPECT_TRUE(QFileInfo::exists(c.desktop + QStringLiteral("/Bootcurator 3.0.desktop"))) << c.config;
    }
    // The fixture's own configuration folder goes back in place, since the environment belongs to
    // the whole process.
    qputenv("XDG_CONFIG_HOME", machine.configFolder().toLocal8Bit());
}

// Blanks, quotes, percent signs, dollars and backslashes in the machine's and the program's
// folders: the Exec line, run as a launcher runs it, gives the program exactly its paths.
TEST_F(ShellLinkLibrary, OddPathsReachTheProgramWhole)
{
    // A sibling of the fixture's machine folder. Its name ends in a backslash, so the escape must
    // not swallow the slash that follows in longer paths.
    const QString odd = QFileInfo(machine.folder()).path() + QStringLiteral("/my \"odd\" 100% $machine\\");
    QDir().mkpath(odd + QStringLiteral("/C/Boot cur 'n'"));
    qputenv("BOOTCUR_MACHINE", odd.toLocal8Bit());
    QFile ini(odd + QStringLiteral("/machine.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Drives]\r\nC=C\r\n");
    ini.close();
    const QString program = odd + QStringLiteral("/C/Boot cur 'n'/bootcur.exe");
    machine.writeFile(QStringLiteral("C/probe.exe"), {});
    installProgram(QStringLiteral("C/probe.exe"));
    // installProgram writes only below the fixture's own machine, so the script is made there and
    // copied into the odd folder.
    ASSERT_TRUE(QFile::copy(machine.hostPath(QStringLiteral("C/probe.exe")), program));

    EXPECT_EQ(call("", "Randomly change logos", "C:\\Boot cur 'n'\\bootcur.exe", "/random"), 1);
    const QString launcher = menu() + QStringLiteral("/Randomly change logos.desktop");
    EXPECT_EQ(validationOf(launcher), QString());
    const ExecLine exec = parseExecValue(desktopEntryValue(read(launcher), QStringLiteral("Exec")));
    ASSERT_TRUE(exec.valid);
    // The run below takes the first word as the program, which needs a list that is not empty.
    ASSERT_GE(exec.arguments.size(), 2);

    const QString record = machine.hostPath(QStringLiteral("record"));
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("RECORD"), record);
    // With the variable gone from the environment, the machine that the script records can have
    // come only from the launcher's env words.
    environment.remove(QStringLiteral("BOOTCUR_MACHINE"));
    run.setProcessEnvironment(environment);
    // desktopEntryValue gives the value with its escapes still in it, so the doubled backslash of
    // the folder name is made single by hand. Exec needs no such step because parseExecValue
    // undoes its escapes.
    run.setWorkingDirectory(desktopEntryValue(read(launcher), QStringLiteral("Path")).replace(QStringLiteral("\\\\"), QStringLiteral("\\")));
    // Started without a shell, so nothing but the parsed words decides what the program gets.
    run.start(exec.arguments.first(), exec.arguments.mid(1));
    ASSERT_TRUE(run.waitForFinished(30000));
    // Three lines in the script's order: working folder, machine, argument. A percent, dollar or
    // quote mishandled on the way would change one of the first two.
    EXPECT_EQ(QString::fromUtf8(read(record)).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{QFileInfo(program).canonicalPath(), QFileInfo(odd).canonicalFilePath(),
                           QStringLiteral("/random")}));
}

TEST_F(ShellLinkLibrary, ReplacesAnOldLauncherAndNeverFollowsALink)
{
    installProgram(QStringLiteral("C/Bootcur/bootcur.exe"));
    QDir().mkpath(menu());
    const QString outside = machine.homeFolder() + QStringLiteral("/precious");
    QFile precious(outside);
    ASSERT_TRUE(precious.open(QIODevice::WriteOnly));
    precious.write("keep me");
    precious.close();
    const QString launcher = menu() + QStringLiteral("/Bootcurator 3.0.desktop");
    // The launcher's name is now a link to the user's file, so a plain open and write would go
    // through it and destroy the text.
    ASSERT_TRUE(QFile::link(outside, launcher));

    EXPECT_EQ(call("", "Bootcurator 3.0", "C:\\Bootcur\\bootcur", ""), 1);
    EXPECT_EQ(read(outside), QByteArray("keep me"));
    EXPECT_FALSE(QFileInfo(launcher).isSymLink());
    EXPECT_TRUE(read(launcher).startsWith("[Desktop Entry]\n"));
    // Hidden entries are listed too, so a temporary file with a leading dot would show.
    EXPECT_EQ(QDir(menu()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Bootcurator 3.0.desktop")});
}

// A launcher the user made read-only is theirs: it is refused as every replace refuses a
// read-only file, whoever runs the setup, and stays as it was.
TEST_F(ShellLinkLibrary, LeavesAReadOnlyLauncherAlone)
{
    installProgram(QStringLiteral("C/Bootcur/bootcur.exe"));
    ASSERT_EQ(call("", "Bootcurator 3.0", "C:\\Bootcur\\bootcur", ""), 1);
    const QString launcher = menu() + QStringLiteral("/Bootcurator 3.0.desktop");
    EXPECT_TRUE(QFileInfo(launcher).permissions() & QFileDevice::ExeOwner);
    ASSERT_TRUE(QFile::setPermissions(launcher, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    const QByteArray before = read(launcher);
    // The argument differs from the first call's, so a launcher that was rewritten after all would
    // not match the saved bytes.
    EXPECT_EQ(call("", "Bootcurator 3.0", "C:\\Bootcur\\bootcur", "/random"), 0);
    EXPECT_EQ(read(launcher), before);
}

struct RefusalCase {
    // Becomes the test's name, so each row needs its own text.
    const char *what;
    const char *folder;
    const char *name;
    const char *program;
};

// Each row spoils one thing and leaves the rest valid, so a refusal can be laid to that one thing.
const RefusalCase Refusals[] = {
    {"missing program", "", "Bootcurator 3.0", "C:\\Elsewhere\\bootcur"},
    {"no program", "", "Bootcurator 3.0", ""},
    {"no name", "", "", "C:\\Bootcur\\bootcur"},
    {"a folder out of the menu", "..\\Start Menu", "Bootcurator 3.0", "C:\\Bootcur\\bootcur"},
    {"a drive without a machine drive", "", "Bootcurator 3.0", "Q:\\Bootcur\\bootcur"},
};

// The base fixture is already a googletest Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class ShellLinkRefusals : public ShellLinkLibrary, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ShellLinkRefusals, ReturnNoughtAndWriteNothing)
{
    installProgram(QStringLiteral("C/Bootcur/bootcur.exe"));
    const QString top = QFileInfo(machine.folder()).path();
    // Taken after the program is installed, or its file would count as a difference. The snapshot
    // starts at the machine folder's parent, so a stray file beside the machine shows as well.
    const TreeSnapshot before = TreeSnapshot::of(top);
    const RefusalCase &c = GetParam();
    EXPECT_EQ(call(c.folder, c.name, c.program, ""), 0);
    EXPECT_EQ(TreeSnapshot::of(top).differencesFrom(before), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Cases, ShellLinkRefusals, ::testing::ValuesIn(Refusals),
                         [](const auto &info) {
                             std::string name;
                             // Test names may hold only letters, digits and underscores: "missing
                             // program" becomes missing_program. The cast matters because isalnum
                             // is undefined for negative values.
                             for (const char *c = info.param.what; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST_F(ShellLinkLibrary, AnUnwritableMenuFailsWithNothingLeftBehind)
{
    installProgram(QStringLiteral("C/Bootcur/bootcur.exe"));
    // A file where the menu folder belongs: nothing can be written there, not even by root.
    QDir().mkpath(machine.dataFolder());
    QFile blocker(menu());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(call("", "Bootcurator 3.0", "C:\\Bootcur\\bootcur", ""), 0);
    EXPECT_TRUE(QFileInfo(menu()).isFile());
    // Still empty: the launcher's text was not written into the blocking file either.
    EXPECT_EQ(QFileInfo(menu()).size(), 0);
}

// A disk that fills up while the launcher is written: the old launcher stays whole and no
// temporary file is left beside it.
TEST_F(ShellLinkLibrary, AFullDiskLeavesTheOldLauncherWhole)
{
    installProgram(QStringLiteral("C/Bootcur/bootcur.exe"));
    ASSERT_EQ(call("", "Bootcurator 3.0", "C:\\Bootcur\\bootcur", ""), 1);
    const QString launcher = menu() + QStringLiteral("/Bootcurator 3.0.desktop");
    const QByteArray before = read(launcher);
    // The new launcher has an argument more than this one, so if the old is over 100 bytes the new
    // one cannot fit under the limit below.
    ASSERT_GT(before.size(), 100);
    {
        // Holds for this block only, so the reads and checks after it run without the limit.
        const FileSizeLimit limit(100);
        EXPECT_EQ(call("", "Bootcurator 3.0", "C:\\Bootcur\\bootcur", "/random"), 0);
    }
    EXPECT_EQ(read(launcher), before);
    EXPECT_EQ(QDir(menu()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Bootcurator 3.0.desktop")});
}

// An immutable menu folder (chattr +i) takes nothing, not even from root.
TEST_F(ShellLinkLibrary, AnImmutableMenuFolderTakesNothing)
{
    installProgram(QStringLiteral("C/Bootcur/bootcur.exe"));
    ASSERT_EQ(call("", "Bootcurator 3.0", "C:\\Bootcur\\bootcur", ""), 1);
    const QString launcher = menu() + QStringLiteral("/Bootcurator 3.0.desktop");
    const QByteArray before = read(launcher);
    // Setting the flag needs privileges and a file system that knows it; elsewhere the test is
    // skipped, not failed.
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), menu()}) != 0)
        GTEST_SKIP() << "the file system here takes no immutable flag";
    const int result = call("", "Bootcurator 3.0", "C:\\Bootcur\\bootcur", "/random");
    // The flag is cleared before anything is checked, since an immutable folder could not be
    // removed when the test's files are cleaned up.
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), menu()});
    EXPECT_EQ(result, 0);
    EXPECT_EQ(read(launcher), before);
    EXPECT_EQ(QDir(menu()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Bootcurator 3.0.desktop")});
}

} // namespace
