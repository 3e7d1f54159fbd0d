#pragma once
#include "platform/drives/Drive.h"
#include <memory>

// A drive that every service may read and none may change: the host root, which is
// there for browsing, so that no file of the Windows side (a settings file, MSDOS.SYS)
// can make a program write on the host. Every change fails as a write-protected disk
// does (EROFS).
namespace platform {

class ReadOnlyDrive final : public Drive {
public:
    explicit ReadOnlyDrive(std::unique_ptr<Drive> drive) : m_drive(std::move(drive)) {}

    bool ready() const override { return m_drive->ready(); }
    bool readOnly() const override { return true; }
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
    QString hostPath(const QString &path) const override { return m_drive->hostPath(path); }
    QString failureWords() const override { return m_drive->failureWords(); }

private:
    std::unique_ptr<Drive> m_drive;
};

} // namespace platform
