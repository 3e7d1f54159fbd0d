#pragma once
#include <QByteArray>
#include <QString>

// A machine folder of a test's own under the build tree, removed when the test ends.
// Creating one points BOOTCUR_MACHINE, HOME, XDG_DATA_HOME and XDG_CONFIG_HOME at it, so
// neither the programs nor their children touch a user's machine, menus or desktop, and
// TMPDIR at a folder beside it (given back when it ends), so they leave nothing in the
// system's temporary folder.
class TestMachine {
public:
    // An empty machine folder (no drives yet: add them with makeDrive).
    TestMachine();
    ~TestMachine();
    TestMachine(const TestMachine &) = delete;
    TestMachine &operator=(const TestMachine &) = delete;

    QString folder() const { return m_folder; }
    // The HOME, XDG_DATA_HOME and XDG_CONFIG_HOME of the test, beside the machine folder.
    QString homeFolder() const;
    QString dataFolder() const;
    QString configFolder() const;
    // The host path of a path relative to the machine folder ("C/WINDOWS/LOGOW.SYS").
    QString hostPath(const QString &relative) const;

    // A fixed drive: the sub-folder of that letter, with the given folders in it.
    void makeDrive(char letter);
    void makeFolder(const QString &relative);
    // A file with its folders; a write that fails fails the running test.
    void writeFile(const QString &relative, const QByteArray &bytes);
    QByteArray readFile(const QString &relative) const;
    bool exists(const QString &relative) const;

    // platform::openMachine() on this folder; false when it failed.
    bool open();

private:
    QString m_folder;
    QString m_temporary;
    QByteArray m_savedTemporary;
};
