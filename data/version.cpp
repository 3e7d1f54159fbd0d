// The version record of the program file. It lies in a section of its own, as text a
// user can read without running the program:
//   strings bootcur.exe | grep -A5 VS_VERSION_INFO
//   readelf -p .bootcur.version bootcur.exe
#include "data/version.h"
#include <QStringList>

namespace {

// One field to a NUL-ended line, so that each is a line of `strings`; "used" keeps the
// block in the file although only versionRecord() reads it.
__attribute__((used, section(".bootcur.version"))) const char versionBlock[] =
    "VS_VERSION_INFO\0"
    "FileVersion=3.00\0"
    "ProductVersion=3.00\0"
    "ProductName=Bootcurator\0"
    "InternalName=Bootcur\0"
    "OriginalFilename=Bootcur.Exe\0";

VersionRecord readBlock()
{
    VersionRecord record;
    const QStringList lines =
        QString::fromLatin1(versionBlock, sizeof versionBlock - 1).split(QChar(0), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString key = line.left(equals);
        const QString value = line.mid(equals + 1);
        if (key == QLatin1String("FileVersion"))
            record.fileVersion = value;
        else if (key == QLatin1String("ProductVersion"))
            record.productVersion = value;
        else if (key == QLatin1String("ProductName"))
            record.productName = value;
        else if (key == QLatin1String("InternalName"))
            record.internalName = value;
        else if (key == QLatin1String("OriginalFilename"))
            record.originalFileName = value;
    }
    return record;
}

} // namespace

QString VersionRecord::shortVersion() const
{
    // As the classic App.Major and App.Minor: "3.00" is major 3, minor 0.
    const int dot = productVersion.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return productVersion;
    return productVersion.left(dot) + QLatin1Char('.')
        + QString::number(productVersion.mid(dot + 1).toInt());
}

const VersionRecord &versionRecord()
{
    static const VersionRecord record = readBlock();
    return record;
}
