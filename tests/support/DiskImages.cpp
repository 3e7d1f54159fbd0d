/*
 * Builds small FAT disk images and looks inside them by running command-line programs. All of them
 * go through run, which finds the program, fixes its environment, waits for it and collects its
 * output. Partitioned images are sized, partitioned and then formatted, in that order, while the
 * mtools helpers reach a volume by its byte offset in the image. Failures come back as false flags
 * or as text.
 */
#include "tests/support/DiskImages.h"
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace diskimages {

namespace {

// The system folders come first because they are often absent from an ordinary user's search path.
// The result is empty when the program is found nowhere.
QString tool(const QString &name)
{
    for (const QString &folder : {QStringLiteral("/usr/sbin/"), QStringLiteral("/sbin/"), QStringLiteral("/usr/bin/")}) {
        if (QFileInfo(folder + name).isExecutable())
            return folder + name;
    }
    return QStandardPaths::findExecutable(name);
}

// mtools takes a byte offset after "@@", so the partition at 2048 * 512 is addressed as the image
// path followed by "@@1048576".
QString volume(const QString &image, qint64 offset)
{
    return image + QStringLiteral("@@") + QString::number(offset);
}

} // namespace

bool toolsPresent()
{
    for (const char *name : {"mkfs.fat", "sfdisk", "mdir", "mcopy", "fsck.fat", "dd"}) {
        if (tool(QString::fromLatin1(name)).isEmpty())
            return false;
    }
    return true;
}

// Blocks until the program ends. A program that cannot be started is reported through ok being
// false, like one that fails.
Run run(const QString &program, const QStringList &arguments, const QByteArray &input)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // These settings relax mtools' checks of the volume, keep a developer's own mtools
    // configuration out, and fix the language and encoding of the printed text, so results do not
    // vary with the host's setup.
    environment.insert(QStringLiteral("MTOOLS_SKIP_CHECK"), QStringLiteral("1"));
    environment.insert(QStringLiteral("MTOOLSRC"), QStringLiteral("/dev/null"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.start(tool(program), arguments);
    process.write(input);
    // Closing the channel gives the program its end of input. sfdisk reads its script from there
    // and would otherwise wait for more until the time limit.
    process.closeWriteChannel();
    Run result;
    // The exit status and code mean something only once the process has finished, so the wait of
    // at most 60 seconds comes first.
    result.ok = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
    result.output = process.readAllStandardOutput();
    result.errors = process.readAllStandardError();
    return result;
}

namespace {

bool makePartitioned(const QString &image, int megabytes, const QByteArray &type, const QString &fat)
{
    QFile file(image);
    // Truncating drops whatever an earlier image held, and resizing sets the length without
    // writing the contents. The widening to 64 bits comes before the shift, so sizes from 2048 MB
    // up do not overflow an int.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || !file.resize(qint64(megabytes) << 20))
        return false;
    file.close();
    if (!run(QStringLiteral("sfdisk"), {QStringLiteral("-q"), image}, "start=2048, type=" + type + "\n").ok)
        return false;
    // The volume is what lies behind the partition's start, in blocks of 1024 bytes: for 40 MB,
    // (41943040 - 1048576) / 1024 = 39936. The start of 2048 sectors appears in the sfdisk script,
    // in the mkfs.fat offset and in partitionOffset, and the three must agree.
    const qint64 kilobytes = ((qint64(megabytes) << 20) - partitionOffset) / 1024;
    return run(QStringLiteral("mkfs.fat"), {QStringLiteral("-F"), fat, QStringLiteral("--offset"),
                                            QStringLiteral("2048"), image, QString::number(kilobytes)})
        .ok;
}

} // namespace

bool makePartitionedFat16(const QString &image, int megabytes)
{
    return makePartitioned(image, megabytes, "06", QStringLiteral("16"));
}

bool makePartitionedFat32(const QString &image)
{
    return makePartitioned(image, 40, "0c", QStringLiteral("32"));
}

bool makeFloppyFat12(const QString &image)
{
    // With -C mkfs.fat creates the file itself and refuses one that exists, so an old image is
    // removed first.
    QFile::remove(image);
    return run(QStringLiteral("mkfs.fat"),
               {QStringLiteral("-C"), QStringLiteral("-F"), QStringLiteral("12"), image, QStringLiteral("1440")})
        .ok;
}

Run mtools(const QString &name, const QString &image, qint64 offset, const QStringList &arguments)
{
    return run(name, QStringList{QStringLiteral("-i"), volume(image, offset)} + arguments);
}

bool putFile(const QString &image, qint64 offset, const QString &path, const QByteArray &bytes)
{
    // The folder is deleted when this object goes out of scope, so it has to live until mcopy has
    // read the file.
    QTemporaryDir folder;
    const QString host = folder.filePath(QStringLiteral("file"));
    QFile file(host);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    // Closing flushes the buffered bytes, so that mcopy sees the whole file. Its "-D o" overwrites
    // an entry of the same name instead of asking.
    file.close();
    return mtools(QStringLiteral("mcopy"), image, offset, {QStringLiteral("-D"), QStringLiteral("o"), host, path}).ok;
}

QByteArray fileBytes(const QString &image, qint64 offset, const QString &path)
{
    return mtools(QStringLiteral("mtype"), image, offset, {path}).output;
}

QString attributeLine(const QString &image, qint64 offset, const QString &path)
{
    return QString::fromUtf8(mtools(QStringLiteral("mattrib"), image, offset, {path}).output).trimmed();
}

QString fsckProblems(const QString &image, qint64 offset)
{
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("volume.img"));
    // dd skips whole blocks of 512 bytes, so offset must be a multiple of 512: 1048576 becomes
    // 2048. The copy runs to the end of the image.
    const Run copied = run(QStringLiteral("dd"), {QStringLiteral("if=") + image, QStringLiteral("of=") + copy,
                                                  QStringLiteral("bs=512"),
                                                  QStringLiteral("skip=") + QString::number(offset / 512),
                                                  QStringLiteral("status=none")});
    if (!copied.ok)
        return QStringLiteral("dd failed: ") + QString::fromUtf8(copied.errors);
    // With -n nothing is repaired and no question is asked. A nonzero exit code counts as a
    // problem, and both output streams are returned.
    const Run checked = run(QStringLiteral("fsck.fat"), {QStringLiteral("-n"), copy});
    if (checked.ok)
        return QString();
    return QString::fromUtf8(checked.output + checked.errors);
}

} // namespace diskimages
