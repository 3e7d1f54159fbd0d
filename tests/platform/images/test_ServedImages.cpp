// Images that QEMU serves: what refuses one (tools or FUSE missing, an emulator at work,
// damage, encryption, a missing backing file, a format QEMU cannot follow), each with a
// message naming the image and nothing written; and a program killed while it serves one
// leaves neither helper nor mount, and the image opens again.
#include "platform/images/ImageFormat.h"
#include "platform/images/ImageLock.h"
#include "platform/images/ServedImage.h"
#include "platform/files/FileServices.h"
#include "platform/machine/Machine.h"
#include "tests/support/DiskImages.h"
#include "tests/support/RefusedCall.h"
#include "tests/support/ServedImages.h"
#include "tests/support/TestMachine.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <cstring>
#include <sched.h>
#include <sys/syscall.h>

using namespace platform;

namespace {

QByteArray digestOf(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result().toHex() : QByteArray();
}

TEST(ServingTools, EachMissingPieceIsNamedWithItsPackage)
{
    struct Case {
        const char *name;
        std::function<void(ServingTools &)> remove;
        const char *piece, *package;
    };
    const Case cases[] = {
        {"fusermount3", [](ServingTools &t) { t.fusermount = "/nowhere/fusermount3"; }, "fusermount3", "fuse3"},
        {"nbdfuse", [](ServingTools &t) { t.nbdfuse = "/nowhere/nbdfuse"; }, "nbdfuse", "libnbd-bin"},
        {"qemu-nbd", [](ServingTools &t) { t.qemuNbd = "/nowhere/qemu-nbd"; }, "qemu-nbd", "qemu-utils"},
        {"qemu-img", [](ServingTools &t) { t.qemuImg = "/nowhere/qemu-img"; }, "qemu-img", "qemu-utils"},
        {"device", [](ServingTools &t) { t.fuseDevice = "/nowhere/fuse"; }, "/nowhere/fuse", "fuse3"},
    };
    for (const Case &c : cases) {
        ServingTools tools;
        // Every piece there but the one taken away.
        for (QString *path : {&tools.fusermount, &tools.nbdfuse, &tools.qemuNbd, &tools.qemuImg})
            *path = QStringLiteral("/bin/true");
        tools.fuseDevice = QStringLiteral("/dev/null");
        EXPECT_EQ(servingToolsProblem("/m/win95.qcow2", "QEMU copy-on-write (qcow2)", tools), "") << c.name;
        c.remove(tools);
        const QString message = servingToolsProblem("/m/win95.qcow2", "QEMU copy-on-write (qcow2)", tools);
        EXPECT_TRUE(message.contains("/m/win95.qcow2")) << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(c.piece))) << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(c.package))) << message.toStdString();
        EXPECT_EQ(message.count('\n'), 2) << "one message: " << message.toStdString();
    }
}

// A program of ours that opens the machine in a child and waits there to be killed; its
// pid once it has opened (and done what more asks), or -1.
pid_t programThatOpens(TestMachine &machine, const std::function<bool()> &more = [] { return true; })
{
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    const pid_t program = fork();
    if (program == 0) {
        const char said = machine.open() && more() ? 'y' : 'n';
        (void)!write(ready[1], &said, 1);
        pause();
        _exit(0);
    }
    close(ready[1]);
    char said = 0;
    const bool opened = read(ready[0], &said, 1) == 1 && said == 'y';
    close(ready[0]);
    if (!opened && program > 0) {
        kill(program, SIGKILL);
        waitpid(program, nullptr, 0);
    }
    return opened ? program : -1;
}

