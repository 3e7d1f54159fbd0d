#include "platform/emulators/ConfigurationFile.h"
#include "platform/drives/Descriptor.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace platform {

ConfigurationBytes readConfiguration(const QString &path)
{
    ConfigurationBytes read;
    const QByteArray name = QFile::encodeName(path);
    // Opened first, then judged by what was opened: no file can be swapped in between.
    const Descriptor file(openReadOnly(name.constData()));
    struct stat status {};
    if (file.fd() < 0 || ::fstat(file.fd(), &status) != 0) {
        read.problem = errno == ENOENT ? QStringLiteral("it is not there") : QString::fromLocal8Bit(std::strerror(errno));
        return read;
    }
    if (S_ISDIR(status.st_mode)) {
        read.problem = QStringLiteral("it is a folder, not a file");
        return read;
    }
    if (!S_ISREG(status.st_mode)) {
        read.problem = QStringLiteral("it is no regular file");
        return read;
    }
    if (status.st_size > configurationLimit) {
        read.problem = QStringLiteral("it is larger than %1 MiB, more than any configuration holds")
                           .arg(configurationLimit / (1024 * 1024));
        return read;
    }
    read.bytes.resize(status.st_size);
    const qint64 got = readAt(file.fd(), 0, read.bytes.data(), read.bytes.size());
    if (got < 0) {
        read.problem = QString::fromLocal8Bit(std::strerror(errno));
        read.bytes.clear();
        return read;
    }
    read.bytes.truncate(got);
    return read;
}

QString diskPathOnHost(const QString &written, const QString &relativeTo, bool *windowsPath)
{
    if (windowsPath != nullptr)
        *windowsPath = false;
    // "C:\...", "C:/...", "\\server\share\...", or a backslash anywhere: written on Windows.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    if (drive.match(written).hasMatch() || written.startsWith(QLatin1String("\\\\"))
        || (written.contains(QLatin1Char('\\')) && !written.contains(QLatin1Char('/')))) {
        if (windowsPath != nullptr)
            *windowsPath = true;
        return QString();
    }
    if (written.isEmpty())
        return QString();
    QString path = written;
    if (path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    return QDir::cleanPath(QDir(relativeTo).absoluteFilePath(path));
}

FoundMachine machineOfFile(const QString &emulator, const QString &name, const QString &file, QByteArray *bytes)
{
    FoundMachine machine;
    machine.emulator = emulator;
    machine.name = name;
    machine.configuration = file;
    ConfigurationBytes read = readConfiguration(file);
    if (!read.problem.isEmpty())
        machine.leftOut = QStringLiteral("its configuration %1 cannot be read: %2").arg(file, read.problem);
    *bytes = std::move(read.bytes);
    return machine;
}

FoundDisk diskNamed(const QString &written, const QString &relativeTo, FoundMachine *machine)
{
    FoundDisk disk;
    bool windows = false;
    disk.path = diskPathOnHost(written, relativeTo, &windows);
    if (windows) {
        disk.path = written;
        if (machine->leftOut.isEmpty())
            machine->leftOut = QStringLiteral("its disk %1 is a Windows path from another computer").arg(written);
    }
    return disk;
}

} // namespace platform
