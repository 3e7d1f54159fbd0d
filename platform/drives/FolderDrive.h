#pragma once
#include "platform/drives/Drive.h"
#include <QByteArray>
#include <QSet>
#include <memory>

struct stat;

namespace platform {

class Descriptor;

// A drive kept in a host folder: the drive's root is the folder.
class FolderDrive final : public Drive {
public:
    explicit FolderDrive(const QString &hostFolder);

    // The host folder, symbolic links resolved when it existed at the start.
    QString root() const { return m_root; }

    bool ready() const override;
    int list(const QString &folder, std::vector<DriveEntry> *entries) override;
    int freshness(const QString &folder, Freshness *token) override;
    int entry(const QString &path, DriveEntry *entry) override;
    int exactEntry(const QString &folder, const QString &name, DriveEntry *entry) override;
    int identity(const QString &path, FileIdentity *identity) override;
    int readBytes(const QString &path, qint64 offset, char *buffer, qint64 count,
                  qint64 *read) override;
    int openForReading(const QString &path, ByteSource *source, unsigned *permissions) override;
    int replaceFile(const QString &path, const ByteSource &source,
                    const ReplaceOptions &options) override;
    int removeFile(const QString &path) override;
    int makeFolder(const QString &path) override;
    int removeFolder(const QString &path) override;
    int rename(const QString &from, const QString &to) override;
    int setAttributes(const QString &path, unsigned attributes) override;
    QString hostPath(const QString &path) const override;
    int linkOnTheWay(const QString &path) const override;

private:
    QByteArray hostBytes(const QString &path) const;
    // What the entry at a host path is, following a symbolic link only when its target
    // stays inside the drive; ENOENT for what is no entry (a device, a pipe, an escape).
    int inspect(const QByteArray &full, const QString &name, bool onFat, DriveEntry *entry,
                int folder = -1) const;
    bool staysInside(const QByteArray &full) const;
    // Opens the folder of path from the root one component at a time, never following a
    // symbolic link (EACCES where one stands), and names the entry through that folder
    // in *entry while *folder holds it open. anyCase matches each name letter case aside
    // where the host has no entry of that very spelling.
    int openWithoutLinks(const QString &path, bool anyCase, std::unique_ptr<Descriptor> *folder,
                         QByteArray *entry) const;
    // The host path a write reaches path by: the drive's own, or, under
    // WritesWithoutLinks, one through its folder held open in *held.
    int writtenPath(const QString &path, std::unique_ptr<Descriptor> *held, QByteArray *full) const;
    // A file of the drive opened for reading: only an entry inspect lets through (a link
    // must stay inside the drive), and only a regular file. The caller closes *fd.
    int openFile(const QString &path, int *fd, struct stat *status) const;
    // The file a replace writes: a rewrite keeps a link and writes its target; a new file
    // replaces the link itself.
    int replacedFile(const QByteArray &full, bool keepExisting, QByteArray *file) const;

    QString m_root;
    QByteArray m_rootBytes;
    bool m_caseBlind = false;
    // The folders of this run that hold no stale temporaries: taken away, or none listed.
    QSet<QByteArray> m_cleanedFolders;
};

} // namespace platform
