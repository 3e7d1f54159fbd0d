#include "platform/images/ServedImage.h"
#include "platform/images/ImageHolders.h"
#include "platform/images/ImageLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// How long the helpers may take to come up, and to end.
constexpr int startSeconds = 30;
constexpr int endSeconds = 20;
// qemu-img check's exit codes: damage found, leaked clusters only, no check for the format.
constexpr int checkFoundCorruption = 2;
constexpr int checkFoundLeaksOnly = 3;

// Whether QEMU refused the image for a lock held elsewhere, in its own words: "Failed
// to get \"write\" lock", "Failed to get shared \"write\" lock", "Failed to lock byte
// 100", with its hint "Is another process using the image [...]?".
bool saysLockedElsewhere(const QByteArray &errors)
{
    static const QRegularExpression lockMessage(QStringLiteral(
        "Failed to get (shared )?\"[a-z ]+\" lock|Failed to lock byte [0-9]+|Is another process using the image"));
    return lockMessage.match(QString::fromLocal8Bit(errors)).hasMatch();
}

// What QEMU says, made ours: a lock held elsewhere is an emulator at work; anything else
// in QEMU's own words.
QString qemuProblem(const QString &image, const QString &formatName, const QByteArray &errors)
{
    if (saysLockedElsewhere(errors))
        return emulatorBusyProblem(image, imageHolder(image));
    QString said = QString::fromLocal8Bit(errors).trimmed();
    said.remove(QStringLiteral("qemu-img: "));
    said.remove(QStringLiteral("qemu-nbd: "));
    return QStringLiteral("QEMU cannot open the disk image %1 as a %2 image: %3\n\nNothing was written to it.")
        .arg(image, formatName, said);
}

struct Ran {
    int exitCode = -1;
    QByteArray output, errors;
};

Ran runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setChildProcessModifier([] { ::setsid(); });
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Ran ran;
    if (!process.waitForStarted() || !process.waitForFinished(120 * 1000)) {
        process.kill();
        process.waitForFinished();
        ran.errors = "did not end";
        return ran;
    }
    ran.output = process.readAllStandardOutput();
    ran.errors = process.readAllStandardError();
    ran.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return ran;
}

// Everything QEMU must be able to open before a byte is written: the image itself, not
// encrypted, its backing chain, and no damage qemu-img check can find. The check opens
// all of it; only when it cannot does qemu-img info tell why, in terms we can name.
QString imageProblem(const QString &image, const QString &format, const QString &formatName,
                     const ServingTools &tools)
{
    const Ran check = runTool(tools.qemuImg, {QStringLiteral("check"), QStringLiteral("-f"), format, image});
    if (check.exitCode == checkFoundCorruption)
        return QStringLiteral("The disk image %1 is damaged: qemu-img check finds errors in it. Nothing was "
                              "written to it.\n\nRepair a copy of it first, for example:\nqemu-img check -r all \"%1\"")
            .arg(image);
    // A format without a check, or only leaked clusters (room lost, no data), is fine.
    if (check.exitCode == 0 || check.exitCode == checkFoundLeaksOnly || check.errors.contains("does not support checks"))
        return QString();
    const Ran info = runTool(tools.qemuImg, {QStringLiteral("info"), QStringLiteral("--output=json"),
                                             QStringLiteral("-f"), format, image});
    if (info.exitCode != 0)
        return qemuProblem(image, formatName, info.errors);
    const QJsonObject about = QJsonDocument::fromJson(info.output).object();
    if (about.value(QStringLiteral("encrypted")).toBool())
        return QStringLiteral("The disk image %1 is encrypted, which Bootcurator cannot use.\n\n"
                              "Make an unencrypted copy of it first, for example with qemu-img convert.")
            .arg(image);
    const QString backing = about.value(QStringLiteral("full-backing-filename")).toString();
    if (!backing.isEmpty() && !QFileInfo(backing).isFile())
        return QStringLiteral("The disk image %1 is kept over the backing file %2, which is missing.\n\n"
                              "Put the backing file back where the image names it. Nothing was written.")
            .arg(image, backing);
    return qemuProblem(image, formatName, check.errors);
}

// The folder for the socket and the view: short enough for a socket's path.
QByteArray privateFolder()
{
    QByteArray base = qgetenv("XDG_RUNTIME_DIR");
    if (!base.startsWith('/') || base.size() > 60 || !QFileInfo(QFile::decodeName(base)).isWritable())
        base = "/tmp";
    QByteArray folder = base + "/bootcur-served-XXXXXX";
    // mkdtemp makes it with mode 700.
    if (::mkdtemp(folder.data()) == nullptr)
        return {};
    return folder;
}

