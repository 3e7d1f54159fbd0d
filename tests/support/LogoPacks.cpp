/*
 * Builds test input: BMP boot pictures drawn from a seed, and archives in five formats that hold
 * given files. The pictures start from one patterned bitmap written plain, which the run-length,
 * top-down and short-palette makers cut apart and patch at fixed header offsets. Zip and tar come
 * from Python scripts fed JSON on standard input, 7z from libarchive in this process, cab and lzh
 * from command-line tools run over a temporary folder. Results come back as bytes in memory.
 */
#include "tests/support/LogoPacks.h"
#include "platform/pictures/BitmapWriter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <archive.h>
#include <archive_entry.h>

namespace logopacks {

namespace {

// BMP rows are padded to a multiple of four bytes; 320 is one already, so stored row r starts at
// 54 + 1024 + r * width.
constexpr int width = 320;
constexpr int height = 400;

// Index 0 is never drawn: pixels run from 1 to colours - 1. With 256 colours and seed 3, the pixel
// at (40, 20) gets 1 + (2 + 2 + 3) % 255 = 8. colours must be at least 2, since 1 makes the
// divisor zero.
platform::IndexedBitmap bitmapOf(int seed, int colours)
{
    platform::IndexedBitmap bitmap(width, height);
    for (int i = 0; i < colours; ++i)
        bitmap.palette[i] = quint32((i * 7 + seed * 13) & 0xff) << 16 | quint32((seed * 31) & 0xff) << 8 | quint32(255 - i);
    // Bands of one index, so that the run-length code has runs to find.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.set(x, y, (unsigned char)(1 + (x / 16 + y / 8 + seed) % (colours - 1)));
    return bitmap;
}

// Overwrites four bytes in place, low byte first as BMP headers store them; the array must already
// reach offset + 4.
void putDoubleWord(QByteArray &bytes, int offset, quint32 value)
{
    qToLittleEndian<quint32>(value, bytes.data() + offset);
}

// Runs a Python script with a JSON document on its standard input; its output file's
// bytes, or empty with *missing when Python is not there.
QByteArray python(const QString &script, const QJsonObject &input, QString *missing)
{
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty()) {
        if (missing)
            *missing = QStringLiteral("python3 is not installed");
        return {};
    }
    QTemporaryDir folder;
    QJsonObject spec = input;
    const QString out = folder.filePath(QStringLiteral("pack"));
    spec[QStringLiteral("out")] = out;
    QProcess process;
    process.start(QStringLiteral("python3"), {QStringLiteral("-c"), script});
    process.waitForStarted();
    process.write(QJsonDocument(spec).toJson());
    // json.load reads to the end of its input, so without this the script would wait for more
    // until the timeout.
    process.closeWriteChannel();
    process.waitForFinished(120000);
    if (process.exitCode() != 0)
        qWarning("%s", process.readAllStandardError().constData());
    QFile file(out);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Names and data travel as hex, because JSON holds text and these bytes need not be valid in any
// encoding.
QJsonArray entriesOf(const std::vector<PackFile> &files)
{
    QJsonArray entries;
    for (const PackFile &file : files) {
        QJsonObject entry;
        entry[QStringLiteral("name")] = QString::fromLatin1(file.name.toHex());
        entry[QStringLiteral("data")] = QString::fromLatin1(file.bytes.toHex());
        entry[QStringLiteral("target")] = QString::fromLatin1(file.linkTarget.toHex());
        // The scripts compare this number with 1, 2 and 3 for Link, Folder and Device, so the
        // order of PackFile::Kind is part of their input.
        entry[QStringLiteral("kind")] = int(file.kind);
        entry[QStringLiteral("utf8")] = file.utf8;
        entry[QStringLiteral("encrypted")] = file.encrypted;
        entry[QStringLiteral("deflated")] = file.deflated;
        entries.append(entry);
    }
    return entries;
}

// Writes the files into a folder of their own, for the tools that pack folders.
bool writeTree(const QString &folder, const std::vector<PackFile> &files)
{
    // The kind is not looked at: each entry becomes a regular file, after the folders in its name
    // are made.
    for (const PackFile &file : files) {
        const QString path = folder + QLatin1Char('/') + QString::fromUtf8(file.name);
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(file.bytes) != file.bytes.size())
            return false;
    }
    return true;
}

// The argument OUT is replaced by the full path of made, and the files' names follow the
// arguments. The tool runs inside the "in" folder, so it is given the names relative to it, and
// its output lands one folder up, away from the files being packed.
QByteArray byTool(const QString &tool, const QStringList &arguments, const QString &made,
                  const std::vector<PackFile> &files, QString *missing)
{
    if (QStandardPaths::findExecutable(tool).isEmpty()) {
        if (missing)
            *missing = tool + QStringLiteral(" is not installed");
        return {};
    }
    QTemporaryDir folder;
    if (!writeTree(folder.filePath(QStringLiteral("in")), files))
        return {};
    QProcess process;
    process.setWorkingDirectory(folder.filePath(QStringLiteral("in")));
    QStringList withOutput;
    for (const QString &argument : arguments)
        withOutput << (argument == QLatin1String("OUT") ? folder.filePath(made) : argument);
    for (const PackFile &file : files)
        withOutput << QString::fromUtf8(file.name);
    process.start(tool, withOutput);
    process.waitForFinished(120000);
    QFile out(folder.filePath(made));
    out.open(QIODevice::ReadOnly);
    return out.readAll();
}

} // namespace