QByteArray procFile(pid_t pid, const char *name)
{
    QFile file(QString("/proc/%1/%2").arg(pid).arg(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The processes whose command line holds a text, and whose parent is parent when given.
QList<pid_t> processesNaming(const QByteArray &text, pid_t parent = 0)
{
    QList<pid_t> found;
    for (const QString &entry : QDir("/proc").entryList(QDir::Dirs)) {
        const pid_t pid = pid_t(entry.toInt());
        if (pid <= 0 || pid == getpid() || !procFile(pid, "cmdline").contains(text))
            continue;
        if (parent == 0 || procFile(pid, "status").contains("\nPPid:\t" + QByteArray::number(parent) + "\n"))
            found.append(pid);
    }
    return found;
}

class ServedImages : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const QString why = servedimages::unavailable(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        machine.writeFile("D/Bootcur/new.sys", "new picture");
    }

    void name(const QString &image)
    {
        machine.writeFile("machine.ini", "[Drives]\r\nC=" + image.toUtf8() + "\r\nD=D\r\n");
    }

    // The machine refuses the image with a message that names it and says why; the
    // image is not written.
    QString expectRefused(const QString &image, const QString &why)
    {
        const QByteArray before = digestOf(image);
        name(image);
        EXPECT_FALSE(machine.open());
        EXPECT_TRUE(machineProblem().contains(image)) << machineProblem().toStdString();
        EXPECT_TRUE(machineProblem().contains(why)) << machineProblem().toStdString();
        const QString problem = machineProblem();
        EXPECT_EQ(FileCopy("D:\\Bootcur\\new.sys", "C:\\LOGO.SYS").number(), 71);
        machine.writeFile("machine.ini", "[Drives]\r\nD=D\r\n");
        machine.open();
        EXPECT_EQ(digestOf(image), before) << "the refused image was written";
        return problem;
    }

    // A program of ours that has the qcow2 image open, and the view that serves it: the keeper
    // starts nbdfuse, which starts the qemu-nbd that serves the image.
    void serveInAProgram(const QString &image, pid_t *program, QList<pid_t> *views)
    {
        ASSERT_TRUE(servedimages::make("qcow2", image));
        name(image);
        *program = programThatOpens(machine);
        ASSERT_GT(*program, 0);
        for (const pid_t pid : processesNaming(QFile::encodeName(image))) {
            if (procFile(pid, "comm").startsWith("nbdfuse"))
                views->append(pid);
        }
        if (views->size() != 1)
            kill(*program, SIGKILL);
        ASSERT_EQ(views->size(), 1);
    }

    TestMachine machine;
};

// Whether a process holds one of QEMU's locks on an image (its bytes 100 to 299), as a
// running emulator does.
bool qemuLockHeld(const QString &image)
{
    const int fd = open(QFile::encodeName(image).constData(), O_RDONLY | O_CLOEXEC);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 100;
    lock.l_len = 200;
    const bool held = fd >= 0 && fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    if (fd >= 0)
        close(fd);
    return held;
}

TEST_F(ServedImages, ADamagedImageIsRefused)
{
    const QString image = machine.hostPath("win95.qcow2");
    ASSERT_TRUE(servedimages::make("qcow2", image));
    // The first entry of the L1 table points at no cluster boundary.
    QFile file(image);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray header = file.read(48);
    const quint64 l1 = qFromBigEndian<quint64>(header.constData() + 40);
    char entry[8];
    qToBigEndian<quint64>(0x8000000000000200ULL, entry);
    ASSERT_TRUE(file.seek(qint64(l1)));
    ASSERT_EQ(file.write(entry, 8), 8);
    file.close();
    expectRefused(image, "damaged");
}

// An encrypted image, made once for the program and copied by each case: qemu-img times
// the machine's speed for the key, and on a busy machine it gives up now and then, so the
// making is tried again when that is why. "" and the tool's words in *why when it failed.
QString encryptedImage(QString *why)
{
    static QTemporaryDir folder(QStringLiteral(BOOTCUR_TEST_ROOT) + QStringLiteral("/encrypted-XXXXXX"));
    static const QString image = folder.filePath(QStringLiteral("secret.qcow2"));
    static QString failure;
    static const bool made = [] {
        for (int attempt = 0; attempt < 5; ++attempt) {
            const diskimages::Run run = diskimages::run(
                "qemu-img", {"create", "-q", "--object", "secret,id=key,data=password", "-f", "qcow2", "-o",
                             "encrypt.format=luks,encrypt.key-secret=key", image, "40M"});
            failure = QString::fromUtf8(run.errors);
            if (run.ok || !failure.contains(QLatin1String("Unable to get accurate CPU usage")))
                return run.ok;
        }
        return false;
    }();
    *why = failure;
    return made ? image : QString();
}

TEST_F(ServedImages, AnEncryptedImageIsRefused)
{
    QString why;
    const QString made = encryptedImage(&why);
    ASSERT_FALSE(made.isEmpty()) << why.toStdString();
    const QString image = machine.hostPath("secret.qcow2");
    ASSERT_TRUE(QFile::copy(made, image));
    expectRefused(image, "encrypted");
}

TEST_F(ServedImages, AnImageWithoutItsBackingFileIsRefused)
{
    const QString image = machine.hostPath("win95.qcow2");
    ASSERT_TRUE(servedimages::make("qcow2-backing", image));
    ASSERT_TRUE(QFile::remove(machine.hostPath("base.qcow2")));
    expectRefused(image, machine.hostPath("base.qcow2"));
}

TEST_F(ServedImages, ADifferencingVhdIsRefusedForQemuReadsItWithoutItsParent)
{
    const QString image = machine.hostPath("child.vhd");
    ASSERT_TRUE(servedimages::make("vpc", image));
    // The disk type of both copies of the footer made "differencing", checksums mended.
    QFile file(image);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    for (const qint64 at : {qint64(0), file.size() - 512}) {
        file.seek(at);
        QByteArray footer = file.read(512);
        qToBigEndian<quint32>(4, footer.data() + 60);
        qToBigEndian<quint32>(0, footer.data() + 64);
        quint32 sum = 0;
        for (const char byte : footer)
            sum += quint8(byte);
        qToBigEndian<quint32>(~sum, footer.data() + 64);
        file.seek(at);
        file.write(footer);
    }
    file.close();
    expectRefused(image, "differencing VHD");
}

TEST_F(ServedImages, AnImageQemuCannotReadIsRefusedInQemusOwnWords)
{
    const QString image = machine.hostPath("win95.vdi");
    ASSERT_TRUE(servedimages::make("vdi", image));
    // A block size other than 1 MiB, which VirtualBox may write and QEMU does not read;
    // qemu-img cannot make such an image, so its header field is written here.
    QFile file(image);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    char blockSize[4];
    qToLittleEndian<quint32>(2 * 1024 * 1024, blockSize);
    ASSERT_TRUE(file.seek(0x178));
    ASSERT_EQ(file.write(blockSize, 4), 4);
    file.close();
    const QString problem = expectRefused(image, "unsupported VDI image (block size 2097152 is not 1048576)");
    EXPECT_FALSE(problem.contains("emulator")) << problem.toStdString();
}

TEST_F(ServedImages, AnImageAnEmulatorServesIsRefusedNamingTheEmulator)
{
    const QString image = machine.hostPath("win95.qcow2");
    ASSERT_TRUE(servedimages::make("qcow2", image));
    // qemu-nbd holds QEMU's write lock as a running emulator does.
    QProcess emulator;
    emulator.start("qemu-nbd", {"--socket=" + machine.hostPath("../data/emulator.sock").left(100), "-f", "qcow2", image});
    ASSERT_TRUE(emulator.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return qemuLockHeld(image); }, 20000)) << "qemu-nbd took no lock";
    expectRefused(image, QStringLiteral("qemu-nbd, process %1").arg(emulator.processId()));
    emulator.terminate();
    emulator.waitForFinished();
    name(image);
    EXPECT_TRUE(machine.open()) << machineProblem().toStdString();
}

