/*
 * Sets up a machine folder with a partitioned FAT image as drive C, then arranges and inspects
 * files inside the image through the mtools helpers at one fixed partition offset. The constructor
 * writes machine.ini but does not open the machine, so a test can fill the image first.
 */
#include "tests/support/ImageMachine.h"

ImageMachine::ImageMachine(Fat fat)
{
    // Without the tools no image is tried and made() stays false.
    m_made = diskimages::toolsPresent()
        && (fat == Fat::Fat16 ? diskimages::makePartitionedFat16(image()) : diskimages::makePartitionedFat32(image()));
    makeFolder("D/Bootcur");
    writeFile("machine.ini", "[Drives]\r\nC=win95.img\r\nD=D\r\n");
}

void ImageMachine::put(const QString &path, const QByteArray &bytes)
{
    const qsizetype slash = path.lastIndexOf('/');
    // ::/LOGO.SYS has its last slash at 2 and needs no folder; ::/WINDOWS/LOGOW.SYS has it at 10,
    // so ::/WINDOWS is made first.
    if (slash > 3)
        makeImageFolder(path.left(slash));
    diskimages::putFile(image(), diskimages::partitionOffset, path, bytes);
}

QByteArray ImageMachine::bytes(const QString &path) const
{
    return diskimages::fileBytes(image(), diskimages::partitionOffset, path);
}

void ImageMachine::makeImageFolder(const QString &path)
{
    // Every folder on the way; one that is there already is no failure here.
    const QStringList parts = path.mid(3).split('/', Qt::SkipEmptyParts);
    QString folder = "::";
    for (const QString &part : parts) {
        folder += '/' + part;
        // -D s skips a name that is already there instead of asking.
        diskimages::mtools("mmd", image(), diskimages::partitionOffset, {"-D", "s", folder});
    }
}

void ImageMachine::attrib(const QString &path, const QStringList &switches)
{
    diskimages::mtools("mattrib", image(), diskimages::partitionOffset, switches + QStringList{path});
}

QString ImageMachine::attributes(const QString &path) const
{
    return diskimages::attributeLine(image(), diskimages::partitionOffset, path);
}

QString ImageMachine::fsck() const { return diskimages::fsckProblems(image(), diskimages::partitionOffset); }

QStringList ImageMachine::temporaries() const
{
    QStringList found;
    for (const QString &folder : {QStringLiteral("::/"), QStringLiteral("::/WINDOWS")}) {
        const diskimages::Run listing = diskimages::mtools("mdir", image(), diskimages::partitionOffset, {"-b", folder});
        // The slash ties ~BC to the start of a name.
        for (const QByteArray &line : listing.output.split('\n'))
            if (line.toUpper().contains("/~BC"))
                found << QString::fromUtf8(line);
    }
    return found;
}
