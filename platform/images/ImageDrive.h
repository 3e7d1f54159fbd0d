#pragma once
#include "platform/drives/Drive.h"
#include "platform/drives/Descriptor.h"
#include "platform/images/FatReader.h"
#include "platform/images/VolumeTools.h"
#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

struct stat;

namespace platform {

class ImageLock;
class ServedImage;

// A drive kept in a FAT volume inside a disk image file, read by a reader of our own and
// written through mtools, without mounting. The drive sees every change it makes, so it
// keeps each folder's listing until it changes that folder itself or something else
// changes the image file.
class ImageDrive final : public Drive {
public:
    // The volume at offset bytes into the image; lock holds the image for the machine.
    // An image QEMU serves is reached through its view instead, which served keeps.
    ImageDrive(const QString &imageFile, qint64 offset, std::shared_ptr<ImageLock> lock,
               std::shared_ptr<ServedImage> served = nullptr);
    ~ImageDrive() override;

    bool ready() const override;
    int list(const QString &folder, std::vector<DriveEntry> *entries) override;
    int freshness(const QString &folder, Freshness *token) override;
    int entry(const QString &path, DriveEntry *entry) override;
    int identity(const QString &path, FileIdentity *identity) override;
    int readBytes(const QString &path, qint64 offset, char *buffer, qint64 count,
                  qint64 *read) override;
    int openForReading(const QString &path, ByteSource *source, unsigned *permissions) override;
    int replaceFile(const QString &path, const ByteSource &source,
                    const ReplaceOptions &options) override;
    // Every file through one staging folder and one run of the tools.
    void replaceFiles(const std::vector<FileChange> &changes, std::vector<int> *errors) override;
    int removeFile(const QString &path) override;
    int makeFolder(const QString &path) override;
    int removeFolder(const QString &path) override;
    int rename(const QString &from, const QString &to) override;
    int setAttributes(const QString &path, unsigned attributes) override;
    QString hostPath(const QString &path) const override;
    QString failureWords() const override { return m_tools.said(); }

private:
    struct Listing {
        std::vector<DriveEntry> entries;
        QStringList leftovers; // staging folders of replaces that did not finish
    };
    struct ImageState {
        qint64 modified = 0, changed = 0, size = 0;
        quint64 device = 0, inode = 0;
        bool operator==(const ImageState &) const = default;
    };

    // Forgets everything when something other than this drive changed the image; every
    // operation starts with it, and nothing below it forgets a listing unasked.
    void checkImage();
    // After a change of this drive's own: what the image is now. Returns error, or
    // EIO when what was written cannot be made to reach the image.
    int wroteImage(int error = 0);
    int folderListing(const QString &folder, Listing **listing);
    // The entry at a path, from its folder's listing; its index there in *index.
    int find(const QString &path, DriveEntry *entry, Listing **folder = nullptr, size_t *index = nullptr);
    // 0 when the folder is the root or an existing folder; else ENOENT, ENOTDIR, ...
    int existingFolder(const QString &folder);
    int readWhole(const QString &path, QByteArray *bytes, qint64 limit = -1);
    // The reader of the volume as it is now, opened when first asked for.
    int volume(FatReader **reader);
    // A folder changed: its listing goes (or is patched by the caller) and its token moves.
    void touched(const QString &folder);
    void forgetUnder(const QString &folder);
    // A free 8.3 name for a file that is to be called finalName.
    QString temporaryName(const QString &finalName) const;
    // Whether a folder of our name in the root is one a killed replace left: hidden and
    // system, holding only files of our names (or empty).
    bool isStagingFolder(const DriveEntry &folder);
    // Removes a staging folder and the files of our names in it; false if it stays.
    bool removeStaging(const QString &name);
    void removeLeftovers(Listing *root);
    // 0 when the volume may be written: the host can take about bytes more (HostRoom),
    // and the volume is checked again once something else wrote the image (its FATs
    // agree, it is clean); else an errno, what was refused told to the user.
    int mayWrite(qint64 bytes = 0);
    // How this drive writes: asks whether it may (mayWrite, for about bytes more), runs
    // the tools, notes the change of the image and of each folder, and forgets those
    // folders' listings when the tools failed. 0, or the first errno.
    int write(const QStringList &folders, const std::function<int()> &tools, qint64 bytes = 0);

    QString m_image;
    QByteArray m_imageBytes;
    qint64 m_offset;
    VolumeTools m_tools;
    std::shared_ptr<ImageLock> m_lock;
    std::shared_ptr<ServedImage> m_served;
    ImageState m_state;
    bool m_volumeChecked = false;
    qint64 m_epoch = 1;
    quint64 m_counter = 0;
    std::map<QString, Listing> m_listings; // by case-folded folder path; entries stay put
    QHash<QString, quint64> m_generations; // by case-folded folder path
    // The last file read whole, for the header read that follows the picture read.
    QString m_contentKey;
    QByteArray m_content;
    // Gone whenever the image changed, by this drive or by something else.
    std::unique_ptr<Descriptor> m_imageFile;
    std::unique_ptr<FatReader> m_reader;
};

} // namespace platform