TEST_F(ServedImages, QemusLocksOfAnotherUsersEmulatorRefuseTheImage)
{
    const QString image = machine.hostPath("win95.vhdx");
    ASSERT_TRUE(servedimages::make("vhdx", image));
    // QEMU's lock that refuses to share writing, on a descriptor no process scan finds.
    const int fd = open(QFile::encodeName(image).constData(), O_RDONLY | O_CLOEXEC);
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 201;
    lock.l_len = 1;
    ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &lock), 0);
    const QString problem = expectRefused(image, "in use by a running emulator");
    EXPECT_FALSE(problem.contains("lock")) << "QEMU's own words: " << problem.toStdString();
    close(fd);
}

TEST_F(ServedImages, TwoOfOurProgramsNeverServeOneImage)
{
    const QString image = machine.hostPath("win95.vdi");
    ASSERT_TRUE(servedimages::make("vdi", image));
    QString problem;
    std::shared_ptr<ServedImage> first =
        ServedImage::serve(image, "vdi", "VirtualBox (VDI)", ImageLock::takeOwn(image, &problem), &problem);
    ASSERT_NE(first, nullptr) << problem.toStdString();
    // Another program finds our own lock taken while the image is served...
    const auto locked = [&] { return QProcess::execute("flock", {"--nonblock", "--exclusive", image, "true"}) != 0; };
    EXPECT_TRUE(locked());
    // ...and free once the helpers have let it go.
    first.reset();
    endServedImages();
    EXPECT_FALSE(locked());
}

