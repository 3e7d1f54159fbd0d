#include "tests/support/TestMachine.h"
#include "platform/drives/Machine.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cstdlib>

TestMachine::TestMachine()
{
    m_folder = QStringLiteral(BOOTCUR_TEST_ROOT) + QLatin1Char('/')
        + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(m_folder + QStringLiteral("/home"));
    QDir().mkpath(m_folder + QStringLiteral("/data"));
    QDir().mkpath(m_folder + QStringLiteral("/machine"));
    m_folder += QStringLiteral("/machine");
    qputenv("BOOTCUR_MACHINE", m_folder.toLocal8Bit());
    qputenv("HOME", (m_folder + QStringLiteral("/../home")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (m_folder + QStringLiteral("/../data")).toLocal8Bit());
}

TestMachine::~TestMachine()
{
    if (qEnvironmentVariableIsSet("BOOTCUR_KEEP_TEST_MACHINES"))
        return;
    QDir parent = QFileInfo(m_folder).dir();
    // Read-only files are no obstacle to removing a folder on Linux; folders without
    // write permission are, so give them back first.
    const QString top = parent.absolutePath();
    std::system(qPrintable(QStringLiteral("chmod -R u+w '%1' 2>/dev/null").arg(top)));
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
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

QByteArray TestMachine::readFile(const QString &relative) const
{
    QFile file(hostPath(relative));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool TestMachine::exists(const QString &relative) const { return QFileInfo::exists(hostPath(relative)); }

bool TestMachine::open() { return platform::openMachine().ok(); }
