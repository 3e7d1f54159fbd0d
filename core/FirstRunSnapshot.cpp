#include "core/FirstRunSnapshot.h"
#include "core/LogoSet.h"
#include "core/Organizer.h"
#include "platform/files/FileServices.h"
#include <QDate>

namespace core {
namespace {

// A name a user's set is unlikely to have, in 8.3 so that every drive can hold it.
const QString WorkName = QStringLiteral("~BCSNAP.NEW");
const QString MarkName = QStringLiteral("BCSNAP.MRK");
const QByteArray MarkText = "[Bootcurator]\r\nUnfinished=first-run snapshot\r\n";

const unsigned everyEntry = platform::AttributeDirectory | platform::AttributeHidden | platform::AttributeSystem;

const QString SavedPrefix = QStringLiteral("Saved ");

QString workFolder() { return setFolderOf(WorkName); }

bool holdsOurMark(const QString &folder)
{
    QByteArray bytes;
    return platform::readFile(folder + QLatin1Char('\\') + MarkName, &bytes, MarkText.size() + 1).ok()
        && bytes == MarkText;
}

// Ours: the folder of that name that holds our mark, or nothing at all (a start killed
// before it wrote the mark).
bool isOurWork(const QString &folder)
{
    unsigned attributes = 0;
    if (!platform::GetAttr(folder, &attributes).ok() || !(attributes & platform::AttributeDirectory))
        return false;
    QStringList entries = platform::Dir(folder + QStringLiteral("\\*.*"), everyEntry);
    entries.removeAll(QStringLiteral("."));
    entries.removeAll(QStringLiteral(".."));
    return entries.isEmpty() || holdsOurMark(folder);
}

// Only what we put there goes, the mark last; a folder that holds anything else stays.
void removeWork(const QString &folder)
{
    for (int picture = 0; picture < PictureCount; ++picture)
        platform::Kill(folder + QLatin1Char('\\') + pictureFileName(picture));
    platform::Kill(folder + QLatin1Char('\\') + MarkName);
    platform::RmDir(folder);
}

} // namespace

void takeFirstRunSnapshot(const std::function<void(const platform::Status &)> &check)
{
    takeSnapshot(FirstRunSetName, check);
}

bool takeSnapshot(const QString &name, const std::function<void(const platform::Status &)> &check)
{
    const QString folder = setFolderOf(name);
    const QString work = workFolder();
    const platform::Status made = platform::MkDir(work);
    check(made);
    if (!made.ok())
        return false;
    // Windows shows it to nobody while it is being made. A drive that keeps no such
    // attributes still has the mark.
    platform::SetAttr(work, platform::AttributeHidden | platform::AttributeSystem);
    const auto giveUp = [&](const platform::Status &status) {
        check(status);
        removeWork(work);
        return false;
    };
    if (const platform::Status marked = platform::writeFileReplacing(work + QLatin1Char('\\') + MarkName, MarkText);
        !marked.ok())
        return giveUp(marked);
    for (int picture = 0; picture < PictureCount; ++picture) {
        const QString source = systemPicturePath(picture);
        const platform::Status copied =
            platform::FileCopy(source, work + QLatin1Char('\\') + pictureFileName(picture));
        // A picture the system lacks has nothing to keep: the snapshot is whole without it.
        if (!copied.ok() && copied.path == source
            && (copied.kind == platform::ErrorKind::FileNotFound || copied.kind == platform::ErrorKind::PathNotFound)) {
            check(copied);
            continue;
        }
        if (!copied.ok())
            return giveUp(copied);
    }
    // Visible before it takes the set's name: a kill after the rename must not leave the
    // set hidden, and one before it leaves a marked folder that the next start removes.
    platform::SetAttr(work, platform::AttributeNormal);
    if (const platform::Status renamed = platform::Name(work, folder); !renamed.ok())
        return giveUp(renamed);
    platform::Kill(folder + QLatin1Char('\\') + MarkName);
    return true;
}

QString freeSavedSetName()
{
    const QString today = SavedPrefix + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    QString name = today;
    for (int number = 2; !platform::Dir(setFolderOf(name), everyEntry).isEmpty(); ++number)
        name = today + QStringLiteral(" (%1)").arg(number);
    return name;
}

bool removeUnfinishedSnapshot(const QList<platform::DirectoryEntry> &programFolder)
{
    // Only names the folder holds are looked up: a name it lacks would cost a scan of
    // a library of thousands.
    bool removed = false;
    for (const platform::DirectoryEntry &entry : programFolder) {
        const QString folder = setFolderOf(entry.name);
        if (entry.name.compare(WorkName, Qt::CaseInsensitive) == 0 && isOurWork(folder)) {
            removeWork(folder);
            removed = true;
        }
        // A program killed right after the rename left the mark in the finished set.
        const bool snapshot = entry.name.compare(FirstRunSetName, Qt::CaseInsensitive) == 0
            || entry.name.startsWith(SavedPrefix, Qt::CaseInsensitive);
        if (snapshot && holdsOurMark(folder)) {
            platform::Kill(folder + QLatin1Char('\\') + MarkName);
            removed = true;
        }
    }
    return removed;
}

bool isUnfinishedSnapshot(const QString &name)
{
    return name.compare(WorkName, Qt::CaseInsensitive) == 0 && isOurWork(setFolderOf(name));
}

} // namespace core