// A view whose server has gone cannot be read, which is no image too small for a drive.
TEST_F(ServedImages, AViewWhoseServerWasKilledIsNotTakenForASmallImage)
{
    const QString image = machine.hostPath("win95.qcow2");
    ASSERT_TRUE(servedimages::make("qcow2", image));
    QString problem;
    std::shared_ptr<ServedImage> served =
        ServedImage::serve(image, "qcow2", "QEMU copy-on-write (qcow2)", ImageLock::takeOwn(image, &problem), &problem);
    ASSERT_NE(served, nullptr) << problem.toStdString();
    // The view is <folder>/view/nbd, the server's pid file <folder>/server.pid.
    QFile pidFile(QFileInfo(QFileInfo(served->view()).path()).path() + "/server.pid");
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const pid_t server = pid_t(pidFile.readAll().trimmed().toInt());
    ASSERT_GT(server, 0);
    ASSERT_EQ(kill(server, SIGKILL), 0);
    for (int wait = 0; wait < 500 && QFile::exists(QString("/proc/%1/exe").arg(server)); ++wait)
        QThread::msleep(10);
    const ImageLayout layout = imageLayout(served->view(), 0);
    EXPECT_FALSE(layout.problem.isEmpty());
    EXPECT_FALSE(layout.problem.contains("too small")) << layout.problem.toStdString();
}

// A fork the host refuses is said with its reason, not as helpers that did not start.
TEST_F(ServedImages, AForkTheHostRefusesIsSaidWithItsReason)
{
    const QString image = machine.hostPath("win95.qcow2");
    ASSERT_TRUE(servedimages::make("qcow2", image));
    // fork(3)'s clone fails as at the host's limit of processes (EAGAIN); the tools
    // QProcess starts come through a clone of other flags and still run.
    const refusedcall::Outcome outcome = refusedcall::run(__NR_clone, EAGAIN, [&] {
        QString problem;
        const bool served = ServedImage::serve(image, "qcow2", "QEMU copy-on-write (qcow2)",
                                               ImageLock::takeOwn(image, &problem), &problem) != nullptr;
        return served ? QByteArray("served") : problem.toUtf8();
    }, CLONE_CHILD_CLEARTID);
    ASSERT_TRUE(outcome.ended);
    EXPECT_TRUE(outcome.said.contains(strerror(EAGAIN))) << outcome.said.toStdString();
}

// What of the helpers is left for an image: processes naming it, FUSE mounts of ours.
QString leftovers(const QString &image)
{
    QString found;
    for (const QString &pid : QDir("/proc").entryList(QDir::Dirs)) {
        QFile command("/proc/" + pid + "/cmdline");
        if (pid.toInt() > 0 && pid.toInt() != getpid() && command.open(QIODevice::ReadOnly)
            && command.readAll().contains(QFile::encodeName(image)))
            found += " process " + pid;
    }
    return found;
}

