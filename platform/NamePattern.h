#pragma once
#include <QString>
#include <QStringList>

// The patterns of a directory search: * and ?, several joined by ";", matched without
// regard to case. As in DOS, "*.*" matches every name, with or without a dot, "NAME.*"
// matches NAME itself, and "*." the names without an extension.
namespace platform {

class NamePattern {
public:
    explicit NamePattern(const QString &patterns);

    bool matches(const QString &name) const;
    // The same for a name already case-folded (QString::toCaseFolded).
    bool matchesFolded(const QString &foldedName) const;
    // True when some pattern holds * or ?; a search without one looks a name up.
    bool hasWildcards() const { return m_wildcards; }
    // The patterns one by one, as given.
    const QStringList &parts() const { return m_parts; }

private:
    QStringList m_parts;
    QStringList m_folded;
    bool m_wildcards = false;
};

bool matchesWildcards(const QString &foldedName, const QString &foldedPattern);

} // namespace platform
