#include "platform/images/ServedImage.h"
#include "platform/images/ImageHolders.h"
#include "platform/images/ImageLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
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

// How long one qemu-img run may take.
constexpr int toolSeconds = 120;

// The files an image is kept in, as QEMU lists them: each layer of its backing chain
// (top first) and the extents of a layer kept in several.
struct Layer {
    QString file;
    std::vector<std::pair<qint64, QString>> extents; // guest bytes each holds, its file
};

std::vector<Layer> layersOf(const QJsonArray &chain)
{
    std::vector<Layer> layers;
    for (const QJsonValue &value : chain) {
        const QJsonObject about = value.toObject();
        Layer layer;
        layer.file = QFileInfo(about.value(QStringLiteral("filename")).toString()).absoluteFilePath();
        const QDir folder = QFileInfo(layer.file).dir();
        const QJsonArray extents = about.value(QStringLiteral("format-specific"))
                                       .toObject()
                                       .value(QStringLiteral("data"))
                                       .toObject()
                                       .value(QStringLiteral("extents"))
                                       .toArray();
        for (const QJsonValue &extent : extents) {
            const QJsonObject part = extent.toObject();
            layer.extents.emplace_back(part.value(QStringLiteral("virtual-size")).toInteger(),
                                       folder.absoluteFilePath(part.value(QStringLiteral("filename")).toString()));
        }
        layers.push_back(std::move(layer));
    }
    return layers;
}

QStringList filesOf(const std::vector<Layer> &layers)
{
    QStringList files;
    for (const Layer &layer : layers) {
        files.append(layer.file);
        for (const auto &extent : layer.extents)
            files.append(extent.second);
    }
    files.removeDuplicates();
    return files;
}

// The file in which QEMU's map of the image puts data past that file's end (it was cut
// short and would read as zeros, then grow back); "" when none.
QString cutShortFile(const std::vector<Layer> &layers, const QByteArray &map)
{
    QHash<QString, qint64> sizes;
    for (const QJsonValue &value : QJsonDocument::fromJson(map).array()) {
        const QJsonObject range = value.toObject();
        const qsizetype depth = range.value(QStringLiteral("depth")).toInt();
        if (!range.value(QStringLiteral("data")).toBool() || !range.contains(QStringLiteral("offset"))
            || depth >= qsizetype(layers.size()))
            continue;
        const Layer &layer = layers[size_t(depth)];
        QString file = layer.file;
        // An extent's offsets are within its own file.
        qint64 start = range.value(QStringLiteral("start")).toInteger();
        for (const auto &[holds, extentFile] : layer.extents) {
            file = extentFile;
            if (start < holds)
                break;
            start -= holds;
        }
        if (!sizes.contains(file))
            sizes.insert(file, QFileInfo(file).size());
        if (range.value(QStringLiteral("offset")).toInteger() + range.value(QStringLiteral("length")).toInteger()
            > sizes.value(file))
            return file;
    }
    return QString();
}

QString cutShortProblem(const QString &image, const QString &file)
{
    const QString where = file == image ? QString() : QStringLiteral(" (in its file %1)").arg(file);
    return QStringLiteral("The disk image %1 is damaged: it was cut short, and QEMU finds part of its data past "
                          "the end of the file%2. Nothing was written to it.\n\nPut a whole copy of it back, "
                          "for example from a backup.")
        .arg(image, where);
}

// Whether QEMU writes nothing into the image when it opens it for writing: a qcow2
// marked dirty or corrupt is repaired or refused, a VHDX with a log replays it. Only
// then do the helpers start before the checks have passed.
bool opensWithoutWriting(const QString &image, const QString &format)
{
    QFile file(image);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (format == QLatin1String("qcow2")) {
        const QByteArray header = file.read(80);
        if (header.size() < 80)
            return false;
        const quint32 version = qFromBigEndian<quint32>(header.constData() + 4);
        // Version 3 keeps its incompatible features at 72: bit 0 dirty, bit 1 corrupt.
        return version < 3 || (qFromBigEndian<quint64>(header.constData() + 72) & 3) == 0;
    }
    if (format == QLatin1String("vhdx")) {
        // Both headers; a log GUID other than zero names a log to replay.
        for (const qint64 at : {qint64(64 * 1024), qint64(128 * 1024)}) {
            if (!file.seek(at))
                return false;
            const QByteArray header = file.read(64);
            if (header.size() < 64)
                return false;
            if (header.startsWith("head") && header.mid(48, 16) != QByteArray(16, '\0'))
                return false;
        }
    }
    return true;
}