// The pieces of the keeper, made before it forks, which may allocate no more.
struct KeeperPlan {
    QByteArray socket, serverPid, viewPid, errors, mount, folder;
    std::vector<QByteArray> serverArguments, viewArguments;
    std::vector<char *> serverArgv, viewArgv;
    int lifeRead = -1, statusWrite = -1, ownLock = -1;
    // The parent's ends, which the keeper must not keep.
    int lifeWrite = -1, statusRead = -1;
};

void sleepUs(long us)
{
    timespec pause{0, us * 1000L};
    while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

bool exists(const QByteArray &path) { return ::access(path.constData(), F_OK) == 0; }

// A helper, ending with its keeper.
pid_t startHelper(const KeeperPlan &plan, char *const *argv)
{
    const pid_t keeper = ::getpid();
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != keeper)
        ::_exit(127);
    const int errors = ::open(plan.errors.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (errors >= 0)
        ::dup2(errors, 2);
    ::execv(argv[0], argv);
    ::_exit(127);
}

// Whether a child ended within the time; reaps it.
bool ended(pid_t pid, int seconds)
{
    for (int waited = 0;; ++waited) {
        const pid_t done = ::waitpid(pid, nullptr, WNOHANG);
        if (done == pid || (done < 0 && errno == ECHILD))
            return true;
        if (waited >= seconds * 2000)
            return false;
        sleepUs(500);
    }
}

void endHelper(pid_t pid, int seconds)
{
    if (ended(pid, 0))
        return;
    ::kill(pid, SIGTERM);
    if (ended(pid, seconds))
        return;
    ::kill(pid, SIGKILL);
    ended(pid, seconds);
}

void report(const KeeperPlan &plan, char status)
{
    while (::write(plan.statusWrite, &status, 1) < 0 && errno == EINTR) {
    }
}

void removeFolder(const KeeperPlan &plan)
{
    for (const QByteArray *file : {&plan.socket, &plan.serverPid, &plan.viewPid, &plan.errors})
        ::unlink(file->constData());
    ::rmdir(plan.mount.constData());
    ::rmdir(plan.folder.constData());
}

// The keeper, in the child of a fork: only calls that are safe there.
[[noreturn]] void keep(const KeeperPlan &plan)
{
    ::setsid();
    const int nothing = ::open("/dev/null", O_RDWR);
    for (int standard = 0; standard < 3; ++standard)
        ::dup2(nothing, standard);
    // Its own end of the life line would keep it waiting for ever.
    ::close(plan.lifeWrite);
    ::close(plan.statusRead);
    // Nothing else of this process stays open in the keeper but what it needs (another
    // image's life line would keep that image's helpers).
    int kept[] = {plan.lifeRead, plan.statusWrite, plan.ownLock};
    std::sort(std::begin(kept), std::end(kept));
    unsigned from = 3;
    for (const int fd : kept) {
        if (unsigned(fd) > from && ::syscall(SYS_close_range, from, unsigned(fd) - 1, 0) != 0) {
            for (unsigned other = from; other < unsigned(fd); ++other)
                ::close(int(other));
        }
        from = unsigned(fd) + 1;
    }
    if (::syscall(SYS_close_range, from, ~0U, 0) != 0) {
        for (unsigned other = from; other < 65536; ++other)
            ::close(int(other));
    }

    const pid_t server = startHelper(plan, plan.serverArgv.data());
    if (server < 0) {
        // Why the fork failed goes with the status: the byte after it is the errno.
        const char error = char(errno);
        report(plan, 'F');
        report(plan, error);
        ::_exit(1);
    }
    for (int waited = 0; !(exists(plan.serverPid) && exists(plan.socket)); ++waited) {
        if (server < 0 || ended(server, 0) || waited > startSeconds * 2000) {
            endHelper(server, endSeconds);
            report(plan, 'S');
            ::_exit(1);
        }
        sleepUs(500);
    }
    const pid_t view = startHelper(plan, plan.viewArgv.data());
    if (view < 0) {
        const char error = char(errno);
        endHelper(server, endSeconds);
        report(plan, 'F');
        report(plan, error);
        ::_exit(1);
    }
    for (int waited = 0; !exists(plan.viewPid); ++waited) {
        if (view < 0 || ended(view, 0) || waited > startSeconds * 2000) {
            endHelper(view, endSeconds);
            endHelper(server, endSeconds);
            report(plan, 'V');
            ::_exit(1);
        }
        sleepUs(500);
    }
    report(plan, 'R');
    ::close(plan.statusWrite);

    // Until the program and every tool it gave the line to have gone.
    for (char byte;;) {
        const ssize_t got = ::read(plan.lifeRead, &byte, 1);
        if (got == 0 || (got < 0 && errno != EINTR))
            break;
    }
    // The view goes first: nbdfuse unmounts on SIGTERM and leaves the export, and
    // qemu-nbd, which serves one client, flushes the image and ends.
    ::kill(view, SIGTERM);
    if (!ended(view, endSeconds)) {
        ::kill(view, SIGKILL);
        ended(view, endSeconds);
        ::umount2(plan.mount.constData(), MNT_DETACH);
    }
    if (!ended(server, endSeconds))
        endHelper(server, endSeconds);
    removeFolder(plan);
    ::_exit(0);
}

std::vector<std::weak_ptr<ServedImage>> &servedImages()
{
    static std::vector<std::weak_ptr<ServedImage>> served;
    return served;
}

std::vector<char *> argvOf(std::vector<QByteArray> &arguments)
{
    std::vector<char *> argv;
    for (QByteArray &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    return argv;
}

// Why the helpers did not come up: the status the keeper reported ('S' the server, 'V'
// the view, 'F' a fork, 0 none) and the errno of a fork that failed.
QString startProblem(const QString &image, const QString &formatName, char status, const QByteArray &errors,
                     int error)
{
    if (status == 'S')
        return qemuProblem(image, formatName, errors);
    const QString said = QString::fromLocal8Bit(errors).trimmed();
    if (status == 'V')
        return QStringLiteral("The disk image %1 is a %2 image, which Bootcurator shows through FUSE, but the "
                              "system refused to mount the FUSE view (%3).\n\nFUSE must be allowed here: the "
                              "device /dev/fuse and fusermount3 of the Debian package fuse3 (in a container, "
                              "the device and the right to mount).")
            .arg(image, formatName, said.isEmpty() ? QStringLiteral("nbdfuse ended") : said);
    return QStringLiteral("The disk image %1 could not be served: its helpers did not start%2.")
        .arg(image, error != 0 ? QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(error))) : QString());
}

} // namespace

