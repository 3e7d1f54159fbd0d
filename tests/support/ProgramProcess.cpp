/*
 * Installs the program in a host folder and runs it once, returning how it ended as a Run. run
 * builds the environment, starts the process, optionally listens on a pipe for the ready line, and
 * then waits or kills. No process outlives the call by design of that last step, and nothing is
 * kept between runs.
 */
#include "tests/support/ProgramProcess.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace programprocess {


QProcessEnvironment environment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const char *name : {"BOOTCUR_MACHINE", "HOME", "XDG_DATA_HOME"})
        environment.insert(QLatin1String(name), qEnvironmentVariable(name));
    return environment;
}

bool install(const QString &hostFolder)
{
    QDir().mkpath(hostFolder);
    for (const char *file : {"bootcur.exe", "bootcur.hlp", "bootcur.cnt", "file_id.diz"}) {
        const QString source = QStringLiteral(BOOTCUR_DIST_DIR "/") + QLatin1String(file);
        const QString target = hostFolder + QLatin1Char('/') + QLatin1String(file);
        if (!QFile::exists(source)) {
            if (QLatin1String(file) == QLatin1String("bootcur.exe"))
                return false;
            continue;
        }
        QFile::remove(target);
        if (!QFile::copy(source, target))
            return false;
    }
    return true;
}

bool waitForReadyLine(int fd, int waitMs)
{
    QByteArray said;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < waitMs) {
        pollfd watched{fd, POLLIN, 0};
        // Waiting in slices of 100 ms lets the loop check the clock; a timeout or an interrupted
        // poll just tries again.
        if (::poll(&watched, 1, 100) <= 0)
            continue;
        char buffer[64];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        // The line may arrive in pieces, such as "rea" and then "dy\n", so the search covers
        // everything read so far.
        said.append(buffer, got);
        if (said.contains("ready\n"))
            return true;
    }
    return false;
}

Run run(const QString &hostFolder, const Options &options)
{
    QProcess process;
    QProcessEnvironment environment = programprocess::environment();
    int ready[2] = {-1, -1};
    // Both pipe ends close on exec; only the copy dup2 makes in the child, which lacks that flag,
    // stays open in the program.
    if (options.untilReady && ::pipe2(ready, O_CLOEXEC) == 0)
        environment.insert(QStringLiteral("BOOTCUR_READY_FD"), QString::number(readyDescriptor));
    // Applied last, so an override replaces any value set above.
    for (const QString &name : options.overrides.keys())
        environment.insert(name, options.overrides.value(name));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(hostFolder);
    const int readyWriter = ready[1];
    process.setChildProcessModifier([&options, readyWriter] {
        if (options.childSetup)
            options.childSetup();
        if (readyWriter >= 0)
            ::dup2(readyWriter, readyDescriptor);
    });
    process.start(hostFolder + QStringLiteral("/bootcur.exe"), options.arguments);
    // While the parent held its own write end, the reader would never see end of file when the
    // program exits without a word.
    if (ready[1] >= 0)
        ::close(ready[1]);
    Run run;
    if (!process.waitForStarted(10000)) {
        run.errors = process.errorString();
        if (ready[0] >= 0)
            ::close(ready[0]);
        return run;
    }
    if (ready[0] >= 0) {
        run.ready = waitForReadyLine(ready[0], options.waitMs);
        ::close(ready[0]);
    }
    // A program that said it was ready is not waited for but killed below, so finished stays false
    // and crashed becomes true. Without the ready line, this wait gets a full waitMs of its own.
    run.finished = !run.ready && process.waitForFinished(options.waitMs);
    if (!run.finished) {
        process.kill();
        process.waitForFinished(10000);
    }
    run.crashed = process.exitStatus() == QProcess::CrashExit;
    run.exitCode = process.exitCode();
    run.errors = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

} // namespace programprocess
