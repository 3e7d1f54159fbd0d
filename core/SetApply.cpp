#include "core/SetApply.h"
#include "core/FirstRunSnapshot.h"
#include "core/LogoSet.h"
#include "core/Organizer.h"
#include "platform/files/FileServices.h"
#include <QSet>

namespace core {
namespace {

bool isFile(const QString &path)
{
    unsigned attributes = 0;
    return platform::GetAttr(path, &attributes).ok() && !(attributes & platform::AttributeDirectory);
}

// A set lacks a picture when its folder is there and holds no entry of that name; a
// picture it holds but cannot give (a folder in its place) is a copy that fails.
bool setLacks(const QString &name, int picture)
{
    unsigned attributes = 0;
    if (!platform::GetAttr(setFolderOf(name), &attributes).ok() || !(attributes & platform::AttributeDirectory))
        return false;
    return platform::GetAttr(setPicturePath(name, picture), &attributes).kind == platform::ErrorKind::FileNotFound;
}

bool holdsBytes(const QString &path, const QByteArray &bytes)
{
    qint64 length = -1;
    if (!platform::FileLen(path, &length).ok() || length != bytes.size())
        return false;
    QByteArray held;
    return platform::readFile(path, &held, bytes.size() + 1).ok() && held == bytes;
}

// Whether applying some set of the library other than the one applied gives these bytes
// back for the picture: the set they most likely came from first, then every listed set.
bool keptInLibrary(int picture, const QByteArray &bytes, const QString &previous, const QString &applied)
{
    QSet<QString> looked;
    const auto holds = [&](const QString &set) {
        const QString path = setPicturePath(set, picture);
        if (set == applied || looked.contains(path))
            return false;
        looked.insert(path);
        return holdsBytes(path, bytes);
    };
    if (!previous.isEmpty() && previous != UnknownDefaultName && isFile(setPicturePath(previous, picture))
        && holds(previous))
        return true;
    const QList<platform::DirectoryEntry> entries =
        platform::DirEntries(organizer().ProgramDir + QStringLiteral("*.*"), platform::AttributeDirectory);
    for (const platform::DirectoryEntry &entry : entries) {
        if (entry.name == QLatin1String(".") || entry.name == QLatin1String("..")
            || !(entry.attributes & platform::AttributeDirectory) || isUnfinishedSnapshot(entry.name))
            continue;
        if (holds(entry.name))
            return true;
    }
    return false;
}

} // namespace

AppliedPictures applySetPictures(const QString &name, const QString &previous)
{
    QList<platform::FileReplacement> changes;
    QList<int> unkept;
    for (int picture = 0; picture < PictureCount; ++picture) {
        const QString system = systemPicturePath(picture);
        if (!setLacks(name, picture)) {
            // The copy itself refuses a source that is the target's own file, however a
            // link spells it.
            changes.append({setPicturePath(name, picture), system});
            continue;
        }
        if (!isFile(system))
            continue;
        QByteArray bytes;
        const bool read = platform::readFile(system, &bytes).ok();
        if (read && keptInLibrary(picture, bytes, previous, name))
            changes.append({QString(), system});
        else
            unkept.append(picture);
    }
    AppliedPictures applied;
    if (!unkept.isEmpty()) {
        // Kept whole before any of them goes; a set that cannot be made keeps them all.
        applied.savedSet = freeSavedSetName();
        if (takeSnapshot(applied.savedSet, [](const platform::Status &) {})) {
            for (const int picture : std::as_const(unkept))
                changes.append({QString(), systemPicturePath(picture)});
        } else {
            applied.savedSet.clear();
        }
    }
    applied.changes = int(changes.size());
    for (const platform::Status &status : platform::replaceFiles(changes)) {
        if (status.ok())
            continue;
        if (applied.failed++ == 0)
            applied.firstFailure = status;
        if (status.kind == platform::ErrorKind::DiskNotReady || status.kind == platform::ErrorKind::DeviceIO)
            applied.driveFailures += QStringLiteral("\n%1: %2").arg(status.path, platform::errorDescription(status.kind));
    }
    return applied;
}

} // namespace core
