#pragma once
#include <QString>
#include <memory>
#include <sys/types.h>

// A disk image of a format QEMU keeps (qcow2, VDI, VMDK, dynamic VHD, VHDX), reached as
// a raw byte range: qemu-nbd serves it on a Unix socket in a private folder, and nbdfuse
// shows that export as one file (the view) on which mtools works as on a raw image.
// QEMU alone reads the format, so it honours its backing files, snapshots, extents and
// locks; writes go into the top layer. A keeper process of ours starts both helpers and
// ends them once this process and every tool that was given lifeLine() have gone, view
// first (which flushes the export), so a killed program leaves no mount and no helper.
namespace platform {

class ImageLock;

// What serving needs from the host; the defaults are Debian's.
struct ServingTools {
    QString fuseDevice = QStringLiteral("/dev/fuse");
    QString fusermount = QStringLiteral("/usr/bin/fusermount3");
    QString nbdfuse = QStringLiteral("/usr/bin/nbdfuse");
    QString qemuNbd = QStringLiteral("/usr/bin/qemu-nbd");
    QString qemuImg = QStringLiteral("/usr/bin/qemu-img");
};

// Why an image of a format cannot be served here, as one message naming the image, the
// missing piece and the Debian package that brings it; "" when everything is there.
QString servingToolsProblem(const QString &imageFile, const QString &formatName, const ServingTools &tools = {});

class ServedImage {
public:
    ~ServedImage();
    ServedImage(const ServedImage &) = delete;
    ServedImage &operator=(const ServedImage &) = delete;

    // Serves an image whose QEMU format is format ("qcow2", "vdi", "vmdk", "vpc",
    // "vhdx"), formatName being how users know it; nullptr with why in *problem, naming
    // the file, when it cannot be: tools or FUSE missing, our own lock or an emulator's
    // held, a damaged or encrypted image, a missing backing file. Nothing is written
    // before every check has passed.
    // ownLock is our own lock on the image, taken before anything of it was read; the
    // helpers keep it until the export is flushed.
    static std::shared_ptr<ServedImage> serve(const QString &imageFile, const QString &format,
                                              const QString &formatName,
                                              std::shared_ptr<ImageLock> ownLock, QString *problem);

    // The raw byte range of the image.
    QString view() const { return m_view; }
    // The image file itself, which takes QEMU's writes (its top layer).
    QString imageFile() const { return m_image; }
    // A descriptor each tool working on the view inherits: the helpers stay until the
    // last holder of it has gone.
    int lifeLine() const { return m_lifeLine; }
    // Asks QEMU to write what it holds to the image file: 0 or an errno.
    int flush() const;

private:
    ServedImage() = default;
    friend void endServedImages();
    // Flushes, lets the keeper end the helpers and waits for it; once.
    void end();
    QString m_image;
    QString m_folder;
    QString m_view;
    std::shared_ptr<ImageLock> m_ownLock;
    int m_lifeLine = -1;
    pid_t m_keeper = -1;
};

// Ends every image this process serves and waits for their helpers, so that an emulator
// started as soon as the program has ended finds the images free.
void endServedImages();

} // namespace platform
