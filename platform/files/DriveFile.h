#pragma once
#include <QByteArray>
#include <QIODevice>
#include <QString>

// A file of the machine's drives by its Windows path, through the file services, never
// a host path: what a picture decoder reads from.
namespace platform {

// A file of a drive as a read-only random-access device: reads ask the drive for the
// bytes at their offset, in pieces of 16 KiB, so a decoder reads what it needs and
// little more. The length is taken when it opens; a pipe, a device or a folder does not
// open, and nothing beyond that length is read.
class DriveFile : public QIODevice {
public:
    explicit DriveFile(const QString &windowsPath);
    bool open(OpenMode mode) override;
    qint64 size() const override { return m_length; }
    bool isSequential() const override { return false; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    static constexpr qint64 pieceSize = 16 * 1024;

    QString m_path;
    qint64 m_length = 0;
    // The bytes last read from the drive, starting at m_pieceStart.
    QByteArray m_piece;
    qint64 m_pieceStart = 0;
};

} // namespace platform
