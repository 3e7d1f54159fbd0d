#include "platform/demo/DemoMachine.h"
#include "platform/machine/Machine.h"
#include "platform/programs/ProgramStart.h"
#include "tests/support/TestMachine.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include "platform/programs/ProcessSignals.h"
#include <csignal>
#include <gtest/gtest.h>

using namespace platform;

// Readable failures: texts as texts.
void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }

namespace {

// A detached child writes its record when it gets round to it: wait for it, a few seconds
// at most, and give what it wrote; empty when nothing came.
QStringList waitForRecord(const QString &path)
{
    const QDeadlineTimer deadline(5000);
    while (!QFileInfo::exists(path) && !deadline.hasExpired())
        QThread::msleep(10);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

class ProgramStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedPath = qgetenv("PATH");
        savedPaint = qgetenv("BOOTCUR_PAINT");
        qunsetenv("BOOTCUR_PAINT");
        tools = QFileInfo(machine.folder()).path() + QStringLiteral("/tools");
        QDir().mkpath(tools);
        machine.makeDrive('C');
        machine.writeFile("C/PICS/ONE.BMP", "picture");
        machine.writeFile("C/My Pics/a b.bmp", "picture");
        machine.writeFile("C/WINDOWS/WIN.COM", "MZ");
    }

    void TearDown() override
    {
        qputenv("PATH", savedPath);
        if (savedPaint.isNull())
            qunsetenv("BOOTCUR_PAINT");
        else
            qputenv("BOOTCUR_PAINT", savedPaint);
    }

    // A host script that records the name it was started by and its arguments, one a line,
    // in the record file; written whole or not at all. It needs nothing from PATH.
    QByteArray recorder() const
    {
        const QByteArray out = QFile::encodeName(record);
        return "#!/bin/sh\n"
               "{ printf '%s\\n' \"$0\"; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } > '"
            + out + ".part'\n/bin/mv '" + out + ".part' '" + out + "'\n";
    }

