/*
 * Turns mdir's text into entries line by line: fixed columns give the 8.3 name, a pattern reads
 * the rest, and lines that do not fit are dropped without an error.
 */
#include "platform/images/MtoolsListing.h"
#include "platform/vocabulary/Attributes.h"

#include <QRegularExpression>
#include <QStringList>

namespace platform {

std::vector<DriveEntry> entriesOfMdir(const QByteArray &output)
{
    // After the 8.3 name and extension: the size or <DIR>, the date, the time and, when
    // the entry has one, two blanks and its long name.
    static const QRegularExpression rest(QStringLiteral(
        "^ +(<DIR>|\\d+) +\\d{4}-\\d\\d-\\d\\d +\\d{1,2}:\\d\\d(?: (?: (.+))?)?$"));
    std::vector<DriveEntry> entries;
    const QStringList lines = QString::fromUtf8(output).split(QLatin1Char('\n'));
    bool listing = false;
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.startsWith(QLatin1String("Directory for "))) {
            listing = true;
            continue;
        }
        // Columns 0-7 hold the base, 8 a blank, 9-11 the extension; the length is tested first so
        // that at(8) and mid(12) stay within the line.
        if (!listing || line.size() < 13 || line.at(8) != QLatin1Char(' '))
            continue;
        const QRegularExpressionMatch match = rest.match(line.mid(12));
        if (!match.hasMatch())
            continue;
        const QString base = line.left(8).trimmed();
        const QString extension = line.mid(9, 3).trimmed();
        if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String(".."))
            continue;
        // Base "README" and extension "TXT" give "README.TXT"; a name without an extension gets no
        // dot.
        const QString stored = extension.isEmpty() ? base : base + QLatin1Char('.') + extension;
        DriveEntry entry;
        entry.folder = match.captured(1) == QLatin1String("<DIR>");
        entry.size = entry.folder ? 0 : match.captured(1).toLongLong();
        // Without a long name the short one keeps its case here, while shortName is in capitals:
        // "readme.txt" gives "readme.txt" and "README.TXT".
        entry.name = match.hasCaptured(2) ? match.captured(2) : stored;
        entry.shortName = stored.toUpper();
        entry.attributes = entry.folder ? unsigned(AttributeDirectory) : 0u;
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace platform