QString servingToolsProblem(const QString &imageFile, const QString &formatName, const ServingTools &tools)
{
    struct Piece {
        QString path;
        const char *package;
    };
    const Piece pieces[] = {
        {tools.qemuImg, "qemu-utils"}, {tools.qemuNbd, "qemu-utils"}, {tools.nbdfuse, "libnbd-bin"},
        {tools.fusermount, "fuse3"}};
    for (const Piece &piece : pieces) {
        if (QFileInfo(piece.path).isExecutable())
            continue;
        return QStringLiteral("The disk image %1 is a %2 image, which Bootcurator reaches through QEMU and "
                              "FUSE, but %3 is missing.\n\nInstall the Debian package %4 (as root: apt-get "
                              "install %4), then start Bootcurator again.")
            .arg(imageFile, formatName, QFileInfo(piece.path).fileName(), QLatin1String(piece.package));
    }
    if (!QFileInfo::exists(tools.fuseDevice))
        return QStringLiteral("The disk image %1 is a %2 image, which Bootcurator shows through FUSE, but the "
                              "FUSE device %3 is missing.\n\nLoad the kernel's fuse module (modprobe fuse; the "
                              "Debian package fuse3 brings the rest), or give a container the device %3.")
            .arg(imageFile, formatName, tools.fuseDevice);
    // Debian gives every user the device (mode 666); some hosts and containers keep it
    // to root, and then nbdfuse cannot mount.
    if (::access(QFile::encodeName(tools.fuseDevice).constData(), R_OK | W_OK) != 0)
        return QStringLiteral("The disk image %1 is a %2 image, which Bootcurator shows through FUSE, but this "
                              "user may not open the FUSE device %3 (%4).\n\nGive users the device as Debian's "
                              "fuse3 does (mode 666), or let a container's user have it.")
            .arg(imageFile, formatName, tools.fuseDevice, QString::fromLocal8Bit(std::strerror(errno)));
    return QString();
}

