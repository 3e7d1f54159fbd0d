#include "platform/programs/EditedCopies.h"
#include "platform/drives/Resolver.h"
#include "platform/files/FileServices.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <vector>

namespace platform {

namespace {

struct EditedCopy {
    QString windowsPath;
    QString hostFile;
    QByteArray writtenHash; // of the bytes the file inside the image holds
};

// Pictures are small: a copy larger than this is no picture an editor saved.
constexpr qint64 largestCopy = 64 * 1024 * 1024;

struct Copies {
    std::vector<EditedCopy> copies;
    std::unique_ptr<QFileSystemWatcher> watcher;
    std::unique_ptr<QTimer> settle;
};

Copies &copies()
{
    static Copies all;
    return all;
}

QByteArray hashOf(const QByteArray &bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); }

void writeBack(EditedCopy &copy)
{
    QFile file(copy.hostFile);
    if (!file.open(QIODevice::ReadOnly) || file.size() > largestCopy)
        return;
    const QByteArray bytes = file.readAll();
    const QByteArray hash = hashOf(bytes);
    // An editor that is halfway through writing leaves an empty file for a moment.
    if (hash == copy.writtenHash || bytes.isEmpty())
        return;
    if (writeFileReplacing(copy.windowsPath, bytes).ok())
        copy.writtenHash = hash;
}

// Editors save by replacing the file as often as by writing it: the folder is watched
// too, and a change is written back once the saving has settled.
void watch(const EditedCopy &copy)
{
    if (QCoreApplication::instance() == nullptr)
        return;
    Copies &all = copies();
    if (!all.watcher) {
        all.watcher = std::make_unique<QFileSystemWatcher>();
        all.settle = std::make_unique<QTimer>();
        all.settle->setSingleShot(true);
        all.settle->setInterval(500);
        QObject::connect(all.settle.get(), &QTimer::timeout, [] { writeBackEditedCopies(); });
        const auto changed = [](const QString &) {
            Copies &now = copies();
            // A replaced file is a new one to watch.
            for (const EditedCopy &each : now.copies) {
                if (QFileInfo::exists(each.hostFile) && !now.watcher->files().contains(each.hostFile))
                    now.watcher->addPath(each.hostFile);
            }
            now.settle->start();
        };
        QObject::connect(all.watcher.get(), &QFileSystemWatcher::fileChanged, changed);
        QObject::connect(all.watcher.get(), &QFileSystemWatcher::directoryChanged, changed);
    }
    all.watcher->addPath(copy.hostFile);
    all.watcher->addPath(QFileInfo(copy.hostFile).absolutePath());
}

} // namespace

QString editedCopyOf(const QString &givenPath)
{
    // Written back by its full path, whatever the current folder is by then.
    const ResolvedPath resolved = resolvePath(givenPath);
    if (!resolved.found() || resolved.entry.folder)
        return QString();
    const QString windowsPath = windowsPathOf(resolved.letter, resolved.path());
    QByteArray bytes;
    if (!readFile(windowsPath, &bytes, largestCopy).ok())
        return QString();
    // A folder of its own keeps the file's own name, which the editor shows. It stays
    // when the program ends: the editor may still have the copy open.
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/bootcur-edit-XXXXXX"));
    if (!folder.isValid())
        return QString();
    folder.setAutoRemove(false);
    const QString hostFile = folder.filePath(resolved.name);
    QFile file(hostFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        folder.remove();
        return QString();
    }
    file.close();
    EditedCopy copy{windowsPath, hostFile, hashOf(bytes)};
    watch(copy);
    copies().copies.push_back(std::move(copy));
    return hostFile;
}

void writeBackEditedCopies()
{
    for (EditedCopy &copy : copies().copies)
        writeBack(copy);
}

} // namespace platform
