#pragma once
// The organizer as a process: its runtime files of dist/ copied into a host folder, as
// a user's installation is, and started there off screen.
#include <QProcess>
#include <QStringList>
#include <functional>

namespace programprocess {

// Copies the runtime files of dist/ into the folder; false when the program is missing.
bool install(const QString &hostFolder);

// The environment a started program gets: the test's own, off screen, with the test's
// machine, home and data folders.
QProcessEnvironment environment();

struct Run {
    bool finished = false; // false: it was still running when the wait ended, and was killed
    bool ready = false;    // it said it waits for its user (Options::untilReady)
    bool crashed = false;  // ended by a signal
    int exitCode = -1;
    QString errors;

    bool succeeded() const { return finished && !crashed && exitCode == 0; }
};

struct Options {
    QStringList arguments;
    int waitMs = 60000;
    // Set in the started program's environment over the test's own.
    QProcessEnvironment overrides;
    // Runs in the child before the program starts (a resource limit, a signal's action).
    std::function<void()> childSetup;
    // Waits only until the program says it waits for its user (BOOTCUR_READY_FD), then
    // ends it; a program that ends without saying so is waited for as usual.
    bool untilReady = false;
};

// The descriptor the started program says "ready" on.
constexpr int readyDescriptor = 97;

// Reads the ready line from fd until it comes, the writer goes, or the time is up.
bool waitForReadyLine(int fd, int waitMs);

// Starts the program installed in hostFolder, in that folder, and waits for it to end
// (at most waitMs; then it is killed).
Run run(const QString &hostFolder, const Options &options);

} // namespace programprocess
