/*
 * Matches names against DOS-style patterns. The constructor splits the patterns and folds their
 * case once; matches folds the name and leaves the rest to matchesFolded, which accepts a name as
 * soon as one pattern does. An object without parts matches nothing.
 */
#include "platform/files/NamePattern.h"

namespace platform {

bool matchesWildcards(const QString &name, const QString &pattern)
{
    // Greedy matching with one step back to the last star: linear in practice.
    qsizetype n = 0;
    qsizetype p = 0;
    qsizetype starAt = -1;
    qsizetype nameAtStar = 0;
    // "abcb" against "a*b": the star first takes nothing and "b" matches, but "c" is left over.
    // The star then grows to "b", then to "bc", and the last "b" ends both.
    while (n < name.size()) {
        if (p < pattern.size() && (pattern.at(p) == QLatin1Char('?') || pattern.at(p) == name.at(n))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern.at(p) == QLatin1Char('*')) {
            starAt = p++;
            nameAtStar = n;
        } else if (starAt >= 0) {
            p = starAt + 1;
            n = ++nameAtStar;
        } else {
            return false;
        }
    }
    // The name is used up; only stars can still match nothing, so "a" fits "a**" but not "a?".
    while (p < pattern.size() && pattern.at(p) == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

namespace {

bool matchesOne(const QString &name, const QString &pattern)
{
    // "*." is tried as "*", on names without a dot only: "README" matches, "A.TXT" does not.
    if (pattern.endsWith(QLatin1Char('.')) && !pattern.endsWith(QLatin1String(".*"))) {
        if (name.contains(QLatin1Char('.')))
            return false;
        return matchesWildcards(name, pattern.chopped(1));
    }
    if (matchesWildcards(name, pattern))
        return true;
    // "readme" fails "readme.*" for want of a dot, then matches the pattern cut to "readme".
    return pattern.endsWith(QLatin1String(".*")) && matchesWildcards(name, pattern.chopped(2));
}

} // namespace

NamePattern::NamePattern(const QString &patterns, Parts parts)
{
    const QStringList given = parts == Parts::Several ? patterns.split(QLatin1Char(';')) : QStringList{patterns};
    // Empty parts are dropped: "*.bmp;;*.ico" gives two patterns.
    for (const QString &part : given) {
        // Blanks are kept: " x.bmp" is another name than "x.bmp".
        if (part.isEmpty())
            continue;
        m_parts.append(part);
        m_folded.append(part.toCaseFolded());
        m_wildcards = m_wildcards || part.contains(QLatin1Char('*')) || part.contains(QLatin1Char('?'));
    }
}

bool NamePattern::matches(const QString &name) const { return matchesFolded(name.toCaseFolded()); }

bool NamePattern::matchesFolded(const QString &foldedName) const
{
    for (const QString &pattern : m_folded) {
        if (matchesOne(foldedName, pattern))
            return true;
    }
    return false;
}

} // namespace platform
