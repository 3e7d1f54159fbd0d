/*
 * Lists folders for the finders and puts together the finders a search asks. Both listings read
 * the disk at the call, hand back absolute paths in name order, and give an empty list for a
 * folder that is not there.
 */
#include "platform/emulators/Finders.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

QStringList filesIn(const QString &folder, const QString &pattern)
{
    QStringList files;
    // Hidden lets names with a leading dot through; System also lets through a link whose target
    // is gone, so a listed path need not open.
    const QFileInfoList entries = QDir(folder).entryInfoList({pattern}, QDir::Files | QDir::Hidden | QDir::System,
                                                             QDir::Name);
    for (const QFileInfo &entry : entries)
        files.append(entry.absoluteFilePath());
    return files;
}

QStringList foldersIn(const QString &folder)
{
    QStringList folders;
    // Without the Hidden flag, folders whose names begin with a dot are passed over.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries)
        if (!entry.isSymLink())
            folders.append(entry.absoluteFilePath());
    return folders;
}

std::vector<std::unique_ptr<EmulatorFinder>> emulatorFinders(const QStringList &folders)
{
    std::vector<std::unique_ptr<EmulatorFinder>> finders;
    finders.push_back(virtualBoxFinder());
    finders.push_back(vmwareFinder());
    finders.push_back(libvirtFinder());
    finders.push_back(box86Finder());
    finders.push_back(pcemFinder());
    finders.push_back(dosboxXFinder());
    // Before the folders' images, so that a bochsrc's disk is its machine's.
    finders.push_back(bochsFinder(folders));
    for (const QString &folder : folders)
        finders.push_back(imageFolderFinder(folder));
    return finders;
}

} // namespace platform