    void writeExecutable(const QString &hostPath, const QByteArray &bytes) const
    {
        QDir().mkpath(QFileInfo(hostPath).path());
        QFile file(hostPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }

    // A recorder among the host's programs, outside every drive.
    QString hostRecorder(const QString &name = QStringLiteral("record-args")) const
    {
        const QString path = tools + QLatin1Char('/') + name;
        writeExecutable(path, recorder());
        return path;
    }

    QString host(const QString &relative) const { return QFileInfo(machine.hostPath(relative)).absoluteFilePath(); }

    TestMachine machine;
    QString tools;
    QString record = QFileInfo(machine.folder()).path() + QStringLiteral("/record.txt");
    QByteArray savedPath;
    QByteArray savedPaint;
};

TEST_F(ProgramStart, HostScriptRunsItselfWithPathsOfExistingFilesTranslated)
{
    writeExecutable(machine.hostPath("C/TOOLS/REC.EXE"), recorder());
    ASSERT_TRUE(machine.open());

    const Status status = Shell("C:\\TOOLS\\REC.EXE c:\\pics\\one.bmp C:\\PICS\\MISSING.BMP /random plain");
    ASSERT_TRUE(status.ok()) << status.number();
    EXPECT_EQ(waitForRecord(record), (QStringList{host("C/TOOLS/REC.EXE"), "[" + host("C/PICS/ONE.BMP") + "]",
                                                  "[C:\\PICS\\MISSING.BMP]", "[/random]", "[plain]"}));
}

// A host program file copied onto the drive: cp copies the picture to the record.
// We ignore SIGXFSZ so that a file-size limit is an error; what we start must not inherit
// that and keep writing past its own limit.
TEST_F(ProgramStart, StartedProgramGetsTheDefaultFileSizeSignal)
{
    const QByteArray out = QFile::encodeName(record);
    writeExecutable(machine.hostPath("C/TOOLS/SIGS.EXE"),
                    "#!/bin/sh\nsed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status > '" + out + ".part'\n"
                    "/bin/mv '" + out + ".part' '" + out + "'\n");
    ASSERT_TRUE(machine.open());
    platform::ignoreFileSizeSignal();

    const Status status = Shell("C:\\TOOLS\\SIGS.EXE");
    struct sigaction ours {};
    ::sigaction(SIGXFSZ, nullptr, &ours);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(ours.sa_handler, SIG_IGN);

    ASSERT_TRUE(status.ok());
    const QStringList lines = waitForRecord(record);
    ASSERT_EQ(lines.size(), 1);
    bool read = false;
    const qulonglong ignored = lines.first().toULongLong(&read, 16);
    ASSERT_TRUE(read) << lines.first().toStdString();
    EXPECT_EQ(ignored & (1ull << (SIGXFSZ - 1)), 0u);
}

TEST_F(ProgramStart, HostElfProgramRunsItself)
{
    machine.makeFolder("C/TOOLS");
    ASSERT_TRUE(QFile::copy("/bin/cp", machine.hostPath("C/TOOLS/CP.EXE")));
    ASSERT_TRUE(machine.open());

    // The record is a host path, which may hold blanks: quoted, as any such argument.
    ASSERT_TRUE(Shell("C:\\TOOLS\\CP.EXE C:\\PICS\\ONE.BMP \"" + record + "\"").ok());
    EXPECT_EQ(waitForRecord(record), QStringList{"picture"});
}

TEST_F(ProgramStart, ProgramWithoutExtensionIsTheExeFile)
{
    writeExecutable(machine.hostPath("C/TOOLS/REC.EXE"), recorder());
    ASSERT_TRUE(machine.open());

    ASSERT_TRUE(Shell("C:\\TOOLS\\rec").ok());
    EXPECT_EQ(waitForRecord(record), QStringList{host("C/TOOLS/REC.EXE")});
}

// Blanks separate, double quotes group; no backslash rules, as in Windows 95.
TEST_F(ProgramStart, DoubleQuotesGroupBlanks)
{
    writeExecutable(machine.hostPath("C/My Tools/Rec.exe"), recorder());
    ASSERT_TRUE(machine.open());

    ASSERT_TRUE(Shell("\"C:\\My Tools\\Rec.exe\"   \"C:\\My Pics\\a b.bmp\" \"two  words\"\tta\"b c\"d \"\" end\\\\\"").ok());
    EXPECT_EQ(waitForRecord(record), (QStringList{host("C/My Tools/Rec.exe"), "[" + host("C/My Pics/a b.bmp") + "]",
                                                  "[two  words]", "[tab cd]", "[]", "[end\\\\]"}));
}

TEST_F(ProgramStart, ProgramThatIsNotThereIsFileNotFound)
{
    machine.writeFile("C/APPS/VIEW.EXE", "MZ a Windows program");
    writeExecutable(machine.hostPath("C/APPS/SCRIPT.EXE"), recorder());
    QFile(machine.hostPath("C/APPS/SCRIPT.EXE")).setPermissions(QFileDevice::ReadOwner);
    machine.makeFolder("C/APPS/FOLDER.EXE");
    ASSERT_TRUE(QFile::copy("/bin/cp", machine.hostPath("C/APPS/CP.EXE")));
    QFile(machine.hostPath("C/APPS/CP.EXE")).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_TRUE(machine.open());

    for (const char *commandLine : {"C:\\APPS\\MISSING.EXE C:\\PICS\\ONE.BMP", "C:\\NOWHERE\\REC.EXE", "",
                                    "   ", "C:\\APPS\\FOLDER.EXE", "C:\\APPS\\FOLDER",
                                    // a Windows program nothing stands for
                                    "C:\\APPS\\VIEW.EXE C:\\PICS\\ONE.BMP",
                                    // host programs the host may not execute
                                    "C:\\APPS\\SCRIPT.EXE", "C:\\APPS\\CP.EXE C:\\PICS\\ONE.BMP C:\\PICS\\TWO.BMP"}) {
        EXPECT_EQ(Shell(commandLine).kind, ErrorKind::FileNotFound) << commandLine;
    }
    EXPECT_FALSE(QFileInfo::exists(record));
}

TEST_F(ProgramStart, MachineIniNamesTheHostCommandOfAWindowsProgram)
{
    const QString standIn = hostRecorder();
    machine.writeFile("C/APPS/VIEW.EXE", "MZ a Windows program");
    machine.writeFile("machine.ini", "[Drives]\nC=C\n[Programs]\nView.Exe=" + QFile::encodeName(standIn)
                                         + " --from \"machine ini\"\n");
    ASSERT_TRUE(machine.open());

    ASSERT_TRUE(Shell("c:\\apps\\view C:\\PICS\\ONE.BMP").ok());
    EXPECT_EQ(waitForRecord(record),
              (QStringList{standIn, "[--from]", "[machine ini]", "[" + host("C/PICS/ONE.BMP") + "]"}));
}

// A host program's path with blanks, as a user writes it in machine.ini: quoted or not.
// Unquoted, the shortest run of words that names a program is the program, as Windows
// takes an unquoted program path.
TEST_F(ProgramStart, MachineIniProgramPathMayHoldBlanks)
{
    const QString standIn = hostRecorder(QStringLiteral("my viewer"));
    QDir().mkpath(tools + QStringLiteral("/my"));
    machine.writeFile("C/APPS/VIEW.EXE", "MZ a Windows program");
    const QByteArray path = QFile::encodeName(standIn);
    const QStringList given{"[--from]", "[machine ini]", "[end]"};
    const struct {
        QByteArray line;
        QStringList arguments;
    } cases[] = {
        // (A value in quotes from end to end loses them, as a profile value does: hence "end".)
        {path + " --from \"machine ini\" end", given},
        {"\"" + path + "\" --from \"machine ini\" end", given},
        {path + "   --from \"machine ini\" end", given},
        {path, {}},
    };
    for (const auto &c : cases) {
        QFile::remove(record);
        machine.writeFile("machine.ini", "[Drives]\nC=C\n[Programs]\nView.Exe=" + c.line + "\n");
        ASSERT_TRUE(machine.open());
        ASSERT_TRUE(Shell("c:\\apps\\view C:\\PICS\\ONE.BMP").ok()) << c.line.constData();
        EXPECT_EQ(waitForRecord(record), QStringList{standIn} + c.arguments + QStringList{"[" + host("C/PICS/ONE.BMP") + "]"})
            << c.line.constData();
    }
}

TEST_F(ProgramStart, MachineIniCommandThatIsNotThereIsFileNotFound)
{
    qputenv("BOOTCUR_PAINT", hostRecorder().toLocal8Bit());
    machine.writeFile("C/WINDOWS/PBRUSH.EXE", "MZ Windows Paint");
    machine.writeFile("machine.ini", "[Drives]\nC=C\n[Programs]\npbrush.exe=/no/such/editor\n");
    ASSERT_TRUE(machine.open());

    EXPECT_EQ(Shell("C:\\WINDOWS\\PBRUSH.EXE C:\\PICS\\ONE.BMP").kind, ErrorKind::FileNotFound);
    EXPECT_FALSE(QFileInfo::exists(record));
}

// A real Windows 95 drive's Paint is a Windows program: the host's editor stands for it.
struct PaintCase {
    const char *name;
    bool bareName; // BOOTCUR_PAINT names a program on PATH rather than a path
};

class WindowsPaint : public ProgramStart, public ::testing::WithParamInterface<PaintCase> {};

TEST_P(WindowsPaint, OpensThePictureInTheEditorThatBootcurPaintNames)
{
    const QString editor = hostRecorder("my-paint");
    qputenv("PATH", tools.toLocal8Bit());
    qputenv("BOOTCUR_PAINT", GetParam().bareName ? QByteArray("my-paint") : editor.toLocal8Bit());
    machine.writeFile("C/WINDOWS/PBRUSH.EXE", "MZ Windows Paint");
    ASSERT_TRUE(machine.open());

    ASSERT_TRUE(Shell("C:\\WINDOWS\\pbrush.exe C:\\PICS\\ONE.BMP").ok());
    EXPECT_EQ(waitForRecord(record), (QStringList{editor, "[" + host("C/PICS/ONE.BMP") + "]"}));
}

INSTANTIATE_TEST_SUITE_P(Editors, WindowsPaint,
                         ::testing::Values(PaintCase{"Path", false}, PaintCase{"BareName", true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ProgramStart, WindowsPaintWithNoEditorOnTheHostIsFileNotFound)
{
    qputenv("PATH", tools.toLocal8Bit()); // holds no editor
    qputenv("BOOTCUR_PAINT", "no-such-editor");
    machine.writeFile("C/WINDOWS/PBRUSH.EXE", "MZ Windows Paint");
    ASSERT_TRUE(machine.open());

    EXPECT_EQ(Shell("C:\\WINDOWS\\PBRUSH.EXE C:\\PICS\\ONE.BMP").kind, ErrorKind::FileNotFound);
}

TEST_F(ProgramStart, MachineIniGoesBeforeTheBuiltInEditors)
{
    const QString configured = hostRecorder("configured");
    qputenv("BOOTCUR_PAINT", (tools + QStringLiteral("/not-this-one")).toLocal8Bit());
    writeExecutable(tools + QStringLiteral("/not-this-one"), "#!/bin/sh\ntouch '" + QFile::encodeName(record) + "'\n");
    machine.writeFile("C/WINDOWS/PBRUSH.EXE", "MZ Windows Paint");
    machine.writeFile("machine.ini", "[Drives]\nC=C\n[programs]\nPBRUSH.EXE=" + QFile::encodeName(configured) + "\n");
    ASSERT_TRUE(machine.open());

    ASSERT_TRUE(Shell("C:\\WINDOWS\\PBRUSH.EXE").ok());
    EXPECT_EQ(waitForRecord(record), QStringList{configured});
}

// The demo's own PBRUSH.EXE is a host script: it runs itself and finds the editor.
TEST_F(ProgramStart, DemoMachinesPaintOpensThePicture)
{
    TestMachine demo;
    const QString editor = hostRecorder();
    qputenv("BOOTCUR_PAINT", editor.toLocal8Bit());
    QDir(demo.folder()).removeRecursively();
    ASSERT_TRUE(createDemoMachine(demo.folder()).ok());
    ASSERT_TRUE(demo.open());

    ASSERT_TRUE(Shell("C:\\WINDOWS\\pbrush.exe C:\\LOGO.SYS").ok());
    EXPECT_EQ(waitForRecord(record),
              (QStringList{editor, "[" + QFileInfo(demo.hostPath("C/LOGO.SYS")).absoluteFilePath() + "]"}));
}

} // namespace
