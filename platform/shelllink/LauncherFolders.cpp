#include "platform/shelllink/LauncherFolders.h"
#include "platform/machine/Machine.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace platform::shelllink {

namespace {

// A value of user-dirs.dirs: "$HOME/Desktop" or an absolute path, in double quotes, with
// backslash escapes as a shell reads them.
QString userDirValue(const QString &quoted)
{
    if (quoted.size() < 2 || !quoted.startsWith(QLatin1Char('"')) || !quoted.endsWith(QLatin1Char('"')))
        return {};
    QString value;
    const QString inner = quoted.mid(1, quoted.size() - 2);
    for (qsizetype i = 0; i < inner.size(); ++i) {
        if (inner.at(i) == QLatin1Char('\\') && i + 1 < inner.size())
            ++i;
        value.append(inner.at(i));
    }
    if (value == QLatin1String("$HOME") || value.startsWith(QLatin1String("$HOME/")))
        value = QDir::homePath() + value.mid(5);
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : QString();
}

} // namespace

QString desktopFolder()
{
    // The file xdg-user-dir reads, read here: that script splits a configuration folder
    // whose path holds a blank, and runs the file as shell code.
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    QFile dirs(config + QStringLiteral("/user-dirs.dirs"));
    QString named;
    if (QFileInfo(dirs.fileName()).isFile() && dirs.open(QIODevice::ReadOnly)) {
        // The last assignment counts, as when the shell runs the file.
        for (const QByteArray &line : dirs.read(64 * 1024).split('\n')) {
            const QString text = QString::fromLocal8Bit(line).trimmed();
            if (text.startsWith(QLatin1String("XDG_DESKTOP_DIR=")))
                named = userDirValue(text.mid(16));
        }
    }
    return named.isEmpty() ? QDir::homePath() + QStringLiteral("/Desktop") : named;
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
