// A folder the user names: every disk image in it, a few folders deep, each a machine of
// its own named after its file; no configuration names a guest, so the disk tells.
#include "platform/emulators/Finders.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace platform {

namespace {

// How deep below the named folder images are looked for.
constexpr int folderDepth = 3;
// No folder holds more images than anyone looks through.
constexpr int imageLimit = 1000;

const QStringList imagePatterns = {
    QStringLiteral("*.img"),  QStringLiteral("*.ima"),  QStringLiteral("*.raw"),   QStringLiteral("*.dsk"),
    QStringLiteral("*.hdd"),  QStringLiteral("*.vhd"),  QStringLiteral("*.vdi"),   QStringLiteral("*.vmdk"),
    QStringLiteral("*.qcow2"), QStringLiteral("*.qcow"), QStringLiteral("*.vhdx"),
};

QString formatOfName(const QString &file)
{
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix == QLatin1String("vhd"))
        return QStringLiteral("vpc");
    if (suffix == QLatin1String("vdi") || suffix == QLatin1String("vmdk") || suffix == QLatin1String("qcow2")
        || suffix == QLatin1String("vhdx"))
        return suffix;
    return QString();
}

// The pieces of a split or flat VMDK, which its descriptor names: no disks of their own.
bool isVmdkExtent(const QString &name)
{
    static const QRegularExpression extent(QStringLiteral("-(s\\d{3}|f\\d{3}|flat)\\.vmdk$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return extent.match(name).hasMatch();
}

class ImageFolderFinder final : public EmulatorFinder {
public:
    explicit ImageFolderFinder(QString folder) : m_folder(std::move(folder)) {}
    QString emulator() const override { return QStringLiteral("folder"); }
    std::vector<FoundMachine> machines() const override;

private:
    void search(const QString &folder, int depth, std::vector<FoundMachine> *found) const;
    QString m_folder;
};

void ImageFolderFinder::search(const QString &folder, int depth, std::vector<FoundMachine> *found) const
{
    QStringList images;
    for (const QString &pattern : imagePatterns)
        images.append(filesIn(folder, pattern));
    images.sort();
    for (const QString &image : images) {
        if (found->size() >= size_t(imageLimit))
            return;
        if (isVmdkExtent(image))
            continue;
        FoundMachine machine;
        machine.emulator = emulator();
        machine.configuration = image;
        machine.name = QFileInfo(image).completeBaseName();
        FoundDisk disk;
        disk.path = image;
        disk.format = formatOfName(image);
        disk.systemDisk = true;
        machine.disks.push_back(disk);
        found->push_back(machine);
    }
    if (depth >= folderDepth)
        return;
    for (const QString &below : foldersIn(folder))
        search(below, depth + 1, found);
}

std::vector<FoundMachine> ImageFolderFinder::machines() const
{
    std::vector<FoundMachine> found;
    const QFileInfo folder(m_folder);
    if (!folder.isDir()) {
        FoundMachine missing;
        missing.emulator = emulator();
        missing.name = m_folder;
        missing.configuration = m_folder;
        missing.leftOut = folder.exists() ? QStringLiteral("%1 is no folder").arg(m_folder)
                                          : QStringLiteral("the folder %1 is not there").arg(m_folder);
        found.push_back(missing);
        return found;
    }
    search(QDir::cleanPath(folder.absoluteFilePath()), 0, &found);
    return found;
}

} // namespace

std::unique_ptr<EmulatorFinder> imageFolderFinder(const QString &folder)
{
    return std::make_unique<ImageFolderFinder>(folder);
}

} // namespace platform
