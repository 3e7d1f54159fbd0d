#include "tests/support/XServer.h"
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUuid>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

qint64 spawn(const QStringList &command, int keepFd = -1, bool quiet = false)
{
    std::vector<QByteArray> words;
    for (const QString &word : command)
        words.push_back(word.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (keepFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, keepFd, 3);
    if (quiet)
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int error = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? child : 0;
}

void stop(qint64 pid)
{
    if (pid <= 0)
        return;
    ::kill(pid_t(pid), SIGTERM);
    ::waitpid(pid_t(pid), nullptr, 0);
}

} // namespace

XServer::XServer()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString twm = QStandardPaths::findExecutable(QStringLiteral("twm"));
    if (xvfb.isEmpty() || twm.isEmpty()) {
        m_failure = QStringLiteral("Xvfb and twm are needed (bash tools/test installs them)");
        return;
    }
    // The server tells the display it took on a descriptor: no guessing of a free number.
    int numbers[2];
    if (::pipe2(numbers, O_CLOEXEC) != 0) {
        m_failure = QStringLiteral("no pipe");
        return;
    }
    m_server = spawn({xvfb, QStringLiteral("-displayfd"), QStringLiteral("3"), QStringLiteral("-screen"),
                      QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                      QStringLiteral("tcp")},
                     numbers[1]);
    ::close(numbers[1]);
    QByteArray said;
    pollfd watched{numbers[0], POLLIN, 0};
    while (m_server > 0 && !said.contains('\n') && ::poll(&watched, 1, 20000) > 0) {
        char buffer[16];
        const ssize_t got = ::read(numbers[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        said.append(buffer, got);
    }
    ::close(numbers[0]);
    if (!said.contains('\n')) {
        m_failure = QStringLiteral("Xvfb did not start");
        return;
    }
    m_display = QLatin1Char(':') + QString::fromLatin1(said.trimmed());
    qputenv("DISPLAY", m_display.toLocal8Bit());

    // Windows go where the program asks; the fonts are the core ones every server has.
    m_folder = QStringLiteral(BOOTCUR_TEST_ROOT "/") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(m_folder);
    QFile settings(m_folder + QStringLiteral("/twmrc"));
    if (settings.open(QIODevice::WriteOnly))
        settings.write("UsePPosition \"on\"\nRandomPlacement\nNoGrabServer\n"
                       "TitleFont \"fixed\"\nResizeFont \"fixed\"\nMenuFont \"fixed\"\n"
                       "IconFont \"fixed\"\nIconManagerFont \"fixed\"\n");
    settings.close();
    // It warns of every character set its fonts lack: not the test's concern.
    m_manager = spawn({twm, QStringLiteral("-display"), m_display, QStringLiteral("-f"), settings.fileName()},
                      -1, true);
    if (m_manager <= 0)
        m_failure = QStringLiteral("twm did not start");
}

XServer::~XServer()
{
    stop(m_manager);
    stop(m_server);
    if (!m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
}