// The folder the helpers' folders go in: short enough for the sockets nbdfuse makes.
QByteArray runtimeBase()
{
    QByteArray base = qgetenv("XDG_RUNTIME_DIR");
    if (!base.startsWith('/') || base.size() > 60 || !QFileInfo(QFile::decodeName(base)).isWritable())
        base = "/tmp";
    return base;
}

constexpr char folderTemplate[] = "/bootcur-served-XXXXXX";
// The mark a torn write leaves on the image, until its lost clusters are freed.
constexpr char tornMark[] = "user.bootcur.torn";
constexpr int suffixSize = 6;

} // namespace

// The pieces of the keeper, made before it forks, which may allocate no more. Every path
// holds the folder's template, which the keeper fills once it has made the folder.
struct KeeperPlan {
    QByteArray folder, serverPid, viewPid, errors, mount;
    std::vector<QByteArray> viewArguments, unmountArguments, lazyUnmountArguments;
    std::vector<char *> viewArgv, unmountArgv, lazyUnmountArgv;
    std::vector<char *> templated; // every buffer that holds the folder's template
    int lifeRead = -1, statusWrite = -1, ownLock = -1;
    // The parent's ends, which the keeper must not keep.
    int lifeWrite = -1, statusRead = -1;
};

// A run of qemu-img, its outputs on pipes, collected once it is needed.
struct QemuRun {
    pid_t pid = -1;
    int output = -1, errors = -1;
    int exitCode = -1;
    QByteArray out, err;
    ~QemuRun();
};

