/*
 * Checks three helpers against a TestMachine: the Windows folder, the 8.3 form of a path, and the
 * start of Paint on a picture. The fixture lays out drive C, a test adds what else it needs and
 * calls open(), and the helpers run after that. For Paint, a shell script takes the place of
 * PBRUSH.EXE and leaves its arguments in a file that the test waits for.
 */
#include "common/MessageBox.h"
#include "core/EditWithPaint.h"
#include "core/ShortPath.h"
#include "core/WindowsDir.h"
#include "tests/support/ScriptedResponder.h"
#include "tests/support/TestMachine.h"
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

namespace {

std::string text(const QString &value) { return value.toStdString(); }

class HelperTest : public ::testing::Test {
protected:
    HelperTest()
    {
        machine.makeDrive('C');
        machine.makeFolder("C/WINDOWS");
        machine.makeFolder("C/Bootcur/Long Name Set");
        machine.writeFile("C/Bootcur/Long Name Set/LOGO.SYS", "BM");
    }
    // Stays apart from the constructor: tests add files before it, and ASSERT_TRUE needs a
    // function that returns void.
    void open() { ASSERT_TRUE(machine.open()); }

    TestMachine machine;
};

TEST_F(HelperTest, WindowsDirComesFromMsdosSysWithoutBackslash)
{
    open();
    EXPECT_EQ(text(core::WindowsDir()), "C:\\WINDOWS");

    machine.makeDrive('D');
    machine.writeFile("C/MSDOS.SYS", "[Paths]\r\nWinDir=D:\\WIN95\r\n");
    open();
    EXPECT_EQ(text(core::WindowsDir()), "D:\\WIN95");
}

TEST_F(HelperTest, ShortPathGivesTheEightThreeFormOrNothing)
{
    open();
    // Bootcur has 7 characters and is just upper-cased. Long Name Set loses its blanks, keeps the
    // first six letters, LONGNA, and gets ~1.
    EXPECT_EQ(text(core::ShortPath("C:\\Bootcur\\Long Name Set\\LOGO.SYS")), "C:\\BOOTCUR\\LONGNA~1\\LOGO.SYS");
    EXPECT_EQ(text(core::ShortPath("c:\\bootcur\\long name set\\logo.sys")), "C:\\BOOTCUR\\LONGNA~1\\LOGO.SYS");
    EXPECT_EQ(text(core::ShortPath("C:\\Bootcur\\Long Name Set\\MISSING.SYS")), "");
    EXPECT_EQ(text(core::ShortPath("")), "");
}

// The stated size is 250: a short form of 249 characters fits, one of 250 would be cut.
TEST_F(HelperTest, ShortPathTooLongForItsRoomGivesNothing)
{
    // Every name here is upper-case 8.3 already, so the short form is as long as the path given.
    // "C:" and 25 levels of 9 characters make 227; \ABCDEFGH\ABCDEFGH.SYS adds 22 for 249, and the
    // folder ABCDEFG.A one more for 250.
    QString base = "C";
    for (int level = 0; level < 25; ++level)
        base += "/ABCDEFGH";
    machine.writeFile(base + "/ABCDEFGH/ABCDEFGH.SYS", "BM");
    machine.writeFile(base + "/ABCDEFG.A/ABCDEFGH.SYS", "BM");
    open();
    const auto windowsPath = [](QString host) { return host.replace('/', '\\').replace(0, 1, "C:"); };

    const QString fits = windowsPath(base + "/ABCDEFGH/ABCDEFGH.SYS");
    ASSERT_EQ(fits.size(), 249);
    EXPECT_EQ(text(core::ShortPath(fits)), text(fits));
    const QString tooLong = windowsPath(base + "/ABCDEFG.A/ABCDEFGH.SYS");
    ASSERT_EQ(tooLong.size(), 250);
    EXPECT_EQ(text(core::ShortPath(tooLong)), "");
}

class PaintTest : public HelperTest {
protected:
    // A stand-in for Paint that writes its arguments, one a line, into a file.
    QString installRecordingPaint()
    {
        const QString record = machine.hostPath("paint-arguments.txt");
        // The arguments go to a .part file that is renamed when complete, so the wait for the
        // final name cannot end on a half-written file. Without arguments the loop still leaves an
        // empty file.
        machine.writeFile("C/WINDOWS/PBRUSH.EXE",
                          "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record.toUtf8() + ".part'\n"
                          "mv '" + record.toUtf8() + ".part' '" + record.toUtf8() + "'\n");
        QFile::setPermissions(machine.hostPath("C/WINDOWS/PBRUSH.EXE"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return record;
    }
    // Paint runs detached: wait for what it wrote.
    static QByteArray waitForFile(const QString &path)
    {
        QDeadlineTimer deadline(30000);
        while (!QFileInfo::exists(path) && !deadline.hasExpired())
            QThread::msleep(20);
        QFile file(path);
        // The fallback text keeps a Paint that never ran apart from one that ran without
        // arguments.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(Paint never ran)");
    }

    // Fails the test on any question not expected.
    ScriptedResponder messages;
};

TEST_F(PaintTest, WithoutPaintSaysSoAndDoesNothingElse)
{
    open();

    messages.expect({"Cannot find Paint! If you want to edit your logos install it from "
                     "Add/Remove Software from the Control Panel.",
                     QString("Bootcurator"), common::MessageButtons::Ok, common::MessageIcon::Exclamation});

    core::EditWithPaint("C:\\Bootcur\\Long Name Set\\LOGO.SYS");

    EXPECT_TRUE(messages.verifyAllAsked());
    EXPECT_EQ(machine.readFile("C/Bootcur/Long Name Set/LOGO.SYS"), QByteArray("BM"));
}

TEST_F(PaintTest, StartsPaintOnTheShortNameOfThePicture)
{
    const QString record = installRecordingPaint();
    open();

    core::EditWithPaint("C:\\Bootcur\\Long Name Set\\LOGO.SYS");

    const QString picture = QFileInfo(machine.hostPath("C/Bootcur/Long Name Set/LOGO.SYS")).canonicalFilePath();
    // trimmed() takes off the newline after the argument. A second argument would leave a newline
    // inside the text, which would then name no existing file and fail the comparison.
    const QString received = QString::fromUtf8(waitForFile(record)).trimmed();
    EXPECT_EQ(text(QFileInfo(received).canonicalFilePath()), text(picture)) << text(received);
}

TEST_F(PaintTest, AMissingPictureStartsPaintWithNoFile)
{
    const QString record = installRecordingPaint();
    open();

    core::EditWithPaint("C:\\Bootcur\\NOWHERE.SYS");

    // An empty argument would not pass here: the script would write a lone newline for it.
    EXPECT_EQ(waitForFile(record), QByteArray());
}

} // namespace
