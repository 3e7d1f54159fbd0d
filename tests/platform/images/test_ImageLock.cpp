// An image that an emulator runs is never written: its locks, or another program's
// open for writing, refuse it; and while a machine is open, a QEMU starting meanwhile
// finds our locks on it.
#include "platform/files/FileServices.h"
#include "platform/images/ImageLock.h"
#include "platform/machine/Machine.h"
#include "tests/support/ImageMachine.h"
#include "tests/support/RefusedCall.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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
    // The flock command that took the lock has ended; the shell it left holds it, and is named.
    EXPECT_TRUE(machineProblem().contains(QString("sleep, process %1)").arg(pid))) << machineProblem().toStdString();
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

// A refusal names the holder by its program's path, not the kernel's 15-character name,
// whoever holds the image: an emulator with QEMU's locks or another user's.
TEST_F(ImageLock, TheHolderOfARawImageIsNamedByItsProgramsPath)
{
    const QString qemuIo = QStandardPaths::findExecutable("qemu-io");
    if (qemuIo.isEmpty())
        GTEST_SKIP() << "qemu-io (qemu-utils) is not installed";
    // QEMU's own program under an emulator's long name.
    const QString emulator = machine.hostPath("bin/qemu-system-i386");
    QDir().mkpath(machine.hostPath("bin"));
    ASSERT_TRUE(QFile::copy(qemuIo, emulator));
    struct Case {
        const char *name;
        QString program;
        QStringList prefix; // what starts it as another user
        const char *user;
    };
    QList<Case> cases{{"qemu-io", qemuIo, {}, nullptr}, {"long name", emulator, {}, nullptr}};
    // Whether everyone may pass every folder on the way to the image (a checkout under
    // /root keeps others out, whatever the test opens up below it).
    const auto othersReach = [](const QString &file) {
        for (QString folder = QFileInfo(file).absolutePath(); folder != QLatin1String("/");
             folder = QFileInfo(folder).absolutePath()) {
            struct stat facts {};
            if (::stat(QFile::encodeName(folder).constData(), &facts) != 0 || !(facts.st_mode & S_IXOTH))
                return false;
        }
        return true;
    };
    if (::getuid() == 0 && othersReach(machine.folder())) {
        // Another user's QEMU, whose open files this user could not see; nobody must reach the image.
        for (const QString &on : {machine.folder(), machine.hostPath("bin")})
            ::chmod(QFile::encodeName(on).constData(), 0755);
        ::chmod(QFile::encodeName(machine.image()).constData(), 0666);
        cases.append({"another user", qemuIo, {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"}, "nobody"});
    }
    for (const Case &c : cases) {
        QProcess holder;
        holder.setProcessChannelMode(QProcess::MergedChannels);
        const QStringList command = c.prefix + QStringList{c.program, "-f", "raw", "-c", "sleep 30000", machine.image()};
        holder.start(command.first(), command.mid(1));
        ASSERT_TRUE(holder.waitForStarted()) << c.name;
        ASSERT_TRUE(waitUntilOpenIn(holder.processId(), machine.image())) << c.name;
        EXPECT_FALSE(machine.open()) << c.name;
        const QString problem = machineProblem();
        EXPECT_TRUE(problem.contains(QString("%1, process %2").arg(c.program).arg(holder.processId())))
            << c.name << ": " << problem.toStdString();
        if (c.user) {
            EXPECT_TRUE(problem.contains(QString("of the user %1").arg(c.user))) << problem.toStdString();
        }
        holder.kill();
        holder.waitForFinished();
    }
}

// QEMU takes its lock bytes and then looks for others'; so does the machine's open. A
// qemu-io that opens the image to write while the open is paused between its two steps
// and the machine never both go on.
TEST_F(ImageLock, AQemuStartingMeanwhileAndTheMachineNeverBothWrite)
{
    const QString qemuIo = QStandardPaths::findExecutable("qemu-io");
    if (qemuIo.isEmpty())
        GTEST_SKIP() << "qemu-io (qemu-utils) is not installed";
    // What qemu-io writes over, put back after each round.
    QFile disk(machine.image());
    ASSERT_TRUE(disk.open(QIODevice::ReadWrite));
    const QByteArray partitionTable = disk.read(512);
    for (int round = 0; round < 3; ++round) {
        QProcess qemu;
        qemu.setProcessChannelMode(QProcess::MergedChannels);
        QByteArray said;
        bool paused = false;
        platform::ImageLock::setBetweenTakeAndCheck([&] {
            paused = true;
            qemu.start(qemuIo, {"-f", "raw", "-c", "write 0 512", "-c", "sleep 30000", machine.image()});
            qemu.waitForStarted();
            // Until it has written, or given up.
            while (!said.contains("wrote") && qemu.state() != QProcess::NotRunning) {
                qemu.waitForReadyRead(100);
                said += qemu.readAll();
            }
        });
        const bool opened = machine.open();
        platform::ImageLock::setBetweenTakeAndCheck({});
        ASSERT_TRUE(paused) << "round " << round;
        const bool qemuWrote = said.contains("wrote 512/512");
        qemu.kill();
        qemu.waitForFinished();
        EXPECT_FALSE(opened && qemuWrote) << "round " << round << ": both write the image; qemu-io: " << said.toStdString();
        EXPECT_TRUE(opened || qemuWrote) << "round " << round << ": " << machineProblem().toStdString();
        // The image let go, and whole again for the next round.
        machine.writeFile("machine.ini", "[Drives]\r\nD=D\r\n");
        ASSERT_TRUE(machine.open());
        ASSERT_TRUE(disk.seek(0) && disk.write(partitionTable) == 512 && disk.flush());
        machine.writeFile("machine.ini", "[Drives]\r\nC=win95.img\r\nD=D\r\n");
    }
}

// Only a lock another program holds is "another Bootcurator program"; a host that
// refuses the lock itself (no locks on its file system) is said with its reason.
TEST_F(ImageLock, ALockTheHostRefusesIsSaidWithTheHostsReason)
{
    // flock(2) fails as it does without lock support (ENOLCK).
    const refusedcall::Outcome outcome = refusedcall::run(__NR_flock, ENOLCK, [&] {
        QString problem;
        const bool taken = platform::ImageLock::takeOwn(machine.image(), &problem) != nullptr;
        return taken ? QByteArray("taken") : problem.toUtf8();
    });
    ASSERT_TRUE(outcome.ended);
    const QString problem = QString::fromUtf8(outcome.said);
    EXPECT_TRUE(problem.contains(machine.image())) << problem.toStdString();
    EXPECT_TRUE(problem.contains(QString::fromLocal8Bit(std::strerror(ENOLCK)))) << problem.toStdString();
    EXPECT_FALSE(problem.contains("another Bootcurator program")) << problem.toStdString();
}

} // namespace
