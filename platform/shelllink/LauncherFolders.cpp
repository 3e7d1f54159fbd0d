#include "platform/shelllink/LauncherFolders.h"
#include "platform/machine/Machine.h"
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace platform::shelllink {

QString desktopFolder()
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-user-dir"));
    if (!tool.isEmpty()) {
        QProcess process;
        process.start(tool, {QStringLiteral("DESKTOP")});
        if (process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0) {
            const QString named = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
            if (!named.isEmpty() && QDir::isAbsolutePath(named))
                return QDir::cleanPath(named);
        } else {
            process.kill();
            process.waitForFinished(1000);
        }
    }
    return QDir::homePath() + QStringLiteral("/Desktop");
}

Status launcherFolder(const QString &shortcutFolder, QString *hostFolder)
{
    QStringList parts = QString(shortcutFolder).replace(QLatin1Char('/'), QLatin1Char('\\'))
                            .split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    const QString menu = dataHome() + QStringLiteral("/applications");
    if (parts.size() == 3 && parts[0] == QLatin1String("..") && parts[1] == QLatin1String("..")
        && parts[2].compare(QLatin1String("Desktop"), Qt::CaseInsensitive) == 0) {
        *hostFolder = desktopFolder();
        return Status::success();
    }
    for (const QString &part : parts) {
        if (part == QLatin1String(".") || part == QLatin1String("..") || part.contains(QChar(0)))
            return Status::failure(ErrorKind::PathNotFound, shortcutFolder);
    }
    *hostFolder = parts.isEmpty() ? menu : menu + QLatin1Char('/') + parts.join(QLatin1Char('/'));
    return Status::success();
}

} // namespace platform::shelllink
