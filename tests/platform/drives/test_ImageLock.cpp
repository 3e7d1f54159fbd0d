// An image that an emulator runs is never written: its locks, or another program's
// open for writing, refuse it; and while a machine is open, a QEMU starting meanwhile
// finds our locks on it.
#include "platform/files/FileServices.h"
#include "platform/machine/Machine.h"
#include "tests/support/ImageMachine.h"

#include <QFile>
#include <QProcess>
#include <QThread>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

using namespace platform;

namespace {

// An open of the image with a lock on one byte, as QEMU takes it.
class EmulatorLock {
public:
    EmulatorLock(const QString &image, short type, off_t byte)
        : m_fd(::open(QFile::encodeName(image).constData(), O_RDWR))
    {
        struct flock lock {};
        lock.l_type = type;
        lock.l_whence = SEEK_SET;
        lock.l_start = byte;
        lock.l_len = 1;
        m_taken = m_fd >= 0 && ::fcntl(m_fd, F_OFD_SETLK, &lock) == 0;
    }
    ~EmulatorLock() { ::close(m_fd); }
    bool taken() const { return m_taken; }

private:
    int m_fd;
    bool m_taken = false;
};

// Whether a lock on the image stands in the way of a write lock on one byte.
bool conflictsWithWriteLock(const QString &image, off_t byte)
{
    const int fd = ::open(QFile::encodeName(image).constData(), O_RDONLY);
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = byte;
    probe.l_len = 1;
    const bool conflict = ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::close(fd);
    return conflict;
}

class ImageLock : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!machine.made())
            GTEST_SKIP() << "mtools and dosfstools are not installed";
        machine.put("::/LOGO.SYS", "picture");
        machine.writeFile("D/Bootcur/new.sys", "new picture");
    }
    ImageMachine machine;
};

TEST_F(ImageLock, AnImageAnEmulatorLockedIsRefusedByName)
{
    // QEMU holding consistent read (100), or refusing to share write (201).
    for (const off_t byte : {100, 201, 299}) {
        const EmulatorLock emulator(machine.image(), F_RDLCK, byte);
        ASSERT_TRUE(emulator.taken());
        EXPECT_FALSE(machine.open()) << byte;
        EXPECT_TRUE(machineProblem().contains(machine.image())) << machineProblem().toStdString();
        EXPECT_EQ(FileCopy("D:\\Bootcur\\new.sys", "C:\\LOGO.SYS").number(), 71);
    }
    EXPECT_EQ(machine.bytes("::/LOGO.SYS"), "picture");
    // Once the emulator is gone the image opens.
    EXPECT_TRUE(machine.open()) << machineProblem().toStdString();
}

TEST_F(ImageLock, ALockOutsideQemusBytesIsNoObstacle)
{
    const EmulatorLock other(machine.image(), F_WRLCK, 400);
    ASSERT_TRUE(other.taken());
    EXPECT_TRUE(machine.open()) << machineProblem().toStdString();
}

TEST_F(ImageLock, AnOpenMachineHoldsTheLocksAQemuLooksFor)
{
    EXPECT_FALSE(conflictsWithWriteLock(machine.image(), 101));
    ASSERT_TRUE(machine.open());
    EXPECT_TRUE(conflictsWithWriteLock(machine.image(), 101));
    EXPECT_TRUE(conflictsWithWriteLock(machine.image(), 201));
    EXPECT_FALSE(conflictsWithWriteLock(machine.image(), 100));
    // A QEMU that wants to write takes a shared lock on 101 and checks 201: it fails.
    const EmulatorLock qemu(machine.image(), F_WRLCK, 201);
    EXPECT_FALSE(qemu.taken());
    // Another machine opened in its place lets the image go.
    TestMachine elsewhere;
    elsewhere.makeDrive('C');
    ASSERT_TRUE(elsewhere.open());
    EXPECT_FALSE(conflictsWithWriteLock(machine.image(), 101));
}

TEST_F(ImageLock, AnImageAnotherProgramHasOpenForWritingIsRefused)
{
    // Not a child of ours: a detached shell that keeps the image open for writing.
    qint64 pid = 0;
    ASSERT_TRUE(QProcess::startDetached("/bin/sh", {"-c", "exec 3<>\"$0\"; exec sleep 30", machine.image()},
                                        QString(), &pid));
    const QString descriptor = QString("/proc/%1/fd/3").arg(pid);
    for (int wait = 0; wait < 200 && !QFile::exists(descriptor); ++wait)
        QThread::msleep(10);
    EXPECT_FALSE(machine.open());
    EXPECT_TRUE(machineProblem().contains(machine.image())) << machineProblem().toStdString();
    EXPECT_TRUE(machineProblem().contains(QString::number(pid))) << machineProblem().toStdString();
    ::kill(pid_t(pid), SIGKILL);
    for (int wait = 0; wait < 200 && QFile::exists(descriptor); ++wait)
        QThread::msleep(10);
    EXPECT_TRUE(machine.open()) << machineProblem().toStdString();
}

TEST_F(ImageLock, AnImageOpenOnlyForReadingIsNoObstacle)
{
    qint64 pid = 0;
    ASSERT_TRUE(QProcess::startDetached("/bin/sh", {"-c", "exec 3<\"$0\"; exec sleep 30", machine.image()},
                                        QString(), &pid));
    const QString descriptor = QString("/proc/%1/fd/3").arg(pid);
    for (int wait = 0; wait < 200 && !QFile::exists(descriptor); ++wait)
        QThread::msleep(10);
    EXPECT_TRUE(machine.open()) << machineProblem().toStdString();
    ::kill(pid_t(pid), SIGKILL);
}

} // namespace