// Our program killed while the keeper of its served image still holds our lock (its view
// slow to end): the refusal names the keeper, which holds it, not the program that took it.
TEST_F(ServedImages, AKeeperThatOutlivesItsProgramIsNamedAsTheHolder)
{
    const QString image = machine.hostPath("win95.qcow2");
    pid_t program = 0;
    QList<pid_t> views;
    ASSERT_NO_FATAL_FAILURE(serveInAProgram(image, &program, &views));
    const QByteArray status = procFile(views.first(), "status");
    const qsizetype at = status.indexOf("PPid:");
    const pid_t keeper = pid_t(status.mid(at + 5, status.indexOf('\n', at) - at - 5).trimmed().toInt());
    // The view stopped: the keeper waits for it, holding the image, once the program is gone.
    ASSERT_EQ(kill(views.first(), SIGSTOP), 0);
    kill(program, SIGKILL);
    waitpid(program, nullptr, 0);
    EXPECT_FALSE(machine.open());
    const QString problem = machineProblem();
    EXPECT_TRUE(problem.contains(QString("process %1)").arg(keeper))) << problem.toStdString();
    EXPECT_FALSE(problem.contains(QString("process %1)").arg(program))) << problem.toStdString();
    // The view ended the hard way; the keeper cleans up after it.
    kill(views.first(), SIGKILL);
    for (int waited = 0; waited < 300 && (kill(keeper, 0) == 0 || !processesNaming(QFile::encodeName(image)).isEmpty()); ++waited)
        QThread::msleep(100);
    EXPECT_TRUE(machine.open()) << machineProblem().toStdString();
}

// A start right after a program ended waits for the keeper, which still lets go of the
// helpers, rather than take it for another program at work.
TEST_F(ServedImages, AStartWaitsForTheKeeperOfAnEndedProgram)
{
    const QString image = machine.hostPath("win95.qcow2");
    pid_t program = 0;
    QList<pid_t> views;
    ASSERT_NO_FATAL_FAILURE(serveInAProgram(image, &program, &views));
    // The view slow to end: it goes on a moment after the next start asked for the image.
    ASSERT_EQ(kill(views.first(), SIGSTOP), 0);
    kill(program, SIGKILL);
    waitpid(program, nullptr, 0);
    std::thread resume([view = views.first()] {
        QThread::msleep(500);
        kill(view, SIGCONT);
    });
    const bool opened = machine.open();
    resume.join();
    EXPECT_TRUE(opened) << machineProblem().toStdString();
}

TEST_F(ServedImages, AKilledProgramLeavesNoHelperAndTheImageOpensAgain)
{
    const QString image = machine.hostPath("win95.qcow2");
    ASSERT_TRUE(servedimages::make("qcow2", image));
    name(image);
    // The program: serves the image, writes through it, and is killed.
    const pid_t program = programThatOpens(machine, [] { return FileCopy("D:\\Bootcur\\new.sys", "C:\\LOGO.SYS").ok(); });
    ASSERT_GT(program, 0);
    kill(program, SIGKILL);
    waitpid(program, nullptr, 0);
    QString left;
    for (int waited = 0; waited < 100; ++waited) {
        left = leftovers(image);
        if (left.isEmpty())
            break;
        QThread::msleep(100);
    }
    EXPECT_EQ(left, "");
    EXPECT_EQ(servedimages::problems("qcow2", image), "");
    ASSERT_TRUE(machine.open()) << machineProblem().toStdString();
    QByteArray bytes;
    EXPECT_TRUE(readFile("C:\\LOGO.SYS", &bytes).ok());
    EXPECT_EQ(bytes, "new picture");
}

} // namespace

