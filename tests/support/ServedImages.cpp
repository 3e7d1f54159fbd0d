/*
 * Makes disk images in the formats qemu-img writes, and checks them after a test has worked on
 * them. make lays out a raw disk with a FAT volume and converts it; problems later has qemu-img
 * check the result, converts it back to raw and runs fsck on the volume. kind ties both into a
 * DriveKind, so that drive tests can run on such an image. The two sides must agree on where the
 * volume starts and on the names of the backing file and its digest.
 */
#include "tests/support/ServedImages.h"
#include "platform/images/ImageLock.h"
#include "platform/images/ServedImage.h"
#include "tests/support/DiskImages.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace servedimages {

namespace {

QString qemuImg() { return QStringLiteral("qemu-img"); }

// Empty when the file cannot be read. make refuses to store an empty digest, so an unreadable base
// cannot later pass for an unchanged one.
QByteArray digestOf(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result().toHex() : QByteArray();
}

// The name does not depend on the image's, so a folder has room for one qcow2-backing image only.
QString basePath(const QString &path) { return QFileInfo(path).dir().filePath(QStringLiteral("base.qcow2")); }
QString digestPath(const QString &path) { return path + QStringLiteral(".base-sha1"); }

// VMware splits its sparse disks into extents of 2 GB: the volume lies across the first
// boundary, its FATs in one extent and its data in the next.
constexpr qint64 splitVolumeSector = 4 * 1024 * 1024 - 128;

// The volume starts at sector 4194176, 64 KiB before the 2 GiB boundary, and is 81920 sectors
// long, which is the 40960 KiB given to mkfs.fat. The disk's 2100 MiB leave room for it; the size
// is computed as qint64 because it exceeds a 32-bit int.
bool makeSplitDisk(const QString &raw)
{
    QFile file(raw);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || !file.resize(qint64(2100) << 20))
        return false;
    file.close();
    const QByteArray start = QByteArray::number(splitVolumeSector);
    return diskimages::run("sfdisk", {"-q", raw}, "start=" + start + ", size=81920, type=06\n").ok
        && diskimages::run("mkfs.fat", {"-F", "16", "--offset", QString::fromLatin1(start), raw, "40960"}).ok;
}

// qcow2-backing is a name of these tests only; to qemu-img such an image is plain qcow2.
QString qemuFormat(const QString &format) { return format == QLatin1String("qcow2-backing") ? QStringLiteral("qcow2") : format; }

} // namespace

// The answer is worked out once per process and kept, since it ends in a real trial: a probe image
// is made, locked and served. An empty string means that images can be served.
QString unavailable()
{
    static const QString why = [] {
        if (!diskimages::toolsPresent())
            return QStringLiteral("mtools and dosfstools are not installed");
        if (QString missing = platform::servingToolsProblem(QStringLiteral("probe.qcow2"), QStringLiteral("qcow2"));
            !missing.isEmpty())
            return missing;
        QTemporaryDir folder(QStringLiteral(BOOTCUR_TEST_ROOT) + QStringLiteral("/serving-XXXXXX"));
        const QString image = folder.filePath(QStringLiteral("probe.qcow2"));
        if (!make(QStringLiteral("qcow2"), image))
            return QStringLiteral("qemu-img cannot make a qcow2 image");
        QString problem;
        const std::shared_ptr<platform::ServedImage> served =
            platform::ServedImage::serve(image, QStringLiteral("qcow2"), QStringLiteral("qcow2"),
                                         platform::ImageLock::takeOwn(image, &problem), &problem);
        // served is destroyed before folder, so the probe is let go before its folder is removed.
        return problem;
    }();
    return why;
}

