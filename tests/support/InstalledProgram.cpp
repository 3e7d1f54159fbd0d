/*
 * Copies the program into a test machine and drives it there as a child process. install comes
 * first, then any setters, since start reads the file-size limit and machine folder when it builds
 * the child's environment and modifier. After that the signal calls act on the running process,
 * and waitForEnd collects its error output. The destructor kills whatever is still running.
 */
#include "tests/support/InstalledProgram.h"
#include "tests/support/TestMachine.h"
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <csignal>
#include <sys/resource.h>

namespace {

const QStringList ProgramFiles{QStringLiteral("bootcur.exe"), QStringLiteral("bootcur.hlp"),
                               QStringLiteral("bootcur.cnt"), QStringLiteral("file_id.diz")};

// The signals a process catches, from the kernel's account of it.
quint64 caughtSignals(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // The value is a hexadecimal mask with signal n at bit n - 1: SIGTERM, 15, shows as 4000.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return line.mid(7).trimmed().toULongLong(nullptr, 16);
    return 0;
}

} // namespace

bool InstalledProgram::install(TestMachine &machine)
{
    const QString program = machine.hostPath(QStringLiteral("C/Bootcur"));
    QDir().mkpath(program);
    for (const QString &file : ProgramFiles) {
        const QString source = QStringLiteral(BOOTCUR_DIST_DIR "/") + file;
        if (!QFile::exists(source)) {
            if (file == QLatin1String("bootcur.exe"))
                return false;
            continue;
        }
        // QFile::copy does not overwrite, so a copy from an earlier install has to go first.
        QFile::remove(program + QLatin1Char('/') + file);
        if (!QFile::copy(source, program + QLatin1Char('/') + file))
            return false;
    }
    return true;
}

InstalledProgram::InstalledProgram(TestMachine &machine)
    : m_machine(machine), m_process(std::make_unique<QProcess>())
{
}

InstalledProgram::~InstalledProgram()
{
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(10000);
    }
}

bool InstalledProgram::start(const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // A variable the test has not set reaches the program as an empty one, not as a missing one.
    for (const char *name : {"BOOTCUR_MACHINE", "HOME", "XDG_DATA_HOME"})
        environment.insert(QLatin1String(name), qEnvironmentVariable(name));
    // Inserted after the loop, so it wins over the test's own BOOTCUR_MACHINE.
    if (!m_machineFolder.isEmpty())
        environment.insert(QStringLiteral("BOOTCUR_MACHINE"), m_machineFolder);
    m_process->setProcessEnvironment(environment);
    m_process->setWorkingDirectory(m_machine.hostPath(QStringLiteral("C/Bootcur")));
    const qint64 limit = m_fileSizeLimit;
    m_process->setChildProcessModifier([limit] {
        if (limit > 0) {
            // The hard limit is lowered along with the soft one, so an unprivileged program cannot
            // raise it again.
            const struct rlimit fileSize{rlim_t(limit), rlim_t(limit)};
            ::setrlimit(RLIMIT_FSIZE, &fileSize);
        }
        // What the test process ignores (a file-size limit, SIGINT in a background job)
        // the program must not inherit: it sets up its own handling.
        for (int number : {SIGXFSZ, SIGTERM, SIGHUP, SIGINT})
            std::signal(number, SIG_DFL);
    });
    m_process->start(m_machine.hostPath(QStringLiteral("C/Bootcur/bootcur.exe")), arguments);
    if (!m_process->waitForStarted(10000)) {
        m_errors = m_process->errorString();
        return false;
    }
    return true;
}

// Call this before sendSignal: start leaves these signals at their default action, which would end
// the program before its handler is in place.
bool InstalledProgram::waitUntilCatching(int signalNumber, int waitMs)
{
    const QDeadlineTimer deadline(waitMs);
    const quint64 bit = quint64(1) << (signalNumber - 1);
    // An unreadable status file counts as no signal caught, so the loop goes on until the deadline
    // or the process's end.
    while (!(caughtSignals(m_process->processId()) & bit)) {
        if (deadline.hasExpired() || m_process->state() == QProcess::NotRunning)
            return false;
        QThread::msleep(10);
    }
    return true;
}

void InstalledProgram::sendSignal(int signalNumber)
{
    ::kill(pid_t(m_process->processId()), signalNumber);
}

bool InstalledProgram::waitForEnd(int waitMs)
{
    const bool ended = m_process->waitForFinished(waitMs);
    // The kill comes before the read, so output written up to that point is still collected.
    if (!ended) {
        m_process->kill();
        m_process->waitForFinished(10000);
    }
    m_errors += QString::fromLocal8Bit(m_process->readAllStandardError());
    return ended;
}