namespace {

// The process of a helper whose command line names a path, by its program's name; 0
// when none.
pid_t helperOf(const QString &path, const QByteArray &program)
{
    for (const QString &pid : QDir("/proc").entryList(QDir::Dirs)) {
        QFile command("/proc/" + pid + "/cmdline"), name("/proc/" + pid + "/comm");
        if (pid.toInt() > 0 && command.open(QIODevice::ReadOnly) && command.readAll().contains(QFile::encodeName(path))
            && name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == program)
            return pid.toInt();
    }
    return 0;
}

// The helpers' folders in a runtime folder, and the FUSE mounts of ours anywhere.
QString foldersAndMountsIn(const QString &runtime)
{
    QString found = QDir(runtime).entryList({"bootcur-served-*"}, QDir::AllEntries | QDir::Hidden).join(' ');
    QFile mounts("/proc/self/mounts");
    if (mounts.open(QIODevice::ReadOnly) && mounts.readAll().contains(QFile::encodeName(runtime)))
        found += " a mount";
    return found;
}

// Waits for a condition that is met once the helpers' ends have been seen to.
template <typename Left> QString leftAfterWaiting(Left left)
{
    QString found;
    for (int waited = 0; waited < 200; ++waited) {
        if ((found = left()).isEmpty())
            break;
        QThread::msleep(50);
    }
    return found;
}

bool tornMarkOn(const QString &image)
{
    return getxattr(QFile::encodeName(image).constData(), "user.bootcur.torn", nullptr, 0) >= 0;
}

// A runtime folder short enough for the helpers' sockets, of this test alone.
class RuntimeFolder {
public:
    RuntimeFolder() : m_saved(qgetenv("XDG_RUNTIME_DIR")), m_folder("/tmp/bcrun-XXXXXX")
    {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_folder.path()));
    }
    ~RuntimeFolder()
    {
        if (m_saved.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", m_saved);
    }
    QString path() const { return m_folder.path(); }

private:
    QByteArray m_saved;
    QTemporaryDir m_folder;
};

} // namespace

// A helper killed while the machine is open: the keeper ends the other, unmounts the view
// and removes its folder; a write fails rather than seeming done, and the next open works.
TEST_F(ServedImages, AKilledHelperTakesTheViewAwayAndWritesFail)
{
    for (const char *helper : {"nbdfuse", "qemu-nbd"}) {
        SCOPED_TRACE(helper);
        const RuntimeFolder runtime;
        const QString image = machine.hostPath("win95.qcow2");
        ASSERT_TRUE(servedimages::make("qcow2", image));
        name(image);
        ASSERT_TRUE(machine.open()) << machineProblem().toStdString();
        ASSERT_TRUE(FileCopy("D:\\Bootcur\\new.sys", "C:\\LOGO.SYS").ok());
        const pid_t pid = helperOf(runtime.path(), helper);
        ASSERT_GT(pid, 0);
        kill(pid, SIGKILL);
        EXPECT_EQ(leftAfterWaiting([&] { return leftovers(image) + foldersAndMountsIn(runtime.path()); }), "");
        EXPECT_TRUE(tornMarkOn(image)) << "the next open is not told to look for lost clusters";
        machine.writeFile("D/Bootcur/newer.sys", "newer picture");
        EXPECT_FALSE(FileCopy("D:\\Bootcur\\newer.sys", "C:\\LOGO.SYS").ok());
        EXPECT_EQ(servedimages::problems("qcow2", image), "");
        ASSERT_TRUE(machine.open()) << machineProblem().toStdString();
        QByteArray bytes;
        EXPECT_TRUE(readFile("C:\\LOGO.SYS", &bytes).ok());
        EXPECT_EQ(bytes, "new picture");
        EXPECT_FALSE(tornMarkOn(image));
        machine.writeFile("machine.ini", "[Drives]\r\nD=D\r\n");
        machine.open();
        EXPECT_EQ(leftAfterWaiting([&] { return foldersAndMountsIn(runtime.path()); }), "");
    }
}

