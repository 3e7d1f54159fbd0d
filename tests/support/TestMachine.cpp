/*
 * Gives a test its own folder tree and points the process environment at it, so code under test
 * and its child processes find their machine, home and settings there. The constructor makes the
 * folders and sets the variables; the file methods resolve relative paths through hostPath(); the
 * destructor gives TMPDIR back and removes the tree. The environment belongs to the whole process,
 * so of two machines alive at once the later one's variables hold for both.
 */
#include "tests/support/TestMachine.h"
#include "platform/machine/Machine.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

// A test's own arrangement that failed fails the test that is running, whichever kind.
void reportFailure(const QString &message)
{
    // GoogleTest has no current test when Qt Test is running, and that decides where the failure
    // goes.
    if (::testing::UnitTest::GetInstance()->current_test_info())
        ADD_FAILURE() << message.toStdString();
    else
        QTest::qFail(qPrintable(message), __FILE__, __LINE__);
}

} // namespace

TestMachine::TestMachine()
{
    // A random name keeps test processes running side by side out of each other's folders.
    m_folder = QStringLiteral(BOOTCUR_TEST_ROOT) + QLatin1Char('/')
        + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(m_folder + QStringLiteral("/home"));
    QDir().mkpath(m_folder + QStringLiteral("/data"));
    QDir().mkpath(m_folder + QStringLiteral("/config"));
    QDir().mkpath(m_folder + QStringLiteral("/machine"));
    // What the test and the programs it starts put into the temporary folder goes with
    // the machine, never into the system's; beside the machine's surroundings, which
    // tests compare before and after.
    m_temporary = m_folder + QStringLiteral(".tmp");
    QDir().mkpath(m_temporary);
    // A variable that was not set comes back as a null array, which the destructor tells from one
    // set to an empty value.
    m_savedTemporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", m_temporary.toLocal8Bit());
    // From here m_folder means the machine folder itself. The paths above had to be built first,
    // and those below step back up with "..".
    m_folder += QStringLiteral("/machine");
    qputenv("BOOTCUR_MACHINE", m_folder.toLocal8Bit());
    qputenv("HOME", (m_folder + QStringLiteral("/../home")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (m_folder + QStringLiteral("/../data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (m_folder + QStringLiteral("/../config")).toLocal8Bit());
}

QString TestMachine::homeFolder() const { return QDir::cleanPath(m_folder + QStringLiteral("/../home")); }
QString TestMachine::dataFolder() const { return QDir::cleanPath(m_folder + QStringLiteral("/../data")); }
QString TestMachine::configFolder() const { return QDir::cleanPath(m_folder + QStringLiteral("/../config")); }

TestMachine::~TestMachine()
{
    if (m_savedTemporary.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", m_savedTemporary);
    // Tested after TMPDIR is restored, so keeping the folders for a look does not leave the
    // process with the test's temporary folder.
    if (qEnvironmentVariableIsSet("BOOTCUR_KEEP_TEST_MACHINES"))
        return;
    QDir(m_temporary).removeRecursively();
    // The parent of ".../<uuid>/machine" is the folder named by the UUID, which also holds home,
    // data and config.
    QDir parent = QFileInfo(m_folder).dir();
    // Read-only files are no obstacle to removing a folder on Linux; folders without
    // write permission are, so give them back first.
    const QString top = parent.absolutePath();
    QDirIterator folders(top, QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (folders.hasNext()) {
        const QFileInfo folder(folders.next());
        // Setting permissions follows a link, so a link is skipped: its target may lie outside the
        // test's tree.
        if (!folder.isSymLink())
            QFile::setPermissions(folder.filePath(), folder.permissions() | QFileDevice::WriteOwner
                                                         | QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    QDir(top).removeRecursively();
}

QString TestMachine::hostPath(const QString &relative) const
{
    return m_folder + QLatin1Char('/') + relative;
}

void TestMachine::makeDrive(char letter)
{
    QDir().mkpath(hostPath(QString(QLatin1Char(letter))));
}

void TestMachine::makeFolder(const QString &relative) { QDir().mkpath(hostPath(relative)); }

void TestMachine::writeFile(const QString &relative, const QByteArray &bytes)
{
    const QString path = hostPath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // QFile buffers what it writes, so an error such as a full disk may show only at flush().
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()
        || !file.flush())
        reportFailure(QStringLiteral("cannot write the test's file %1: %2").arg(path, file.errorString()));
}

QByteArray TestMachine::readFile(const QString &relative) const
{
    // A file that cannot be opened and an empty one both give an empty array; exists() tells a
    // missing one apart.
    QFile file(hostPath(relative));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool TestMachine::exists(const QString &relative) const { return QFileInfo::exists(hostPath(relative)); }

bool TestMachine::open() { return platform::openMachine().ok(); }
