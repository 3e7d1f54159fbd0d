// Draws the program's icon, a little monitor whose screen shows our emblem, a sun rising
// over green hills, and writes it as bootcur.ico (32 x 32 and 16 x 16, 16 colours) and
// bootcur.png and bootcur16.png (the 32 x 32 and 16 x 16 pictures for desktop launchers).
//   make_icon <folder>           writes both files into the folder
//   make_icon --check <folder>   fails unless the folder's files are what it draws
//   make_icon --hicolor <folder> <size>...   the icon theme's <size>x<size>/apps/bootcurator.png,
//                                for sizes that are whole multiples of 16 or 32
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cstdio>

namespace {

// The classic 16 colours, by the hexadecimal digit the pictures below use.
constexpr std::array<quint32, 16> palette = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xc0c0c0,
    0x808080, 0xff0000, 0x00ff00, 0xffff00, 0x0000ff, 0xff00ff, 0x00ffff, 0xffffff,
};

// '.' is transparent; a hexadecimal digit is that colour.
const char *const large[32] = {
    "................................",
    "................................",
    "..FFFFFFFFFFFFFFFFFFFFFFFFFFFF..",
    "..F777777777777777777777777780..",
    "..F77888888888888888888888F780..",
    "..F77800000000000000000000F780..",
    "..F77806666666666666666660F780..",
    "..F778066666666BB666666660F780..",
    "..F77806666B666BB666B66660F780..",
    "..F778066666B666666B666660F780..",
    "..F77806666666BBBB66666660F780..",
    "..F77806BB666BBBBBB666BB60F780..",
    "..F778066666BBBBBBBB666660F780..",
    "..F7780AAAAAAAAAAAAAAA2220F780..",
    "..F7780AAAAAAAAAAAA2222220F780..",
    "..F7780AAAAAAAAA2222222220F780..",
    "..F77802AAAAAA222222222220F780..",
    "..F77802222222222222222220F780..",
    "..F77800000000000000000000F780..",
    "..F77FFFFFFFFFFFFFFFFFFFFFF780..",
    "..F777777777777777777777777780..",
    "..F777777777777777777777AA7780..",
    "..F888888888888888888888888880..",
    "..F000000000000000000000000000..",
    "............F77777780...........",
    "............F77777780...........",
    ".......FFFFFFFFFFFFFFFFFFF......",
    ".......F777777777777777780......",
    ".......F888888888888888880......",
    ".......F000000000000000000......",
    "................................",
    "................................",
};

const char *const small[16] = {
    "FFFFFFFFFFFFFFF.",
    "F77777777777780.",
    "F70000000000080.",
    "F706B66B66B6080.",
    "F70666BBB666080.",
    "F7066BBBBB66080.",
    "F70AAAAAA222080.",
    "F70AAAA22222080.",
    "F70AA2222222080.",
    "F70000000000080.",
    "F88888888888A80.",
    "F00000000000000.",
    "......F770......",
    "...FFFFFFFFFF...",
    "...F888888880...",
    "...F000000000...",
};

int indexAt(const char *const *rows, int x, int y)
{
    const char cell = rows[y][x];
    if (cell >= '0' && cell <= '9')
        return cell - '0';
    if (cell >= 'A' && cell <= 'F')
        return cell - 'A' + 10;
    return -1; // transparent
}

void putWord(QByteArray &bytes, quint16 value)
{
    bytes.append(char(value & 0xff));
    bytes.append(char(value >> 8));
}

void putDoubleWord(QByteArray &bytes, quint32 value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.append(char(value >> shift & 0xff));
}

// One icon image: BITMAPINFOHEADER of twice the height (colours, then the mask), the 16
// colours, 4-bit rows bottom-up, then the 1-bit transparency mask bottom-up.
QByteArray iconImage(const char *const *rows, int size)
{
    const int colourRow = (size * 4 + 31) / 32 * 4;
    const int maskRow = (size + 31) / 32 * 4;
    QByteArray bytes;
    putDoubleWord(bytes, 40);
    putDoubleWord(bytes, quint32(size));
    putDoubleWord(bytes, quint32(size * 2));
    putWord(bytes, 1);
    putWord(bytes, 4);
    putDoubleWord(bytes, 0);
    putDoubleWord(bytes, quint32((colourRow + maskRow) * size));
    putDoubleWord(bytes, 0);
    putDoubleWord(bytes, 0);
    putDoubleWord(bytes, 0);
    putDoubleWord(bytes, 0);
    for (quint32 colour : palette) {
        bytes.append(char(colour & 0xff));
        bytes.append(char(colour >> 8 & 0xff));
        bytes.append(char(colour >> 16 & 0xff));
        bytes.append('\0');
    }
    for (int y = size - 1; y >= 0; --y) {
        QByteArray row(colourRow, '\0');
        for (int x = 0; x < size; ++x) {
            const int index = std::max(0, indexAt(rows, x, y));
            row[x / 2] = char(row[x / 2] | (x % 2 ? index : index << 4));
        }
        bytes += row;
    }
    for (int y = size - 1; y >= 0; --y) {
        QByteArray row(maskRow, '\0');
        for (int x = 0; x < size; ++x)
            if (indexAt(rows, x, y) < 0)
                row[x / 8] = char(row[x / 8] | 0x80 >> x % 8);
        bytes += row;
    }
    return bytes;
}