// The clusters a torn write left (an entry gone, its chain not freed) are freed when the
// image opens next; lost clusters of an image no torn write of ours left are not ours.
TEST_F(ServedImages, TheLostClustersOfATornWriteAreFreedAtTheNextOpen)
{
    for (const bool torn : {true, false}) {
        SCOPED_TRACE(torn ? "torn" : "not torn");
        const QString raw = machine.hostPath("disk.raw"), image = machine.hostPath("win95.qcow2");
        QFile::remove(raw);
        QFile::remove(image);
        ASSERT_TRUE(diskimages::makePartitionedFat16(raw));
        ASSERT_TRUE(diskimages::putFile(raw, diskimages::partitionOffset, "::/LOGO.SYS", QByteArray(129078, 'o')));
        ASSERT_TRUE(diskimages::putFile(raw, diskimages::partitionOffset, "::/LOST.SYS", QByteArray(129078, 'l')));
        QFile file(raw);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const qint64 entry = file.readAll().indexOf("LOST    SYS");
        ASSERT_GT(entry, 0);
        ASSERT_TRUE(file.seek(entry) && file.write("\xE5", 1) == 1);
        file.close();
        ASSERT_TRUE(diskimages::run("qemu-img", {"convert", "-O", "qcow2", raw, image}).ok);
        if (torn) {
            ASSERT_EQ(setxattr(QFile::encodeName(image).constData(), "user.bootcur.torn", "1", 1, 0), 0);
        }
        name(image);
        ASSERT_TRUE(machine.open()) << machineProblem().toStdString();
        machine.writeFile("machine.ini", "[Drives]\r\nD=D\r\n");
        machine.open();
        if (torn)
            EXPECT_EQ(servedimages::problems("qcow2", image), "");
        else
            EXPECT_NE(servedimages::problems("qcow2", image), "");
        EXPECT_FALSE(tornMarkOn(image));
    }
}

// SIGKILL of the program while its helpers start, from the moment their folder exists:
// the keeper still ends them and removes the folder.
TEST_F(ServedImages, AProgramKilledWhileTheHelpersStartLeavesNoFolder)
{
    const RuntimeFolder runtime;
    const QString image = machine.hostPath("win95.qcow2");
    ASSERT_TRUE(servedimages::make("qcow2", image));
    name(image);
    for (int round = 0; round < 5; ++round) {
        const pid_t program = fork();
        if (program == 0) {
            machine.open();
            _exit(0);
        }
        // Killed as soon as the folder shows, before the helpers have reported.
        while (QDir(runtime.path()).entryList({"bootcur-served-*"}, QDir::Dirs).isEmpty()
               && waitpid(program, nullptr, WNOHANG) == 0) {
        }
        kill(program, SIGKILL);
        waitpid(program, nullptr, 0);
        EXPECT_EQ(leftAfterWaiting([&] { return leftovers(image) + foldersAndMountsIn(runtime.path()); }), "")
            << "round " << round;
    }
    EXPECT_TRUE(machine.open()) << machineProblem().toStdString();
    machine.writeFile("machine.ini", "[Drives]\r\nD=D\r\n");
    machine.open();
    EXPECT_EQ(leftAfterWaiting([&] { return foldersAndMountsIn(runtime.path()); }), "");
}

// An image cut short would read as zeros where its data was, and grow back when written.
TEST_F(ServedImages, AnImageCutShortIsRefusedAsDamaged)
{
    for (const char *format : {"vdi", "vpc"}) {
        SCOPED_TRACE(format);
        const QString image = machine.hostPath(QStringLiteral("win95.") + format);
        ASSERT_TRUE(servedimages::make(format, image));
        // A picture's worth of data, so that the cut takes some of it.
        name(image);
        ASSERT_TRUE(machine.open()) << machineProblem().toStdString();
        machine.writeFile("D/Bootcur/big.sys", QByteArray(3 << 20, 'x'));
        ASSERT_TRUE(FileCopy("D:\\Bootcur\\big.sys", "C:\\BIG.SYS").ok());
        machine.writeFile("machine.ini", "[Drives]\r\nD=D\r\n");
        machine.open();
        QFile file(image);
        ASSERT_TRUE(file.resize(file.size() * 6 / 10));
        const QString problem = expectRefused(image, "damaged");
        EXPECT_FALSE(problem.contains("emulator")) << problem.toStdString();
    }
}