bool make(const QString &format, const QString &path)
{
    QTemporaryDir folder(QStringLiteral(BOOTCUR_TEST_ROOT) + QStringLiteral("/raw-XXXXXX"));
    const QString raw = folder.filePath(QStringLiteral("disk.img"));
    if (!(format == QLatin1String("vmdk") ? makeSplitDisk(raw) : diskimages::makePartitionedFat16(raw)))
        return false;
    // The raw disk goes away with its folder on return, so a backing image gets its base as a
    // converted copy beside it, not the raw file.
    QFile::remove(path);
    if (format == QLatin1String("qcow2-backing")) {
        const QString base = basePath(path);
        QFile::remove(base);
        // The volume's layout lies in the base; the top holds a snapshot of itself.
        if (!diskimages::run(qemuImg(), {"convert", "-O", "qcow2", raw, base}).ok
            || !diskimages::run(qemuImg(), {"create", "-q", "-f", "qcow2", "-b", base, "-F", "qcow2", path}).ok
            || !diskimages::run(qemuImg(), {"snapshot", "-c", "installed", path}).ok)
            return false;
        QFile digest(digestPath(path));
        return digest.open(QIODevice::WriteOnly) && digest.write(digestOf(base)) > 0;
    }
    QStringList options;
    if (format == QLatin1String("vmdk"))
        options = {QStringLiteral("-o"), QStringLiteral("subformat=twoGbMaxExtentSparse")};
    return diskimages::run(qemuImg(), QStringList{"convert", "-O", format} + options + QStringList{raw, path}).ok;
}

// Returns the first problem found, or an empty string. Leaked clusters are only counted into
// *leaks and do not fail the image; a key absent from the JSON reads as 0.
QString problems(const QString &format, const QString &path, int *leaks)
{
    const QString qemu = qemuFormat(format);
    const diskimages::Run check = diskimages::run(qemuImg(), {"check", "--output=json", "-f", qemu, path});
    const QJsonObject result = QJsonDocument::fromJson(check.output).object();
    if (leaks)
        *leaks = result.value(QStringLiteral("leaks")).toInt();
    if (result.value(QStringLiteral("corruptions")).toInt() > 0 || result.value(QStringLiteral("check-errors")).toInt() > 0)
        return QStringLiteral("qemu-img check: ") + QString::fromUtf8(check.output + check.errors);
    // No -f here: qemu-img has to detect the format itself, or it would just repeat the one it was
    // told.
    const diskimages::Run info = diskimages::run(qemuImg(), {"info", "--output=json", path});
    const QString actual = QJsonDocument::fromJson(info.output).object().value(QStringLiteral("format")).toString();
    if (actual != qemu)
        return QStringLiteral("the image is no longer %1 but %2").arg(qemu, actual);
    if (format == QLatin1String("qcow2-backing")) {
        QFile digest(digestPath(path));
        if (!digest.open(QIODevice::ReadOnly) || digest.readAll() != digestOf(basePath(path)))
            return QStringLiteral("the backing file changed");
        if (!diskimages::run(qemuImg(), {"snapshot", "-l", path}).output.contains("installed"))
            return QStringLiteral("the snapshot is lost");
    }
    // Converting reads through the whole chain, backing file included, so fsck sees the volume as
    // a guest would.
    QTemporaryDir folder(QStringLiteral(BOOTCUR_TEST_ROOT) + QStringLiteral("/raw-XXXXXX"));
    const QString raw = folder.filePath(QStringLiteral("disk.img"));
    if (!diskimages::run(qemuImg(), {"convert", "-f", qemu, "-O", "raw", path, raw}).ok)
        return QStringLiteral("qemu-img cannot read the image back");
    return diskimages::fsckProblems(raw, volumeOffset(format));
}

// For vmdk this is 4194176 * 512 = 2147418112 bytes; it must follow the layout make chose for the
// format.
qint64 volumeOffset(const QString &format)
{
    return format == QLatin1String("vmdk") ? splitVolumeSector * 512 : diskimages::partitionOffset;
}

// The name is duplicated because the array from toLatin1 ends with its statement. replace works on
// a copy, so the lambdas still capture the format with its hyphen: qcow2-backing gives the name
// qcow2_backing.
DriveKind kind(const QString &format)
{
    // A test name holds letters, digits and underscores only.
    const char *name = qstrdup(QString(format).replace(QLatin1Char('-'), QLatin1Char('_')).toLatin1());
    DriveKind kind{name,
                   [format](TestMachine &machine) {
                       const QString image = machine.hostPath(QStringLiteral("win95.") + format);
                       make(format, image);
                       return image;
                   },
                   true, true, [](DriveMachine &, const QString &) {}, -1, {}, {}};
    kind.unavailable = [] { return unavailable(); };
    kind.closedProblems = [format](DriveMachine &machine) {
        // Closed first, because problems reads the image file directly and must find the finished
        // state.
        machine.close();
        return problems(format, machine.medium());
    };
    return kind;
}

} // namespace servedimages
