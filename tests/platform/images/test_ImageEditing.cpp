// Paint on a picture inside a disk image works on a host copy: what the editor saves
// goes back into the image while the program runs, and once more when it ends.
#include "common/ProcessEnd.h"
#include "platform/machine/Machine.h"
#include "platform/programs/ProgramStart.h"
#include "tests/support/ImageMachine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

using namespace platform;

namespace {

class ImageEditing : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!machine.made())
            GTEST_SKIP() << "mtools and dosfstools are not installed";
        machine.put("::/LOGO.SYS", "picture");
        // A Windows program inside the image: it runs by its stand-in on the host.
        machine.put("::/WINDOWS/PBRUSH.EXE", "MZ windows program");
        // The editor tells which file it got, then saves a change into it.
        machine.writeFile("paint", "#!/bin/sh\nprintf ' edited' >> \"$1\"\nprintf '%s' \"$1\" > \"$0.got\"\n");
        QFile::setPermissions(machine.hostPath("paint"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("BOOTCUR_PAINT", machine.hostPath("paint").toLocal8Bit());
        ASSERT_TRUE(machine.open()) << machineProblem().toStdString();
    }
    void TearDown() override
    {
        qunsetenv("BOOTCUR_PAINT");
        if (machine.made()) {
            EXPECT_EQ(machine.fsck(), "");
        }
    }
    // Runs the event loop until the image holds bytes, at most five seconds.
    bool imageHolds(const QByteArray &bytes)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            if (machine.bytes("::/LOGO.SYS") == bytes)
                return true;
            QThread::msleep(20);
        }
        return false;
    }
    ImageMachine machine;
};

TEST_F(ImageEditing, TheEditorsChangesGoBackIntoTheImage)
{
    ASSERT_TRUE(Shell("C:\\WINDOWS\\PBRUSH.EXE C:\\LOGO.SYS").ok());
    const QString told = machine.hostPath("paint.got");
    for (int wait = 0; wait < 500 && machine.readFile("paint.got").isEmpty(); ++wait)
        QThread::msleep(10);
    const QString copy = QString::fromLocal8Bit(machine.readFile("paint.got"));
    ASSERT_TRUE(copy.endsWith("/LOGO.SYS")) << copy.toStdString();
    EXPECT_FALSE(copy.startsWith(machine.folder()));
    // In the test's own temporary folder, which goes with its machine.
    EXPECT_TRUE(copy.startsWith(QStringLiteral(BOOTCUR_TEST_ROOT "/"))) << copy.toStdString();
    EXPECT_TRUE(imageHolds("picture edited"));

    // A save the watcher has not seen yet goes back when the program ends.
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(" again");
    file.close();
    common::setProcessEndHandler([](int) {});
    common::endProcess(0);
    common::setProcessEndHandler(nullptr);
    EXPECT_EQ(machine.bytes("::/LOGO.SYS"), "picture edited again");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
