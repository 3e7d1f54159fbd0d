// An image that an emulator runs is never written: its locks, or another program's
// open for writing, refuse it; and while a machine is open, a QEMU starting meanwhile
// finds our locks on it.
#include "platform/files/FileServices.h"
#include "platform/machine/Machine.h"
#include "tests/support/ImageMachine.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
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

// Waits until the process has the file itself open (its loader opens libraries on low
// descriptors first); false when it never does.
bool waitUntilOpenIn(qint64 pid, const QString &file)
{
    struct stat wanted {};
    if (::stat(QFile::encodeName(file).constData(), &wanted) != 0)
        return false;
    const QString descriptors = QString("/proc/%1/fd").arg(pid);
    for (int wait = 0; wait < 1000; ++wait) {
        for (const QString &name : QDir(descriptors).entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
            struct stat target {};
            if (::stat(QFile::encodeName(descriptors + '/' + name).constData(), &target) == 0
                && target.st_dev == wanted.st_dev && target.st_ino == wanted.st_ino)
                return true;
        }
        QThread::msleep(10);
    }
    return false;
}

// Whether some process holds a flock(2) lock on the file.
bool flockedByOther(const QString &file)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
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
    ASSERT_TRUE(waitUntilOpenIn(pid, machine.image()));
    EXPECT_FALSE(machine.open());
    EXPECT_TRUE(machineProblem().contains(machine.image())) << machineProblem().toStdString();
    EXPECT_TRUE(machineProblem().contains(QString::number(pid))) << machineProblem().toStdString();
    ::kill(pid_t(pid), SIGKILL);
    for (int wait = 0; wait < 500 && QDir(QString("/proc/%1").arg(pid)).exists(); ++wait)
        QThread::msleep(10);
    EXPECT_TRUE(machine.open()) << machineProblem().toStdString();
}

TEST_F(ImageLock, AnImageOpenOnlyForReadingIsNoObstacle)
{
    qint64 pid = 0;
    ASSERT_TRUE(QProcess::startDetached("/bin/sh", {"-c", "exec 3<\"$0\"; exec sleep 30", machine.image()},
                                        QString(), &pid));
    ASSERT_TRUE(waitUntilOpenIn(pid, machine.image()));
    EXPECT_TRUE(machine.open()) << machineProblem().toStdString();
    ::kill(pid_t(pid), SIGKILL);
}

// Our programs exclude each other with a lock QEMU neither takes nor checks: one held
// elsewhere refuses the image by its holder's name and nothing of it is read or written.
TEST_F(ImageLock, AnImageAnotherOfOurProgramsHoldsIsRefusedAsSuch)
{
    qint64 pid = 0;
    // The lock stays with the descriptor the shell keeps, in the process that is killed.
    ASSERT_TRUE(QProcess::startDetached("/bin/sh", {"-c", "exec 3<\"$0\"; flock --exclusive 3 && exec sleep 30", machine.image()},
                                        QString(), &pid));
    for (int wait = 0; wait < 500 && !flockedByOther(machine.image()); ++wait)
        QThread::msleep(10);
    ASSERT_TRUE(flockedByOther(machine.image()));
    EXPECT_FALSE(machine.open());
    EXPECT_TRUE(machineProblem().contains("another Bootcurator program")) << machineProblem().toStdString();
    EXPECT_FALSE(machineProblem().contains("emulator")) << machineProblem().toStdString();
    EXPECT_TRUE(machineProblem().contains(machine.image())) << machineProblem().toStdString();
    EXPECT_EQ(FileCopy("D:\\Bootcur\\new.sys", "C:\\LOGO.SYS").number(), 71);
    EXPECT_EQ(machine.bytes("::/LOGO.SYS"), "picture");
    ::kill(pid_t(pid), SIGKILL);
    for (int wait = 0; wait < 500 && flockedByOther(machine.image()); ++wait)
        QThread::msleep(10);
    EXPECT_TRUE(machine.open()) << machineProblem().toStdString();
}

TEST_F(ImageLock, AnOpenMachineHoldsOurOwnLockUntilAnotherOpens)
{
    ASSERT_TRUE(machine.open());
    EXPECT_TRUE(flockedByOther(machine.image()));
    TestMachine elsewhere;
    elsewhere.makeDrive('C');
    ASSERT_TRUE(elsewhere.open());
    EXPECT_FALSE(flockedByOther(machine.image()));
}

} // namespace
