#include "platform/profile/ProfileFile.h"
#include "platform/files/FileServices.h"
#include "platform/profile/ProfileDocument.h"

#include <optional>

namespace platform {

namespace {

// An initialization file has no business being this large; a bigger one is refused,
// never read in part and written back short.
constexpr qint64 largestProfile = 16 * 1024 * 1024;

std::optional<QString> storedValue(const QString &section, const QString &key,
                                   const QString &fileName)
{
    QByteArray bytes;
    if (!readFile(fileName, &bytes, largestProfile).ok())
        return std::nullopt;
    return ProfileDocument(std::move(bytes)).value(section, key);
}

QString withoutTrailingBlanks(QString text)
{
    qsizetype end = text.size();
    while (end > 0 && (text.at(end - 1) == QLatin1Char(' ') || text.at(end - 1) == QLatin1Char('\t')))
        --end;
    text.truncate(end);
    return text;
}

// An optional minus and decimal digits up to the first other character, wrapping as a
// 32-bit number does.
int leadingInteger(const QString &text)
{
    qsizetype i = 0;
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        ++i;
    quint32 number = 0;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i)
        number = number * 10u + quint32(text.at(i).unicode() - '0');
    if (negative)
        number = 0u - number;
    return static_cast<int>(number);
}

} // namespace

QString GetPrivateProfileStringA(const QString &section, const QString &key,
                                 const QString &defaultValue, int room, const QString &fileName)
{
    const std::optional<QString> stored = storedValue(section, key, fileName);
    QString text = stored ? *stored : withoutTrailingBlanks(defaultValue);
    // The caller's buffer holds a C string: a NUL in the file ends the value there.
    if (const qsizetype end = text.indexOf(QChar(0)); end >= 0)
        text.truncate(end);
    return room <= 0 ? QString() : text.left(room);
}

int GetPrivateProfileIntA(const QString &section, const QString &key, int defaultValue,
                          const QString &fileName)
{
    const std::optional<QString> stored = storedValue(section, key, fileName);
    if (!stored || stored->isEmpty())
        return defaultValue;
    return leadingInteger(*stored);
}

Status writeProfileString(const QString &section, const QString &key, const QString &value,
                          const QString &fileName)
{
    QByteArray bytes;
    // One byte over the limit tells a file that is too large from one that just fits.
    const Status read = readFile(fileName, &bytes, largestProfile + 1);
    // Only a missing file is started afresh; any other failure to read keeps the file.
    if (!read.ok() && read.kind != ErrorKind::FileNotFound)
        return read;
    if (read.ok() && bytes.size() > largestProfile)
        return Status::failure(ErrorKind::DeviceIO, fileName);
    ProfileDocument document(read.ok() ? std::move(bytes) : QByteArray());
    document.setValue(section, key, value);
    return writeFileReplacing(fileName, document.bytes());
}

bool WritePrivateProfileStringA(const QString &section, const QString &key, const QString &value,
                                const QString &fileName)
{
    return writeProfileString(section, key, value, fileName).ok();
}

} // namespace platform
