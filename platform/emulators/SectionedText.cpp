/*
 * Splits configuration text into sections of trimmed lines and looks up keys in them on demand.
 * readSectionedText() stores whole lines without parsing them, so lines that are no "key = value"
 * survive; value() and keys() split them through keyAndValue() at each call. Section names are
 * stored in lower case, and both lookups lower theirs to match.
 */
#include "platform/emulators/SectionedText.h"
#include "platform/vocabulary/Windows1252.h"

#include <QByteArrayView>

namespace platform {

namespace {

// "key = value" split at its first '=', the key in lower case; false for no such line.
bool keyAndValue(const QString &line, QString *key, QString *value)
{
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    // Covers a missing '=' (-1) and an empty key (0). Later signs stay in the value: "a = b=c"
    // gives "a" and "b=c".
    if (equals <= 0)
        return false;
    *key = line.left(equals).trimmed().toLower();
    *value = line.mid(equals + 1).trimmed();
    return !key->isEmpty();
}

} // namespace

QString SectionedText::value(const QString &section, const QString &key) const
{
    const QString wanted = key.toLower();
    for (const QString &line : lines.value(section.toLower())) {
        QString name, value;
        if (keyAndValue(line, &name, &value) && name == wanted)
            return value;
    }
    return QString();
}

QStringList SectionedText::keys(const QString &section) const
{
    QStringList names;
    for (const QString &line : lines.value(section.toLower())) {
        QString name, value;
        if (keyAndValue(line, &name, &value) && !names.contains(name))
            names.append(name);
    }
    return names;
}

SectionedText readSectionedText(const QByteArray &bytes)
{
    SectionedText text;
    const QString whole = QByteArrayView(bytes).isValidUtf8() ? QString::fromUtf8(bytes) : fromWindows1252(bytes);
    QString section;
    for (QString line : whole.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        // A byte order mark is not white space to trimmed(); left in place, it would hide a
        // section header on the first line.
        if (line.startsWith(QChar(0xFEFF)))
            line = line.mid(1).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            continue;
        }
        // A section that appears twice has its lines joined in file order.
        text.lines[section].append(line);
    }
    return text;
}

} // namespace platform