namespace {

void sleepUs(long us)
{
    timespec pause{0, us * 1000L};
    while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

qint64 nowMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

std::vector<char *> argvOf(std::vector<QByteArray> &arguments)
{
    std::vector<char *> argv;
    for (QByteArray &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    return argv;
}

void startRun(QemuRun &run, const QString &program, const QStringList &arguments)
{
    std::vector<QByteArray> words{QFile::encodeName(program)};
    for (const QString &argument : arguments)
        words.push_back(QFile::encodeName(argument));
    std::vector<char *> argv = argvOf(words);
    // QEMU's words in the C locale, which the messages are matched against.
    std::vector<QByteArray> environment;
    for (char **variable = environ; *variable != nullptr; ++variable) {
        if (std::strncmp(*variable, "LC_ALL=", 7) != 0)
            environment.emplace_back(*variable);
    }
    environment.emplace_back("LC_ALL=C.UTF-8");
    std::vector<char *> envp = argvOf(environment);
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        run.err = std::strerror(errno);
        return;
    }
    if (::pipe2(err, O_CLOEXEC) != 0) {
        run.err = std::strerror(errno);
        ::close(out[0]);
        ::close(out[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    ::posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setsigdefault(&attributes, &all);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int failed = ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    ::close(out[1]);
    ::close(err[1]);
    if (failed != 0) {
        run.err = std::strerror(failed);
        ::close(out[0]);
        ::close(err[0]);
        return;
    }
    run.pid = pid;
    run.output = out[0];
    run.errors = err[0];
}

// Reads a run's outputs to their end and reaps it; one that outlives the time is killed.
void collect(QemuRun &run, int seconds)
{
    if (run.pid < 0)
        return;
    const qint64 deadline = nowMs() + qint64(seconds) * 1000;
    pollfd outputs[2] = {{run.output, POLLIN, 0}, {run.errors, POLLIN, 0}};
    QByteArray *into[2] = {&run.out, &run.err};
    bool late = false;
    while (outputs[0].fd >= 0 || outputs[1].fd >= 0) {
        const qint64 left = deadline - nowMs();
        if (left <= 0) {
            late = true;
            break;
        }
        const int polled = ::poll(outputs, 2, int(left));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled < 0)
            break;
        for (int i = 0; i < 2; ++i) {
            if (outputs[i].fd < 0 || outputs[i].revents == 0)
                continue;
            char buffer[65536];
            const ssize_t got = ::read(outputs[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                into[i]->append(buffer, got);
            } else if (got == 0 || errno != EINTR) {
                ::close(outputs[i].fd);
                outputs[i].fd = -1;
            }
        }
    }
    for (pollfd &output : outputs) {
        if (output.fd >= 0)
            ::close(output.fd);
    }
    run.output = run.errors = -1;
    if (late)
        ::kill(run.pid, SIGKILL);
    int status = 0;
    while (::waitpid(run.pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.exitCode = !late && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (late)
        run.err = "did not end";
    run.pid = -1;
}

Ran ranTool(const QString &program, const QStringList &arguments)
{
    QemuRun run;
    startRun(run, program, arguments);
    collect(run, toolSeconds);
    return {run.exitCode, run.out, run.err};
}

bool exists(const char *path) { return ::access(path, F_OK) == 0; }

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
    // A group of its own, which the qemu-nbd nbdfuse starts joins: the keeper ends both
    // through it, also a qemu-nbd whose nbdfuse died before it could tell its process.
    ::setpgid(0, 0);
    const int errors = ::open(plan.errors.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (errors >= 0)
        ::dup2(errors, 2);
    ::execv(argv[0], argv);
    ::_exit(127);
}

int pidfdOf(pid_t pid) { return pid > 0 ? int(::syscall(SYS_pidfd_open, pid, 0)) : -1; }

// Whether a child ended within the time; reaps it. Its end is waited for, not polled.
bool ended(pid_t pid, int seconds)
{
    if (const pid_t done = ::waitpid(pid, nullptr, WNOHANG); done == pid || (done < 0 && errno == ECHILD))
        return true;
    if (const int end = seconds > 0 ? pidfdOf(pid) : -1; end >= 0) {
        pollfd ending{end, POLLIN, 0};
        int polled;
        do
            polled = ::poll(&ending, 1, seconds * 1000);
        while (polled < 0 && errno == EINTR);
        ::close(end);
        const pid_t done = ::waitpid(pid, nullptr, WNOHANG);
        return done == pid || (done < 0 && errno == ECHILD);
    }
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

// Whether the view's process group (nbdfuse and the qemu-nbd it started) is empty
// within the time. The keeper reaps on the way: a qemu-nbd whose nbdfuse has gone is
// its child.
bool groupGone(pid_t group, int seconds)
{
    for (int waited = 0;; ++waited) {
        while (::waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        if (::killpg(group, 0) != 0 && errno == ESRCH)
            return true;
        if (waited >= seconds * 2000)
            return false;
        sleepUs(500);
    }
}

// qemu-nbd's process id, from the file it wrote; 0 when there is none.
pid_t serverOf(const KeeperPlan &plan)
{
    const int fd = ::open(plan.serverPid.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char text[32];
    const ssize_t got = ::read(fd, text, sizeof text);
    ::close(fd);
    // Whole once its line has ended.
    pid_t pid = 0;
    for (ssize_t i = 0; i < got; ++i) {
        if (text[i] == '\n')
            return pid;
        if (text[i] < '0' || text[i] > '9')
            return 0;
        pid = pid * 10 + (text[i] - '0');
    }
    return 0;
}

void report(const KeeperPlan &plan, const char *bytes, size_t count)
{
    // A parent that has gone is no reason to stop: the pipe's end is ignored.
    while (count > 0) {
        const ssize_t put = ::write(plan.statusWrite, bytes, count);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return;
        bytes += put;
        count -= size_t(put);
    }
}

// The view still mounted: its folder on another device, or a FUSE mount whose helper
// died ("Transport endpoint is not connected").
bool mounted(const KeeperPlan &plan)
{
    struct stat view {}, folder {};
    if (::stat(plan.mount.constData(), &view) != 0)
        return errno == ENOTCONN;
    return ::stat(plan.folder.constData(), &folder) == 0 && view.st_dev != folder.st_dev;
}

void runUnmount(char *const *argv)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execv(argv[0], argv);
        ::_exit(127);
    }
    if (pid > 0)
        endHelper(pid, endSeconds);
}

// At once, or lazily where a tool still has the view open; as root by the kernel's
// call, else the FUSE way.
void unmount(const KeeperPlan &plan)
{
    if (!mounted(plan) || ::umount2(plan.mount.constData(), 0) == 0
        || ::umount2(plan.mount.constData(), MNT_DETACH) == 0)
        return;
    runUnmount(plan.unmountArgv.data());
    if (mounted(plan))
        runUnmount(plan.lazyUnmountArgv.data());
}

void removeFolder(const KeeperPlan &plan)
{
    for (const QByteArray *file : {&plan.serverPid, &plan.viewPid, &plan.errors})
        ::unlink(file->constData());
    ::rmdir(plan.mount.constData());
    ::rmdir(plan.folder.constData());
}

// Ends both helpers, view first, unmounts what is left and removes the folder. Helpers
// that were still starting have nothing to flush and go at once.
[[noreturn]] void endAll(const KeeperPlan &plan, pid_t view, bool starting = false)
{
    if (view > 0) {
        // nbdfuse unmounts on SIGTERM and leaves the export; qemu-nbd, which serves
        // one client, flushes the image and ends.
        if (!ended(view, 0)) {
            ::kill(view, starting ? SIGKILL : SIGTERM);
            if (!ended(view, endSeconds)) {
                ::kill(view, SIGKILL);
                ended(view, endSeconds);
            }
        }
        // A qemu-nbd still starting may have missed a SIGTERM before its exec.
        if (starting)
            ::killpg(view, SIGKILL);
        if (!groupGone(view, endSeconds)) {
            ::killpg(view, SIGTERM);
            if (!groupGone(view, endSeconds)) {
                ::killpg(view, SIGKILL);
                groupGone(view, endSeconds);
            }
        }
    }
    unmount(plan);
    removeFolder(plan);
    ::_exit(0);
}

// Whether the life line has no writer left: the program and its tools have gone.
bool lifeEnded(const KeeperPlan &plan, int timeoutMs)
{
    pollfd life{plan.lifeRead, POLLIN, 0};
    if (::poll(&life, 1, timeoutMs) <= 0)
        return false;
    char byte;
    const ssize_t got = ::read(plan.lifeRead, &byte, 1);
    return got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN);
}

// The keeper, in the child of a fork: only calls that are safe there.
[[noreturn]] void keep(const KeeperPlan &plan)
{
    // A start meanwhile tells the keeper, whose lock goes soon once its program has
    // gone, from a program at work (ImageLock).
    ::prctl(PR_SET_NAME, keeperName);
    // The program's handlers are not the keeper's; a parent gone mid-report is no
    // reason to die (SIGPIPE), and nothing blocks the ends it is sent.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal)
        ::sigaction(signal, &action, nullptr);
    action.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &action, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::setsid();
    // A qemu-nbd whose nbdfuse died is the keeper's to end and to reap.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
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

    // The folder is made here, so that whatever ends the program leaves none: the
    // keeper removes it on every way out.
    if (::mkdtemp(const_cast<char *>(plan.folder.constData())) == nullptr) {
        report(plan, "------F", suffixSize + 1);
        ::_exit(1);
    }
    const char *suffix = plan.folder.constData() + plan.folder.size() - suffixSize;
    for (char *buffer : plan.templated) {
        if (char *at = std::strstr(buffer, folderTemplate))
            std::memcpy(at + sizeof folderTemplate - 1 - suffixSize, suffix, suffixSize);
    }
    report(plan, suffix, suffixSize);
    if (::mkdir(plan.mount.constData(), 0700) != 0) {
        report(plan, "F", 1);
        removeFolder(plan);
        ::_exit(1);
    }

    // nbdfuse starts qemu-nbd itself, on a socket of its own.
    const pid_t view = startHelper(plan, plan.viewArgv.data());
    if (view < 0) {
        // Why the fork failed goes with the state: the byte after it is the errno.
        const char state[2] = {'F', char(errno)};
        report(plan, state, 2);
        removeFolder(plan);
        ::_exit(1);
    }
    pid_t server = 0;
    for (const qint64 until = nowMs() + startSeconds * 1000;
         !(exists(plan.viewPid.constData()) && (server = serverOf(plan)) > 0);) {
        if (lifeEnded(plan, 1))
            endAll(plan, view, true);
        if (view < 0 || ended(view, 0) || nowMs() > until) {
            report(plan, nowMs() > until ? "T" : "V", 1);
            // What the helpers said, before it goes with the folder.
            static char said[4096];
            const int errors = ::open(plan.errors.constData(), O_RDONLY | O_CLOEXEC);
            const ssize_t got = errors >= 0 ? ::read(errors, said, sizeof said) : 0;
            if (got > 0)
                report(plan, said, size_t(got));
            endAll(plan, view, true);
        }
    }
    report(plan, "R", 1);
    ::close(plan.statusWrite);

    // Until the program and every tool it gave the line to have gone, or a helper ends
    // on its own: then the other goes too and the view with its folder, so that no
    // dead mount is left and every later use of the view fails.
    const int viewFd = pidfdOf(view), serverFd = pidfdOf(server);
    pollfd watched[3] = {{plan.lifeRead, POLLIN, 0}, {viewFd, POLLIN, 0}, {serverFd, POLLIN, 0}};
    for (;;) {
        const bool polling = viewFd >= 0 && serverFd >= 0;
        const int polled = ::poll(watched, 3, polling ? -1 : 100);
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled > 0 && watched[0].revents != 0) {
            char byte;
            const ssize_t got = ::read(plan.lifeRead, &byte, 1);
            if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN))
                break;
        }
        const bool helperEnded = polled > 0 ? watched[1].revents != 0 || watched[2].revents != 0
                                            : !polling && (ended(view, 0) || (server > 0 && ::kill(server, 0) != 0));
        if (helperEnded) {
            // What was written since the last flush may be torn: the next open frees
            // what it left.
            if (plan.ownLock >= 0)
                ::fsetxattr(plan.ownLock, tornMark, "1", 1, 0);
            break;
        }
    }
    endAll(plan, view);
}

std::vector<std::weak_ptr<ServedImage>> &servedImages()
{
    static std::vector<std::weak_ptr<ServedImage>> served;
    return served;
}

// Images whose serving start() began, until serve() finishes them.
std::vector<std::shared_ptr<ServedImage>> &startedImages()
{
    static std::vector<std::shared_ptr<ServedImage>> started;
    return started;
}

// Why the helpers did not come up: the status the keeper reported ('S' the server, 'V'
// the view, 'F' a fork, 0 none) and the errno of a fork that failed.
QString startProblem(const QString &image, const QString &formatName, char status, const QByteArray &errors,
                     int error)
{
    // qemu-nbd, which nbdfuse started, said why it could not serve the image.
    if (errors.contains("qemu-nbd: "))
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

QemuRun::~QemuRun()
{
    if (pid > 0)
        ::kill(pid, SIGKILL);
    collect(*this, endSeconds);
}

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


ServedImage::ServedImage() : m_checks(new QemuRun[3]) {}

std::shared_ptr<ServedImage> ServedImage::begin(const QString &imageFile, const QString &format,
                                                const QString &formatName, std::shared_ptr<ImageLock> ownLock)
{
    const ServingTools tools;
    std::shared_ptr<ServedImage> served(new ServedImage);
    served->m_image = imageFile;
    served->m_format = format;
    served->m_formatName = formatName;
    served->m_ownLock = std::move(ownLock);
    if (served->m_problem = servingToolsProblem(imageFile, formatName, tools); !served->m_problem.isEmpty())
        return served;
    served->m_torn = ::getxattr(QFile::encodeName(imageFile).constData(), tornMark, nullptr, 0) >= 0;
    served->m_together = opensWithoutWriting(imageFile, format);
    // The helpers take longest: they go first.
    if (served->m_together)
        served->m_problem = served->startKeeper();
    served->startChecks(served->m_together);
    return served;
}

void ServedImage::start(const QString &imageFile, const QString &format, const QString &formatName,
                        std::shared_ptr<ImageLock> ownLock)
{
    for (const std::shared_ptr<ServedImage> &started : startedImages()) {
        if (started->m_image == imageFile)
            return;
    }
    startedImages().push_back(begin(imageFile, format, formatName, std::move(ownLock)));
}

std::shared_ptr<ServedImage> ServedImage::serve(const QString &imageFile, const QString &format,
                                                const QString &formatName,
                                                std::shared_ptr<ImageLock> ownLock, QString *problem)
{
    std::erase_if(servedImages(), [](const std::weak_ptr<ServedImage> &image) { return image.expired(); });
    // Another partition of an image this process serves: the same helpers.
    for (const std::weak_ptr<ServedImage> &image : servedImages()) {
        if (std::shared_ptr<ServedImage> served = image.lock(); served && served->m_image == imageFile) {
            problem->clear();
            return served;
        }
    }
    std::shared_ptr<ServedImage> served;
    std::vector<std::shared_ptr<ServedImage>> &started = startedImages();
    const auto begun = std::find_if(started.begin(), started.end(),
                                    [&](const std::shared_ptr<ServedImage> &image) { return image->m_image == imageFile; });
    if (begun != started.end()) {
        served = *begun;
        started.erase(begun);
    }
    // One begun as another format ends before the image is served as this one.
    if (served && served->m_format != format)
        served.reset();
    if (!served)
        served = begin(imageFile, format, formatName, std::move(ownLock));
    *problem = served->finish();
    if (!problem->isEmpty())
        return nullptr;
    servedImages().push_back(served);
    return served;
}

QString ServedImage::finish()
{
    QString problem = m_problem;
    if (problem.isEmpty() && m_together) {
        const QString served = awaitKeeper();
        problem = checksProblem();
        // QEMU could not serve the image: the checks alone, as they run without a
        // server beside them, say why in terms we can name (an emulator's lock, a
        // secret it lacks, a file cut short).
        if (!served.isEmpty())
            problem = checkedAlone(served);
    } else if (problem.isEmpty()) {
        if (problem = checksProblem(); problem.isEmpty())
            problem = startKeeper();
        if (problem.isEmpty())
            problem = awaitKeeper();
    }
    // Nothing of a refused image is flushed or read.
    if (!problem.isEmpty())
        m_view.clear();
    return problem;
}

void ServedImage::startChecks(bool beside)
{
    const ServingTools tools;
    // Beside a server of our own QEMU's checks share the image; alone they are refused
    // where an emulator holds it, which is how they tell.
    QStringList inFormat{QStringLiteral("-f"), m_format, m_image};
    if (beside)
        inFormat.prepend(QStringLiteral("-U"));
    startRun(m_checks[0], tools.qemuImg, QStringList{QStringLiteral("check")} + inFormat);
    startRun(m_checks[1], tools.qemuImg, QStringList{QStringLiteral("map"), QStringLiteral("--output=json")} + inFormat);
    startRun(m_checks[2], tools.qemuImg,
             QStringList{QStringLiteral("info"), QStringLiteral("--backing-chain"), QStringLiteral("--output=json")} + inFormat);
    m_checksRunning = true;
}

QString ServedImage::checkedAlone(const QString &served)
{
    const std::shared_ptr<ImageLock> lock = m_ownLock;
    end();
    m_ownLock = lock;
    startChecks(false);
    const QString checked = checksProblem();
    return checked.isEmpty() ? served : checked;
}

// Everything QEMU must be able to open before a byte is written: the image itself, not
// encrypted, its backing chain, every file of it whole, no damage qemu-img check can
// find, and no other program writing any of its files. Only when the check cannot open
// the image does a plain qemu-img info tell why, in terms we can name.
QString ServedImage::checksProblem()
{
    const ServingTools tools;
    QemuRun &check = m_checks[0], &map = m_checks[1], &info = m_checks[2];
    for (int i = 0; i < 3; ++i)
        collect(m_checks[i], toolSeconds);
    m_checksRunning = false;
    const std::vector<Layer> layers =
        info.exitCode == 0 ? layersOf(QJsonDocument::fromJson(info.out).array()) : std::vector<Layer>();
    QStringList files = filesOf(layers);
    if (files.isEmpty())
        files = {m_image};
    // An emulator without QEMU's locks (VirtualBox, VMware) still has its disk open;
    // our own helpers are left out.
    if (const ImageHolder writer = imageHolder(files, true, m_keeper); writer.pid > 0)
        return openForWritingProblem(m_image, writer);
    if (check.exitCode == checkFoundCorruption)
        return QStringLiteral("The disk image %1 is damaged: qemu-img check finds errors in it. Nothing was "
                              "written to it.\n\nRepair a copy of it first, for example:\nqemu-img check -r all \"%1\"")
            .arg(m_image);
    // A format without a check, or only leaked clusters (room lost, no data), is fine.
    const bool checked = check.exitCode == 0 || check.exitCode == checkFoundLeaksOnly
        || check.err.contains("does not support checks");
    if (checked && info.exitCode == 0 && map.exitCode == 0) {
        if (const QString file = cutShortFile(layers, map.out); !file.isEmpty())
            return cutShortProblem(m_image, file);
        return QString();
    }
    if (check.err.contains("has been truncated"))
        return cutShortProblem(m_image, m_image);
    const Ran plain = ranTool(tools.qemuImg, {QStringLiteral("info"), QStringLiteral("--output=json"),
                                              QStringLiteral("-f"), m_format, m_image});
    if (plain.exitCode != 0)
        return qemuProblem(m_image, m_formatName, plain.errors);
    const QJsonObject about = QJsonDocument::fromJson(plain.output).object();
    if (about.value(QStringLiteral("encrypted")).toBool())
        return QStringLiteral("The disk image %1 is encrypted, which Bootcurator cannot use.\n\n"
                              "Make an unencrypted copy of it first, for example with qemu-img convert.")
            .arg(m_image);
    const QString backing = about.value(QStringLiteral("full-backing-filename")).toString();
    if (!backing.isEmpty() && !QFileInfo(backing).isFile())
        return QStringLiteral("The disk image %1 is kept over the backing file %2, which is missing.\n\n"
                              "Put the backing file back where the image names it. Nothing was written.")
            .arg(m_image, backing);
    return qemuProblem(m_image, m_formatName, !check.err.isEmpty() ? check.err : !info.err.isEmpty() ? info.err : map.err);
}

QString ServedImage::startKeeper()
{
    const ServingTools tools;
    // A host call that failed: its errno, taken before anything is undone.
    const auto failed = [&](int error) {
        return QStringLiteral("The disk image %1 cannot be served: %2.")
            .arg(m_image, QString::fromLocal8Bit(std::strerror(error)));
    };
    m_plan = std::make_unique<KeeperPlan>();
    KeeperPlan &plan = *m_plan;
    plan.folder = runtimeBase() + folderTemplate;
    plan.serverPid = plan.folder + "/server.pid";
    plan.viewPid = plan.folder + "/view.pid";
    plan.errors = plan.folder + "/errors";
    plan.mount = plan.folder + "/view";
    // One client, the view; when it leaves, qemu-nbd ends.
    plan.viewArguments = {QFile::encodeName(tools.nbdfuse), "-P", plan.viewPid, plan.mount, "[",
                          QFile::encodeName(tools.qemuNbd), "--format=" + m_format.toLatin1(),
                          "--pid-file=" + plan.serverPid, "--cache=writeback", QFile::encodeName(m_image), "]"};
    plan.unmountArguments = {QFile::encodeName(tools.fusermount), "-u", plan.mount};
    plan.lazyUnmountArguments = {QFile::encodeName(tools.fusermount), "-u", "-z", plan.mount};
    plan.viewArgv = argvOf(plan.viewArguments);
    plan.unmountArgv = argvOf(plan.unmountArguments);
    plan.lazyUnmountArgv = argvOf(plan.lazyUnmountArguments);
    for (QByteArray *path : {&plan.folder, &plan.serverPid, &plan.viewPid, &plan.errors, &plan.mount})
        plan.templated.push_back(path->data());
    for (std::vector<QByteArray> *arguments : {&plan.viewArguments, &plan.unmountArguments, &plan.lazyUnmountArguments}) {
        for (QByteArray &argument : *arguments) {
            if (argument.contains(folderTemplate))
                plan.templated.push_back(argument.data());
        }
    }
    int life[2], status[2];
    if (::pipe2(life, O_CLOEXEC) != 0)
        return failed(errno);
    if (::pipe2(status, O_CLOEXEC) != 0) {
        const int error = errno;
        ::close(life[0]);
        ::close(life[1]);
        return failed(error);
    }
    plan.lifeRead = life[0];
    plan.statusWrite = status[1];
    plan.ownLock = m_ownLock ? m_ownLock->descriptor() : -1;
    plan.lifeWrite = life[1];
    plan.statusRead = status[0];
    const pid_t keeper = ::fork();
    if (keeper == 0)
        keep(plan);
    const int error = errno;
    ::close(life[0]);
    ::close(status[1]);
    m_lifeLine = life[1];
    m_status = status[0];
    if (keeper < 0)
        return failed(error);
    m_keeper = keeper;
    return QString();
}

QString ServedImage::awaitKeeper()
{
    // The folder's name first, then one state, then (when it failed) what the helpers said.
    QByteArray said;
    const qint64 until = nowMs() + (startSeconds + endSeconds) * 1000;
    for (bool more = true; more && (said.size() <= suffixSize || said.at(suffixSize) != 'R');) {
        pollfd ready{m_status, POLLIN, 0};
        const qint64 left = until - nowMs();
        const int polled = left > 0 ? ::poll(&ready, 1, int(left)) : 0;
        if (polled < 0 && errno == EINTR)
            continue;
        char buffer[4096];
        const ssize_t got = polled > 0 ? ::read(m_status, buffer, sizeof buffer) : 0;
        if (got < 0 && errno == EINTR)
            continue;
        if (got > 0)
            said.append(buffer, got);
        more = got > 0;
    }
    ::close(m_status);
    m_status = -1;
    if (said.size() >= suffixSize && !said.startsWith('-'))
        m_folder = QFile::decodeName(runtimeBase() + QByteArray(folderTemplate).chopped(suffixSize) + said.left(suffixSize));
    const char state = said.size() > suffixSize ? said.at(suffixSize) : 0;
    if (state == 'R') {
        m_view = m_folder + QStringLiteral("/view/nbd");
        return QString();
    }
    // After a failed fork, the byte after the state is its errno.
    const int forkError = state == 'F' && said.size() > suffixSize + 1 ? int((unsigned char)said.at(suffixSize + 1)) : 0;
    return startProblem(m_image, m_formatName, state, said.mid(suffixSize + (forkError != 0 ? 2 : 1)), forkError);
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

void ServedImage::reclaimed()
{
    if (m_torn && m_ownLock)
        ::fremovexattr(m_ownLock->descriptor(), tornMark);
}

ServedImage::~ServedImage() { end(); }

void ServedImage::end()
{
    // QEMU writes what it holds before the view goes.
    flush();
    m_view.clear();
    if (m_checksRunning) {
        for (int i = 0; i < 3; ++i) {
            if (m_checks[i].pid > 0)
                ::kill(m_checks[i].pid, SIGKILL);
            collect(m_checks[i], endSeconds);
        }
        m_checksRunning = false;
    }
    if (m_status >= 0)
        ::close(m_status);
    m_status = -1;
    if (m_lifeLine >= 0)
        ::close(m_lifeLine);
    m_lifeLine = -1;
    if (m_keeper > 0) {
        if (!ended(m_keeper, 3 * endSeconds)) {
            ::kill(m_keeper, SIGKILL);
            ended(m_keeper, endSeconds);
            // What a keeper that did not end left behind.
            if (!m_folder.isEmpty()) {
                const QByteArray folder = QFile::encodeName(m_folder);
                for (const char *file : {"/server.pid", "/view.pid", "/errors"})
                    ::unlink((folder + file).constData());
                ::umount2((folder + "/view").constData(), MNT_DETACH);
                ::rmdir((folder + "/view").constData());
                ::rmdir(folder.constData());
            }
        }
        m_keeper = -1;
    }
    m_folder.clear();
    m_ownLock.reset();
}

void endServedImages()
{
    for (const std::weak_ptr<ServedImage> &image : servedImages()) {
        if (const std::shared_ptr<ServedImage> served = image.lock())
            served->end();
    }
    for (const std::shared_ptr<ServedImage> &started : startedImages())
        started->end();
}

} // namespace platform