QByteArray bootPicture(int seed, quint32 firstAnimated, int colours)
{
    return platform::writeBitmap(bitmapOf(seed, colours), firstAnimated);
}

// Each row becomes pairs of a count and an index, bottom row first as in the plain picture. The
// bands are 16 pixels wide, so a row takes 20 pairs and an end mark, 42 bytes, and the whole code
// 400 * 42 + 2 = 16802.
QByteArray runLengthPicture(int seed, quint32 firstAnimated)
{
    const platform::IndexedBitmap bitmap = bitmapOf(seed, 256);
    QByteArray bytes = platform::writeBitmap(bitmap, firstAnimated).left(54 + 1024);
    QByteArray code;
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width;) {
            int run = 1;
            // A run stops at the row's end and at 255, the most its count byte can hold.
            while (x + run < width && run < 255 && bitmap.at(x + run, y) == bitmap.at(x, y))
                ++run;
            code.append(char(run)).append(char(bitmap.at(x, y)));
            x += run;
        }
        // A count of zero is an escape: 0 0 ends the row, and 0 1 after the last row ends the
        // picture.
        code.append('\0').append('\0');
    }
    code.append('\0').append('\1');
    bytes.append(code);
    // The copied header still describes the plain picture, so the file size (2), the compression
    // (30, where 1 is RLE-8) and the pixel data's size (34) are set anew.
    putDoubleWord(bytes, 2, quint32(bytes.size()));
    putDoubleWord(bytes, 30, 1);
    putDoubleWord(bytes, 34, quint32(code.size()));
    return bytes;
}

QByteArray topDownPicture(int seed, quint32 firstAnimated)
{
    const QByteArray plain = bootPicture(seed, firstAnimated);
    QByteArray bytes = plain.left(54 + 1024);
    // The plain file holds the bottom row first, so its rows taken from last to first put the top
    // row first.
    for (int row = height - 1; row >= 0; --row)
        bytes.append(plain.mid(54 + 1024 + row * width, width));
    // A negative height marks a top-down BMP; -400 is stored as 0xFFFFFE70.
    putDoubleWord(bytes, 22, quint32(-height));
    return bytes;
}

// The pixels stay as they are, since bitmapOf draws only indexes below colours. With 16 colours
// the palette takes 64 bytes and the pixels start at 118 instead of 1078, so the file size, the
// pixel offset (10) and the colour count (46) are rewritten.
QByteArray shortPalettePicture(int seed, int colours, quint32 firstAnimated)
{
    const QByteArray plain = bootPicture(seed, firstAnimated, colours);
    QByteArray bytes = plain.left(54) + plain.mid(54, colours * 4) + plain.mid(54 + 1024);
    putDoubleWord(bytes, 2, quint32(bytes.size()));
    putDoubleWord(bytes, 10, quint32(54 + colours * 4));
    putDoubleWord(bytes, 46, quint32(colours));
    return bytes;
}

