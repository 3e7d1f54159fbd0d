/*
 * Starts a virtual X server and a window manager for tests, and ends both with the object. The
 * constructor reads the display number from the server through a pipe, sets DISPLAY, starts the
 * manager and waits until it really manages a window. Each step needs the one before; a step that
 * fails leaves its reason in m_failure. The destructor undoes the steps in reverse.
 */
#include "tests/support/XServer.h"
#include <QDir>
#include <QFile>
#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QUuid>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

// Children get the environment as it stands when they are spawned, so earlier qputenv calls for
// DISPLAY and HOME reach them.
extern char **environ;

namespace {

qint64 spawn(const QStringList &command, int keepFd = -1, bool quiet = false)
{
    std::vector<QByteArray> words;
    for (const QString &word : command)
        words.push_back(word.toLocal8Bit());
    // argv points into the byte arrays in words, so it is filled only once words has stopped
    // growing.
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy made at descriptor 3 has no close-on-exec flag, so it stays open in the child
    // although the pipe's own ends do not.
    if (keepFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, keepFd, 3);
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    pid_t child = 0;
    // posix_spawn does not search PATH, so the first word must be a full path. Failure is returned
    // as 0, which the callers and stop() take as no process.
    const int error = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? child : 0;
}

// Whether the window manager takes windows in hand: a window of the probe's own, mapped,
// gets the WM_STATE a manager puts on every window it manages. Some managers say they run
// (on the root window) a moment before they do.
bool managerTakesWindows(const QString &display)
{
    xcb_connection_t *connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    // xcb_connect returns an object even when it fails, and that must be released as well.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t probe = xcb_generate_id(connection);
    // No attributes are given, so override-redirect stays off; a manager would leave a window with
    // it alone.
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_map_window(connection, probe);
    const char name[] = "WM_STATE";
    // Waiting for this reply also sends the create and map requests queued before it.
    xcb_intern_atom_reply_t *atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
    bool managed = false;
    const QDeadlineTimer deadline(20000);
    while (atom && !managed && !deadline.hasExpired()) {
        // Asks every 20 ms for up to 20 seconds. A property not yet set gives a reply of length 0,
        // so the loop goes on.
        xcb_get_property_reply_t *state = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, probe, atom->atom, XCB_ATOM_ANY, 0, 2), nullptr);
        managed = state && xcb_get_property_value_length(state) > 0;
        std::free(state);
        if (!managed)
            ::usleep(20000);
    }
    std::free(atom);
    xcb_destroy_window(connection, probe);
    xcb_flush(connection);
    xcb_disconnect(connection);
    return managed;
}

void stop(qint64 pid)
{
    // This guard matters: kill() with pid 0 signals the caller's whole process group, and with -1
    // every process it may signal.
    if (pid <= 0)
        return;
    ::kill(pid_t(pid), SIGTERM);
    ::waitpid(pid_t(pid), nullptr, 0);
}

} // namespace

XServer::XServer(const QString &windowManager)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString manager = QStandardPaths::findExecutable(windowManager);
    if (xvfb.isEmpty() || manager.isEmpty()) {
        m_failure = QStringLiteral("Xvfb and %1 are needed (bash tools/test installs them)").arg(windowManager);
        return;
    }
    // The server tells the display it took on a descriptor: no guessing of a free number.
    int numbers[2];
    // Close-on-exec keeps both ends out of the children; the server gets only the copy spawn()
    // makes.
    if (::pipe2(numbers, O_CLOEXEC) != 0) {
        m_failure = QStringLiteral("no pipe");
        return;
    }
    m_server = spawn({xvfb, QStringLiteral("-displayfd"), QStringLiteral("3"), QStringLiteral("-screen"),
                      QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                      QStringLiteral("tcp")},
                     numbers[1]);
    ::close(numbers[1]);
    // The parent has closed its writing end, so a server that dies ends the pipe and read()
    // returns 0 at once instead of waiting out the 20 seconds. The number may come in pieces,
    // hence the loop up to the newline.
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
    // "99" and a newline become ":99". DISPLAY must be set before the manager starts, as only twm
    // is told the display by argument.
    m_display = QLatin1Char(':') + QString::fromLatin1(said.trimmed());
    qputenv("DISPLAY", m_display.toLocal8Bit());

    m_folder = QStringLiteral(BOOTCUR_TEST_ROOT "/") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(m_folder);
    if (windowManager != QLatin1String("twm")) {
        // Its own settings, of its installation; none of a user's (HOME is the test's).
        m_manager = spawn({manager, QStringLiteral("--sm-disable")}, -1, true);
    } else {
        // Windows go where the program asks; the fonts are the core ones every server has.
        QFile settings(m_folder + QStringLiteral("/twmrc"));
        if (settings.open(QIODevice::WriteOnly))
            settings.write("UsePPosition \"on\"\nRandomPlacement\nNoGrabServer\n"
                           "TitleFont \"fixed\"\nResizeFont \"fixed\"\nMenuFont \"fixed\"\n"
                           "IconFont \"fixed\"\nIconManagerFont \"fixed\"\n");
        // Closing writes out the buffered settings before twm reads them.
        settings.close();
        // It warns of every character set its fonts lack, on both outputs: not the test's concern.
        m_manager = spawn({manager, QStringLiteral("-display"), m_display, QStringLiteral("-f"), settings.fileName()},
                          -1, true);
    }
    if (m_manager <= 0 || !managerTakesWindows(m_display))
        m_failure = windowManager + QStringLiteral(" did not start");
}

XServer::~XServer()
{
    // The manager goes first, while its display still exists. stop() waits for each process to
    // end, so neither is running when the folder is removed.
    stop(m_manager);
    stop(m_server);
    if (!m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
}
