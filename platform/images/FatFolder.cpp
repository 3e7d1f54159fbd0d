#include "platform/images/FatFolder.h"
#include "platform/vocabulary/Attributes.h"

#include <QtEndian>

namespace platform {

namespace {

constexpr qsizetype recordSize = 32;
constexpr unsigned char endOfFolder = 0x00;
constexpr unsigned char deleted = 0xE5;
// A name whose first byte is 0xE5 keeps 0x05 there instead.
constexpr unsigned char standsForE5 = 0x05;
constexpr unsigned longNameAttributes = 0x0F;
constexpr unsigned char lastLongNamePart = 0x40;
// Windows NT's marks for an 8.3 name written in lower case; Windows 95 leaves them clear
// and mtools sets them, so a name our writes gave in lower case reads back so.
constexpr unsigned char lowerCaseBase = 0x08;
constexpr unsigned char lowerCaseExtension = 0x10;

// DOS code page 850, bytes 0x80 to 0xFF.
constexpr char16_t codePage850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C,
    0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6,
    0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

QString fromCodePage850(const unsigned char *bytes, int count)
{
    QString text;
    text.reserve(count);
    for (int i = 0; i < count; ++i)
        text += bytes[i] < 0x80 ? QChar(bytes[i]) : QChar(codePage850[bytes[i] - 0x80]);
    return text;
}

// One half of an 8.3 name: its bytes without the blanks that pad them.
QString namePart(const unsigned char *bytes, int count)
{
    while (count > 0 && bytes[count - 1] == ' ')
        --count;
    return fromCodePage850(bytes, count);
}

// The checksum of an 8.3 name that each part of its long name carries.
unsigned char aliasChecksum(const unsigned char *name)
{
    unsigned char sum = 0;
    for (int i = 0; i < 11; ++i)
        sum = static_cast<unsigned char>(((sum & 1) << 7) + (sum >> 1) + name[i]);
    return sum;
}

// The long name being gathered from the parts before an 8.3 entry, last part first.
struct LongName {
    std::u16string units;
    int expected = 0; // the sequence number the next part must have; 0: none under way
    unsigned char checksum = 0;

    void clear() { *this = LongName{}; }
    void add(const unsigned char *record)
    {
        const int sequence = record[0] & 0x1F;
        const bool last = (record[0] & lastLongNamePart) != 0;
        // A part out of its order starts over, or ends what was under way.
        if (last) {
            units.clear();
            expected = sequence;
            checksum = record[13];
        } else if (expected == 0 || sequence != expected || record[13] != checksum) {
            clear();
            return;
        }
        if (sequence == 0) {
            clear();
            return;
        }
        std::u16string part;
        for (const int at : {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30})
            part += char16_t(qFromLittleEndian<quint16>(record + at));
        units.insert(0, part);
        expected = sequence - 1;
    }
    // The long name for the 8.3 entry of this name, "" when its parts do not belong to it.
    QString completedFor(const unsigned char *shortName) const
    {
        if (units.empty() || expected != 0 || checksum != aliasChecksum(shortName))
            return QString();
        std::u16string name = units;
        if (const size_t end = name.find(u'\0'); end != std::u16string::npos)
            name.resize(end);
        return QString::fromUtf16(name.data(), qsizetype(name.size()));
    }
};

} // namespace

bool FatEntry::folder() const { return (attributes & AttributeDirectory) != 0; }

std::vector<FatEntry> fatFolderEntries(const QByteArray &bytes)
{
    std::vector<FatEntry> entries;
    LongName longName;
    for (qsizetype at = 0; at + recordSize <= bytes.size(); at += recordSize) {
        const auto *record = reinterpret_cast<const unsigned char *>(bytes.constData() + at);
        if (record[0] == endOfFolder)
            break;
        if (record[0] == deleted) {
            longName.clear();
            continue;
        }
        const unsigned attributes = record[11];
        if ((attributes & 0x3F) == longNameAttributes) {
            longName.add(record);
            continue;
        }
        const QString completed = longName.completedFor(record);
        longName.clear();
        if ((attributes & AttributeVolume) != 0 || record[0] == '.')
            continue;
        unsigned char name[11];
        std::copy(record, record + 11, name);
        if (name[0] == standsForE5)
            name[0] = deleted;
        const QString base = namePart(name, 8);
        const QString extension = namePart(name + 8, 3);
        FatEntry entry;
        entry.shortName = extension.isEmpty() ? base : base + QLatin1Char('.') + extension;
        if (!completed.isEmpty()) {
            entry.name = completed;
        } else {
            const QString shownBase = record[12] & lowerCaseBase ? base.toLower() : base;
            const QString shownExtension = record[12] & lowerCaseExtension ? extension.toLower() : extension;
            entry.name = shownExtension.isEmpty() ? shownBase : shownBase + QLatin1Char('.') + shownExtension;
        }
        entry.attributes = attributes & (AttributeReadOnly | AttributeHidden | AttributeSystem
                                         | AttributeDirectory | AttributeArchive);
        entry.firstCluster = quint32(qFromLittleEndian<quint16>(record + 26))
            | quint32(qFromLittleEndian<quint16>(record + 20)) << 16;
        entry.size = entry.folder() ? 0 : qint64(qFromLittleEndian<quint32>(record + 28));
        if (base.isEmpty())
            continue;
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace platform
