#include "core/PackNames.h"
#include "core/LogoSet.h"
#include "core/SetName.h"
#include "platform/vocabulary/Windows1252.h"

namespace core {

namespace {

// Long enough for any pack's name and stem, short enough that the set's pictures keep
// within Windows' 260 characters of a path.
constexpr qsizetype longestSetName = 64;

QString trimmedStem(QString stem)
{
    const auto trimmed = [](QChar c) {
        return c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char('.') || c.isSpace();
    };
    while (!stem.isEmpty() && trimmed(stem.front()))
        stem.remove(0, 1);
    while (!stem.isEmpty() && trimmed(stem.back()))
        stem.chop(1);
    return stem;
}

bool forbidden(QChar c)
{
    return c.unicode() < 0x20 || QStringLiteral("<>:\"|?*\\/").contains(c) || !platform::fitsWindows1252(QString(c));
}

} // namespace

EntryRole entryRole(const QString &name)
{
    EntryRole role;
    const QString lower = name.toLower();
    const qsizetype dot = lower.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot > 0 ? lower.mid(dot) : QString();
    const QString base = dot > 0 ? lower.left(dot) : lower;
    if (extension == QLatin1String(".bak") || extension == QLatin1String(".old")) {
        role.skipped = QStringLiteral("a backup copy (.bak, .old)");
        return role;
    }
    if (base == QLatin1String("logo1st") || base.startsWith(QLatin1String("nlogo"))
        || base.startsWith(QLatin1String("sulogo")) || base == QLatin1String("logo0")
        || base == QLatin1String("logos0")) {
        role.skipped = QStringLiteral("on the skip list (logo1st, nlogo, sulogo, logo0, logos0): not one of "
                                      "the three boot screens");
        return role;
    }
    struct Word {
        const char *word;
        int picture;
    };
    // Longest first: "logow" and "logos" hold "logo".
    for (const Word &word : {Word{"logow", WaitingPicture}, Word{"logos", ShutDownPicture},
                             Word{"logo", StartUpPicture}}) {
        const qsizetype at = base.indexOf(QLatin1String(word.word));
        if (at < 0)
            continue;
        role.picture = word.picture;
        const QString original = dot > 0 ? name.left(dot) : name;
        role.stem = trimmedStem(original.left(at) + original.mid(at + qsizetype(qstrlen(word.word))));
        return role;
    }
    return role;
}

QString packSetName(const QStringList &parts)
{
    QStringList kept;
    for (const QString &part : parts) {
        const QString trimmed = part.trimmed();
        if (trimmed.isEmpty() || (!kept.isEmpty() && kept.last().compare(trimmed, Qt::CaseInsensitive) == 0))
            continue;
        kept.append(trimmed);
    }
    QString name = kept.join(QLatin1Char(' '));
    for (QChar &c : name)
        if (forbidden(c))
            c = QLatin1Char('_');
    name = name.left(longestSetName);
    // No leading dot (hidden on the host), no trailing dot or blank (Windows drops them).
    while (!name.isEmpty() && (name.front() == QLatin1Char('.') || name.front().isSpace()))
        name.remove(0, 1);
    while (!name.isEmpty() && (name.back() == QLatin1Char('.') || name.back().isSpace()))
        name.chop(1);
    // A single-logo set is told by its ending: no other set may end so.
    if (name.endsWith(QLatin1String(".sls")))
        name.chop(4);
    if (name.isEmpty())
        name = QStringLiteral("Logo set");
    // A device name (CON, NUL, COM1, ...) is no folder Windows can make.
    if (!isSetName(name))
        name.prepend(QLatin1Char('_'));
    return name;
}

} // namespace core
