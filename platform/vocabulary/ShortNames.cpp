#include "platform/vocabulary/ShortNames.h"
#include "platform/vocabulary/Windows1252.h"

#include <QHash>
#include <QSet>

namespace platform {

namespace {

bool isShortNameCharacter(QChar c)
{
    if (c.unicode() >= 0x80)
        return true;
    if (c.isLetterOrNumber())
        return true;
    return QStringLiteral("$%'-_@~`!(){}^#&").contains(c);
}

bool isCleanPart(const QString &part, qsizetype longest)
{
    if (part.size() > longest)
        return false;
    for (const QChar c : part) {
        if (!isShortNameCharacter(c))
            return false;
    }
    return true;
}

QString upper(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        const QChar up = c.toUpper();
        // An upper case the code page lacks (µ to Greek Mu) keeps the character.
        if (up.unicode() < 0x100 || fitsWindows1252(QString(up)))
            c = up;
    }
    return result;
}

// What 8.3 keeps of a part of a long name: no blanks, no dots, no forbidden characters.
QString cleaned(const QString &part)
{
    QString result;
    result.reserve(part.size());
    for (const QChar c : part) {
        if (isShortNameCharacter(c))
            result.append(c);
    }
    return upper(result);
}

struct Basis {
    QString base;
    QString extension;
};

Basis basisOf(const QString &name)
{
    qsizetype start = 0;
    while (start < name.size() && name.at(start) == QLatin1Char('.'))
        ++start;
    const QString rest = name.mid(start);
    const qsizetype dot = rest.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return {cleaned(rest), QString()};
    return {cleaned(rest.left(dot)), cleaned(rest.mid(dot + 1)).left(3)};
}

QString numbered(const Basis &basis, int number)
{
    const QString tail = QLatin1Char('~') + QString::number(number);
    QString alias = basis.base.left(8 - tail.size()) + tail;
    if (!basis.extension.isEmpty())
        alias += QLatin1Char('.') + basis.extension;
    return alias;
}

} // namespace

bool fitsShortName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        return false;
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return isCleanPart(name, 8);
    if (name.indexOf(QLatin1Char('.'), dot + 1) >= 0 || dot == name.size() - 1)
        return false;
    return dot <= 8 && isCleanPart(name.left(dot), 8) && isCleanPart(name.mid(dot + 1), 3);
}

QStringList shortNamesOf(const QStringList &names, const QStringList &keptAliases)
{
    QStringList aliases(names.size());
    QSet<QString> taken;
    for (qsizetype i = 0; i < keptAliases.size() && i < names.size(); ++i) {
        if (!keptAliases.at(i).isEmpty()) {
            aliases[i] = keptAliases.at(i);
            taken.insert(upper(keptAliases.at(i)));
        }
    }
    // Names that fit own their alias before any long name is numbered around them.
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (!aliases.at(i).isEmpty() || !fitsShortName(names.at(i)))
            continue;
        const QString alias = upper(names.at(i));
        if (taken.contains(alias))
            continue; // a second spelling of a name Windows can hold once: numbered below
        aliases[i] = alias;
        taken.insert(alias);
    }
    // Where each basis goes on counting, so ten thousand similar names take no longer
    // than ten thousand different ones.
    QHash<QString, int> nextNumber;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (!aliases.at(i).isEmpty())
            continue;
        const Basis basis = basisOf(names.at(i));
        int &next = nextNumber[basis.base.left(6) + QLatin1Char('.') + basis.extension];
        for (int number = qMax(next, 1);; ++number) {
            const QString alias = numbered(basis, number);
            if (!taken.contains(alias)) {
                aliases[i] = alias;
                taken.insert(alias);
                next = number + 1;
                break;
            }
        }
    }
    return aliases;
}

} // namespace platform
