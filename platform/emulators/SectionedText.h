#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

// The `[section]` and `key = value` text of 86Box's, PCem's and DOSBox-X's configuration
// files: sections and keys in any letter case, `#` and `;` comments, and the lines of a
// section kept as they are for those (DOSBox-X's [autoexec]) that hold commands.
namespace platform {

struct SectionedText {
    // Each section's lines in order, trimmed, comments and blank lines left out; the
    // lines before the first section are under "".
    QHash<QString, QStringList> lines; // by section name in lower case
    // The value of a key in a section ("" before any section); the first of a key wins.
    QString value(const QString &section, const QString &key) const;
    // The keys of a section in lower case, in the order they stand.
    QStringList keys(const QString &section) const;
};

// UTF-8, or Windows-1252 where the bytes are no UTF-8, as older versions wrote them.
SectionedText readSectionedText(const QByteArray &bytes);

} // namespace platform