std::shared_ptr<ServedImage> ServedImage::serve(const QString &imageFile, const QString &format,
                                                const QString &formatName,
                                                std::shared_ptr<ImageLock> ownLock, QString *problem)
{
    const ServingTools tools;
    if (*problem = servingToolsProblem(imageFile, formatName, tools); !problem->isEmpty())
        return nullptr;
    std::shared_ptr<ServedImage> served(new ServedImage);
    served->m_image = imageFile;
    served->m_ownLock = std::move(ownLock);
    // An emulator without QEMU's locks (VirtualBox, VMware) still has its disk open.
    if (const ImageHolder writer = imageHolder(imageFile, true); writer.pid > 0) {
        *problem = openForWritingProblem(imageFile, writer);
        return nullptr;
    }
    if (*problem = imageProblem(imageFile, format, formatName, tools); !problem->isEmpty())
        return nullptr;

    // A host call that failed: its errno, taken before anything is undone.
    const auto failed = [&](int error) {
        *problem = QStringLiteral("The disk image %1 cannot be served: %2.")
                       .arg(imageFile, QString::fromLocal8Bit(std::strerror(error)));
        return nullptr;
    };
    const QByteArray folder = privateFolder();
    if (folder.isEmpty())
        return failed(errno);
    KeeperPlan plan;
    plan.folder = folder;
    plan.socket = folder + "/nbd.sock";
    plan.serverPid = folder + "/server.pid";
    plan.viewPid = folder + "/view.pid";
    plan.errors = folder + "/errors";
    plan.mount = folder + "/view";
    if (::mkdir(plan.mount.constData(), 0700) != 0) {
        const int error = errno;
        ::rmdir(folder.constData());
        return failed(error);
    }
    // One client, the view; when it leaves, qemu-nbd ends.
    plan.serverArguments = {QFile::encodeName(tools.qemuNbd), "--format=" + format.toLatin1(),
                            "--socket=" + plan.socket, "--pid-file=" + plan.serverPid,
                            "--cache=writeback", QFile::encodeName(imageFile)};
    plan.viewArguments = {QFile::encodeName(tools.nbdfuse), "-P", plan.viewPid, plan.mount,
                          "--unix", plan.socket};
    plan.serverArgv = argvOf(plan.serverArguments);
    plan.viewArgv = argvOf(plan.viewArguments);
    int life[2], status[2];
    if (::pipe2(life, O_CLOEXEC) != 0) {
        const int error = errno;
        removeFolder(plan);
        return failed(error);
    }
    if (::pipe2(status, O_CLOEXEC) != 0) {
        const int error = errno;
        ::close(life[0]);
        ::close(life[1]);
        removeFolder(plan);
        return failed(error);
    }
    plan.lifeRead = life[0];
    plan.statusWrite = status[1];
    plan.ownLock = served->m_ownLock->descriptor();
    plan.lifeWrite = life[1];
    plan.statusRead = status[0];
    const pid_t keeper = ::fork();
    if (keeper == 0)
        keep(plan);
    int forkError = keeper < 0 ? errno : 0;
    ::close(life[0]);
    ::close(status[1]);
    served->m_lifeLine = life[1];
    served->m_keeper = keeper;
    served->m_folder = QFile::decodeName(folder);
    char state = 0;
    if (keeper > 0) {
        pollfd ready{status[0], POLLIN, 0};
        int polled;
        do
            polled = ::poll(&ready, 1, (startSeconds + endSeconds) * 1000);
        while (polled < 0 && errno == EINTR);
        if (polled > 0 && ::read(status[0], &state, 1) != 1)
            state = 0;
        unsigned char error = 0;
        if (state == 'F' && ::read(status[0], &error, 1) == 1)
            forkError = error;
    }
    ::close(status[0]);
    if (state == 'R') {
        served->m_view = QFile::decodeName(plan.mount + "/nbd");
        std::erase_if(servedImages(), [](const std::weak_ptr<ServedImage> &image) { return image.expired(); });
        servedImages().push_back(served);
        return served;
    }
    QFile errors(QFile::decodeName(plan.errors));
    const QByteArray said = errors.open(QIODevice::ReadOnly) ? errors.read(4096) : QByteArray();
    *problem = startProblem(imageFile, formatName, state, said, forkError);
    // The keeper has ended or ends now; the folder goes with this object.
    return nullptr;
}

int ServedImage::flush() const
{
    if (m_view.isEmpty())
        return ENXIO;
    const int fd = ::open(QFile::encodeName(m_view).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int result = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return result;
}

ServedImage::~ServedImage() { end(); }

void ServedImage::end()
{
    // QEMU writes what it holds before the view goes.
    flush();
    m_view.clear();
    if (m_lifeLine >= 0)
        ::close(m_lifeLine);
    m_lifeLine = -1;
    if (m_keeper > 0) {
        if (!ended(m_keeper, 3 * endSeconds)) {
            ::kill(m_keeper, SIGKILL);
            ended(m_keeper, endSeconds);
        }
        m_keeper = -1;
    }
    if (!m_folder.isEmpty()) {
        // What a keeper that failed to start left behind.
        const QByteArray folder = QFile::encodeName(m_folder);
        for (const char *file : {"/nbd.sock", "/server.pid", "/view.pid", "/errors"})
            ::unlink((folder + file).constData());
        ::rmdir((folder + "/view").constData());
        ::rmdir(folder.constData());
        m_folder.clear();
    }
    m_ownLock.reset();
}

void endServedImages()
{
    for (const std::weak_ptr<ServedImage> &image : servedImages()) {
        if (const std::shared_ptr<ServedImage> served = image.lock())
            served->end();
    }
}

} // namespace platform