// A link is marked by a Unix mode in the upper half of its attributes and has its target as data;
// a device has no case here and goes in as a plain file. No data is really encrypted: only bit 0
// of the flags is set, in the local and the central header, whose names stand 30 and 46 bytes in.
// The signature check skips the same bytes found elsewhere.
QByteArray zipOf(const std::vector<PackFile> &files, QString *missing)
{
    // Names go in as the bytes given, flagged UTF-8 only where asked, as DOS tools and
    // old Windows wrote them; an encrypted entry is flagged so after it is written.
    static const QString script = QStringLiteral(R"(
import sys, json, zipfile, struct
spec = json.load(sys.stdin)
class Raw(zipfile.ZipInfo):
    def _encodeFilenameFlags(self):
        return self.raw, self.flag_bits | (0x800 if self.utf8 else 0)
encrypted = []
with zipfile.ZipFile(spec['out'], 'w') as z:
    for e in spec['entries']:
        raw = bytes.fromhex(e['name'])
        info = Raw(raw.decode('latin-1'))
        info.raw = raw
        info.utf8 = e['utf8']
        info.compress_type = zipfile.ZIP_DEFLATED if e['deflated'] else zipfile.ZIP_STORED
        data = bytes.fromhex(e['data'])
        if e['kind'] == 1:
            info.create_system = 3
            info.external_attr = 0o120777 << 16
            data = bytes.fromhex(e['target'])
        elif e['kind'] == 2:
            info.external_attr = (0o040755 << 16) | 0x10
        if e['encrypted']:
            encrypted.append(raw)
        z.writestr(info, data)
data = bytearray(open(spec['out'], 'rb').read())
for raw in encrypted:
    at = 0
    while True:
        at = data.find(raw, at + 1)
        if at < 0: break
        for signature, flags, name in ((b'PK\x03\x04', 6, 30), (b'PK\x01\x02', 8, 46)):
            start = at - name
            if start >= 0 and data[start:start + 4] == signature:
                data[start + flags] |= 1
open(spec['out'], 'wb').write(bytes(data))
)");
    QJsonObject input;
    input[QStringLiteral("entries")] = entriesOf(files);
    return python(script, input, missing);
}

// surrogateescape carries name bytes that are not UTF-8 through Python's strings. Links, folders
// and devices are headers without data; the device is character device 1, 3, which is /dev/null on
// Linux.
QByteArray tarOf(const std::vector<PackFile> &files, QString *missing)
{
    static const QString script = QStringLiteral(R"(
import sys, json, tarfile, io
spec = json.load(sys.stdin)
with tarfile.open(spec['out'], 'w', format=tarfile.GNU_FORMAT) as t:
    for e in spec['entries']:
        info = tarfile.TarInfo(bytes.fromhex(e['name']).decode('utf-8', 'surrogateescape'))
        data = bytes.fromhex(e['data'])
        if e['kind'] == 1:
            info.type = tarfile.SYMTYPE
            info.linkname = bytes.fromhex(e['target']).decode()
            t.addfile(info)
        elif e['kind'] == 2:
            info.type = tarfile.DIRTYPE
            t.addfile(info)
        elif e['kind'] == 3:
            info.type = tarfile.CHRTYPE
            info.devmajor, info.devminor = 1, 3
            t.addfile(info)
        else:
            info.size = len(data)
            t.addfile(info, io.BytesIO(data))
)");
    QJsonObject input;
    input[QStringLiteral("entries")] = entriesOf(files);
    return python(script, input, missing);
}

QByteArray sevenZipOf(const std::vector<PackFile> &files)
{
    archive *writer = archive_write_new();
    archive_write_set_format_7zip(writer);
    // The archive is written straight into this buffer, so it must fit in 16 MiB, and the array
    // must not be resized while the writer is open.
    QByteArray out(16 * 1024 * 1024, '\0');
    size_t used = 0;
    archive_write_open_memory(writer, out.data(), size_t(out.size()), &used);
    for (const PackFile &file : files) {
        archive_entry *entry = archive_entry_new();
        archive_entry_set_pathname_utf8(entry, file.name.constData());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, file.bytes.size());
        archive_write_header(writer, entry);
        archive_write_data(writer, file.bytes.constData(), size_t(file.bytes.size()));
        archive_entry_free(entry);
    }
    // The 7z format is completed at close, so used is final only after it and the buffer is cut to
    // length last.
    archive_write_close(writer);
    archive_write_free(writer);
    out.resize(qsizetype(used));
    return out;
}

QByteArray cabOf(const std::vector<PackFile> &files, QString *missing)
{
    return byTool(QStringLiteral("gcab"), {QStringLiteral("-c"), QStringLiteral("-z"), QStringLiteral("OUT")},
                  QStringLiteral("pack.cab"), files, missing);
}

QByteArray lzhOf(const std::vector<PackFile> &files, QString *missing)
{
    return byTool(QStringLiteral("lha"), {QStringLiteral("aq"), QStringLiteral("OUT")}, QStringLiteral("pack.lzh"),
                  files, missing);
}

} // namespace logopacks
