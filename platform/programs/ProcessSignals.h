#pragma once
#include <csignal>
#include <functional>

// How the programs meet the signals of the host.
namespace platform {

// A write beyond the file-size limit (ulimit -f) fails with EFBIG, error 61, instead of
// killing the program half-way through a replace.
void ignoreFileSizeSignal();

// While it lives, what the programs ignore has its default handling again, so that a
// program started meanwhile inherits the default (Qt 6.4 runs no code in the child of a
// detached start). Nothing may write a file meanwhile.
class DefaultSignalsForChildren {
public:
    DefaultSignalsForChildren();
    ~DefaultSignalsForChildren();
    DefaultSignalsForChildren(const DefaultSignalsForChildren &) = delete;
    DefaultSignalsForChildren &operator=(const DefaultSignalsForChildren &) = delete;

private:
    struct sigaction m_saved {};
};

// SIGTERM, SIGHUP and SIGINT (a logout, kill, a service manager, Ctrl+C) become one call
// of onSignal with the signal's number, made later from the event loop of the calling
// thread: the handlers themselves only write a byte to a pipe. Needs a running
// QCoreApplication; calling again replaces the callback. A signal the program was started
// with ignored (nohup) stays ignored.
void catchEndSignals(std::function<void(int)> onSignal);

} // namespace platform
