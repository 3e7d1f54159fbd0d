#pragma once
// The organizer as a process: its runtime files of dist/ copied into a host folder, as
// a user's installation is, and started there off screen.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <functional>

namespace programprocess {

inline bool install(const QString &hostFolder)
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

struct Run {
    bool finished = false; // false: it was still running when the wait ended, and was killed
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
};

// Starts the program installed in hostFolder, in that folder, and waits for it to end
// (at most waitMs; then it is killed).
inline Run run(const QString &hostFolder, const Options &options)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const char *name : {"BOOTCUR_MACHINE", "HOME", "XDG_DATA_HOME"})
        environment.insert(QLatin1String(name), qEnvironmentVariable(name));
    for (const QString &name : options.overrides.keys())
        environment.insert(name, options.overrides.value(name));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(hostFolder);
    if (options.childSetup)
        process.setChildProcessModifier(options.childSetup);
    process.start(hostFolder + QStringLiteral("/bootcur.exe"), options.arguments);
    Run run;
    if (!process.waitForStarted(10000)) {
        run.errors = process.errorString();
        return run;
    }
    run.finished = process.waitForFinished(options.waitMs);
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
