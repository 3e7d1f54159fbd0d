#include "platform/programs/ProcessSignals.h"
#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr int EndSignals[] = {SIGTERM, SIGHUP, SIGINT};

int g_pipe[2] = {-1, -1};
std::function<void(int)> g_onSignal;

void writeSignalNumber(int number)
{
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // A full pipe already holds a request; nothing more is needed.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = savedErrno;
}

void readSignalNumbers()
{
    unsigned char bytes[64];
    ssize_t got = 0;
    int last = 0;
    while ((got = ::read(g_pipe[0], bytes, sizeof bytes)) > 0)
        last = bytes[got - 1];
    if (last && g_onSignal)
        g_onSignal(last);
}

} // namespace

void ignoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

DefaultSignalsForChildren::DefaultSignalsForChildren()
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGXFSZ, &action, &m_saved);
}

DefaultSignalsForChildren::~DefaultSignalsForChildren() { ::sigaction(SIGXFSZ, &m_saved, nullptr); }

void catchEndSignals(std::function<void(int)> onSignal)
{
    g_onSignal = std::move(onSignal);
    if (g_pipe[0] >= 0)
        return;
    // Not inherited by the programs we start; never blocking the handler or the loop.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] { readSignalNumbers(); });
    for (const int number : EndSignals) {
        // One the program was started with ignored (nohup, a background job of a shell)
        // stays ignored, as shells and daemons leave it.
        struct sigaction found {};
        if (::sigaction(number, nullptr, &found) == 0 && found.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = writeSignalNumber;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(number, &action, nullptr);
    }
}

} // namespace platform