QByteArray iconFile()
{
    const QByteArray images[] = {iconImage(large, 32), iconImage(small, 16)};
    const int sizes[] = {32, 16};
    QByteArray bytes;
    putWord(bytes, 0);
    putWord(bytes, 1); // an icon
    putWord(bytes, 2);
    quint32 offset = 6 + 2 * 16;
    for (int i = 0; i < 2; ++i) {
        bytes.append(char(sizes[i]));
        bytes.append(char(sizes[i]));
        bytes.append(char(16)); // colours
        bytes.append('\0');
        putWord(bytes, 1);
        putWord(bytes, 4);
        putDoubleWord(bytes, quint32(images[i].size()));
        putDoubleWord(bytes, offset);
        offset += quint32(images[i].size());
    }
    for (const QByteArray &image : images)
        bytes += image;
    return bytes;
}

QImage picture(const char *const *rows, int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int index = indexAt(rows, x, y);
            image.setPixel(x, y, index < 0 ? 0u : 0xff000000u | palette[index]);
        }
    return image;
}

bool sameFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll() == bytes;
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The drawing made for a size, each cell a square of pixels: the large one wherever it
// fits whole, else the small one; a null image for a size neither divides.
QImage pictureOfSize(int size)
{
    if (size > 0 && size % 32 == 0)
        return picture(large, 32).scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (size > 0 && size % 16 == 0)
        return picture(small, 16).scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return QImage();
}

int writeThemeIcons(const QString &folder, const QStringList &sizes)
{
    for (const QString &text : sizes) {
        const int size = text.toInt();
        const QImage image = pictureOfSize(size);
        if (image.isNull()) {
            std::fprintf(stderr, "make_icon: no drawing fits %s pixels\n", qPrintable(text));
            return 2;
        }
        const QString apps = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
        QSaveFile file(apps + QStringLiteral("/bootcurator.png"));
        if (!QDir().mkpath(apps) || !file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG")
            || !file.commit()) {
            std::fprintf(stderr, "make_icon: cannot write into %s\n", qPrintable(apps));
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 4 && QByteArray(argv[1]) == "--hicolor") {
        QStringList sizes;
        for (int i = 3; i < argc; ++i)
            sizes << QString::fromLocal8Bit(argv[i]);
        return writeThemeIcons(QString::fromLocal8Bit(argv[2]), sizes);
    }
    const bool check = argc == 3 && QByteArray(argv[1]) == "--check";
    if (argc != 2 && !check) {
        std::fprintf(stderr, "usage: make_icon [--check] <folder> | --hicolor <folder> <size>...\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[argc - 1]);
    const QString ico = folder + QStringLiteral("/bootcur.ico");
    const QString png = folder + QStringLiteral("/bootcur.png");
    const QString smallPng = folder + QStringLiteral("/bootcur16.png");
    if (check) {
        // The PNGs are compared by their pixels: another zlib may pack the same picture otherwise.
        const bool icoSame = sameFile(ico, iconFile());
        const bool pngSame = QImage(png).convertToFormat(QImage::Format_ARGB32) == picture(large, 32);
        const bool smallSame = QImage(smallPng).convertToFormat(QImage::Format_ARGB32) == picture(small, 16);
        if (!icoSame)
            std::fprintf(stderr, "%s is not what make_icon draws\n", qPrintable(ico));
        if (!pngSame)
            std::fprintf(stderr, "%s is not what make_icon draws\n", qPrintable(png));
        if (!smallSame)
            std::fprintf(stderr, "%s is not what make_icon draws\n", qPrintable(smallPng));
        return icoSame && pngSame && smallSame ? 0 : 1;
    }
    if (!write(ico, iconFile()) || !picture(large, 32).save(png, "PNG")
        || !picture(small, 16).save(smallPng, "PNG")) {
        std::fprintf(stderr, "make_icon: cannot write into %s\n", qPrintable(folder));
        return 1;
    }
    return 0;
}
