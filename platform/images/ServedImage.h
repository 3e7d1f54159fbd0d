#pragma once
#include <QString>
#include <memory>
#include <sys/types.h>

// A disk image of a format QEMU keeps (qcow2, VDI, VMDK, dynamic VHD, VHDX), reached as
// a raw byte range: nbdfuse shows it as one file (the view), served by a qemu-nbd that
// nbdfuse starts itself, and mtools works on the view as on a raw image.
// QEMU alone reads the format, so it honours its backing files, snapshots, extents and
// locks; writes go into the top layer. A keeper process of ours starts both helpers and
// ends them once this process and every tool that was given lifeLine() have gone, view
// first (which flushes the export), so a killed program leaves no mount and no helper.
// A helper that ends on its own ends the other: the keeper unmounts the view and removes
// its folder, and every later use of the view fails.
namespace platform {

class ImageLock;
struct KeeperPlan;
struct QemuRun;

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
    // held, a damaged, cut short or encrypted image, a missing backing file, another
    // program writing a file of it. Nothing is written before every check has passed.
    // ownLock is our own lock on the image, taken before anything of it was read; the
    // helpers keep it until the export is flushed. An image this process serves already
    // (another partition of it) is that one; one start() began is finished here.
    static std::shared_ptr<ServedImage> serve(const QString &imageFile, const QString &format,
                                              const QString &formatName,
                                              std::shared_ptr<ImageLock> ownLock, QString *problem);
    // Begins serving and QEMU's checks without waiting for either, so that they run
    // while the program starts; serve() then waits only for what is left. What goes
    // wrong is said by serve().
    static void start(const QString &imageFile, const QString &format, const QString &formatName,
                      std::shared_ptr<ImageLock> ownLock);

    // The raw byte range of the image.
    QString view() const { return m_view; }
    // The image file itself, which takes QEMU's writes (its top layer).
    QString imageFile() const { return m_image; }
    // A descriptor each tool working on the view inherits: the helpers stay until the
    // last holder of it has gone.
    int lifeLine() const { return m_lifeLine; }
    // Asks QEMU to write what it holds to the image file: 0 or an errno (the helpers
    // have gone: what was written since the last flush may be lost).
    int flush() const;
    // Whether a write into the image was torn when it was last served (a helper ended
    // while a program of ours had it open): its volumes may hold lost clusters, which
    // the drives free when they open. reclaimed() says they have.
    bool torn() const { return m_torn; }
    void reclaimed();

private:
    ServedImage();
    friend void endServedImages();
    static std::shared_ptr<ServedImage> begin(const QString &imageFile, const QString &format,
                                              const QString &formatName, std::shared_ptr<ImageLock> ownLock);
    // Waits for the checks and the helpers: "" once the view may be used, else why not.
    QString finish();
    // qemu-img check, map and info of the image, beside our own server or alone.
    void startChecks(bool beside);
    QString checksProblem();
    // Why QEMU could not serve the image, from checks run once the helpers have gone;
    // served, what the helpers said, when they find nothing.
    QString checkedAlone(const QString &served);
    QString startKeeper();
    QString awaitKeeper();
    // Flushes, lets the keeper end the helpers and waits for it; once.
    void end();
    QString m_image, m_format, m_formatName;
    QString m_problem; // found before anything started
    QString m_folder;
    QString m_view;
    std::shared_ptr<ImageLock> m_ownLock;
    std::unique_ptr<KeeperPlan> m_plan;
    std::unique_ptr<QemuRun[]> m_checks; // check, map, info
    bool m_checksRunning = false;
    bool m_torn = false;
    // Whether the helpers start before the checks have ended.
    bool m_together = false;
    int m_lifeLine = -1;
    int m_status = -1;
    pid_t m_keeper = -1;
};

// Ends every image this process serves and waits for their helpers, so that an emulator
// started as soon as the program has ended finds the images free.
void endServedImages();

} // namespace platform
