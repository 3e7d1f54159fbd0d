#pragma once
#include <QProcess>
#include <QStringList>
#include <memory>

class TestMachine;

// The organizer as a process, installed in its machine's C:\Bootcur as a user's copy is,
// started off screen in its own folder with the machine's environment.
class InstalledProgram {
public:
    // Copies the runtime files of dist/ into C:\Bootcur; false when the program is missing.
    static bool install(TestMachine &machine);

    explicit InstalledProgram(TestMachine &machine);
    ~InstalledProgram();

    // Under a file-size limit (bytes; 0 none), as `ulimit -f` sets it for the program.
    void setFileSizeLimit(qint64 bytes) { m_fileSizeLimit = bytes; }
    // Replaces the machine the program opens.
    void setMachineFolder(const QString &hostFolder) { m_machineFolder = hostFolder; }

    bool start(const QStringList &arguments = {});
    // True once the program handles the signal itself (its handler is installed).
    bool waitUntilCatching(int signalNumber, int waitMs = 20000);
    void sendSignal(int signalNumber);
    // Waits for the end; false when it did not come (the program is then killed).
    bool waitForEnd(int waitMs = 60000);

    QProcess::ExitStatus exitStatus() const { return m_process->exitStatus(); }
    int exitCode() const { return m_process->exitCode(); }
    QString errors() const { return m_errors; }

private:
    TestMachine &m_machine;
    std::unique_ptr<QProcess> m_process;
    qint64 m_fileSizeLimit = 0;
    QString m_machineFolder;
    QString m_errors;
};
