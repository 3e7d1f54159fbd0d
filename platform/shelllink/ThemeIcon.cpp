/*
 * Copies the two icon pictures built into the library to the user's hicolor theme, one for each
 * size. The first failure ends the loop, and a picture written before it stays.
 */
#include "platform/shelllink/ThemeIcon.h"
#include "platform/files/HostFile.h"
#include "platform/machine/Machine.h"
#include "platform/shelllink/LauncherFolders.h"
#include <QFile>

namespace platform::shelllink {

Status installThemeIcon()
{
    const struct {
        const char *size;
        const char *resource;
    } icons[] = {{"16x16", ":/stkit432/bootcur16.png"}, {"32x32", ":/stkit432/bootcur.png"}};
    for (const auto &icon : icons) {
        QFile picture(QLatin1String(icon.resource));
        if (!picture.open(QIODevice::ReadOnly))
            return Status::failure(ErrorKind::FileNotFound, QLatin1String(icon.resource));
        // arg() applies to the literal alone, so a percent sign in the data folder's path is left
        // as it is.
        const QString target = dataHome() + QStringLiteral("/icons/hicolor/%1/apps/%2.png")
                                                .arg(QLatin1String(icon.size), QLatin1String(ThemeIconName));
        // An icon already as it should be is left alone.
        QFile existing(target);
        const QByteArray bytes = picture.readAll();
        // A missing or unreadable target fails to open and is written like one whose bytes differ.
        if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes)
            continue;
        HostWriteOptions options;
        options.keepExisting = false;
        options.makeFolder = true;
        if (Status status = writeHostFileReplacing(target, bytes, options); !status.ok())
            return status;
    }
    return Status::success();
}

} // namespace platform::shelllink