// Another program with a file of the image open for writing, as VirtualBox or VMware
// keep their disks, without QEMU's locks: the file machine.ini names, an extent of a
// split VMDK, the backing file of a qcow2.
TEST_F(ServedImages, AnotherProgramWritingAFileOfTheImageIsNamed)
{
    struct Case {
        const char *format, *file;
    };
    for (const Case c : {Case{"vmdk", "win95.vmdk"}, Case{"vmdk", "win95-s001.vmdk"},
                         Case{"qcow2-backing", "base.qcow2"}}) {
        SCOPED_TRACE(c.file);
        const QString image = machine.hostPath(QStringLiteral("win95.") + c.format);
        ASSERT_TRUE(servedimages::make(c.format, image));
        ASSERT_TRUE(QFileInfo::exists(machine.hostPath(c.file)));
        QProcess writer;
        writer.start("bash", {"-c", "exec 3<>\"$0\"; exec sleep 30", machine.hostPath(c.file)});
        ASSERT_TRUE(writer.waitForStarted());
        // Once it is sleep, the file is open.
        ASSERT_EQ(leftAfterWaiting([&] {
                      QFile name(QStringLiteral("/proc/%1/comm").arg(writer.processId()));
                      return name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "sleep" ? QString() : "bash";
                  }),
                  "");
        expectRefused(image, QStringLiteral("sleep, process %1").arg(writer.processId()));
        writer.kill();
        writer.waitForFinished();
    }
}

// Two drive letters on two partitions of one image are served once for both.
TEST_F(ServedImages, TwoPartitionsOfOneImageAreServedOnce)
{
    const QString raw = machine.hostPath("two.raw"), image = machine.hostPath("two.qcow2");
    {
        QFile file(raw);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(qint64(64) << 20));
    }
    ASSERT_TRUE(diskimages::run("sfdisk", {"-q", raw}, "start=2048, size=61440, type=06\nstart=63488, type=06\n").ok);
    ASSERT_TRUE(diskimages::run("mkfs.fat", {"-F", "16", "--offset", "2048", raw, "30720"}).ok);
    ASSERT_TRUE(diskimages::run("mkfs.fat", {"-F", "16", "--offset", "63488", raw, "32256"}).ok);
    ASSERT_TRUE(diskimages::run("qemu-img", {"convert", "-O", "qcow2", raw, image}).ok);
    machine.writeFile("machine.ini", "[Drives]\r\nC=two.qcow2\r\nD=D\r\nE=two.qcow2\r\n[Partitions]\r\nC=1\r\nE=2\r\n");
    ASSERT_TRUE(machine.open()) << machineProblem().toStdString();
    machine.writeFile("D/Bootcur/other.sys", "other picture");
    ASSERT_TRUE(FileCopy("D:\\Bootcur\\new.sys", "C:\\LOGO.SYS").ok());
    ASSERT_TRUE(FileCopy("D:\\Bootcur\\other.sys", "E:\\LOGO.SYS").ok());
    QByteArray onC, onE;
    EXPECT_TRUE(readFile("C:\\LOGO.SYS", &onC).ok());
    EXPECT_TRUE(readFile("E:\\LOGO.SYS", &onE).ok());
    EXPECT_EQ(onC, "new picture");
    EXPECT_EQ(onE, "other picture");
    machine.writeFile("machine.ini", "[Drives]\r\nD=D\r\n");
    machine.open();
    const QString back = machine.hostPath("back.raw");
    ASSERT_TRUE(diskimages::run("qemu-img", {"convert", "-O", "raw", image, back}).ok);
    EXPECT_EQ(diskimages::fsckProblems(back, 2048 * 512), "");
    EXPECT_EQ(diskimages::fsckProblems(back, qint64(63488) * 512), "");
}
