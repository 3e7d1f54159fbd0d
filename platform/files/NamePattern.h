#pragma once
#include <QString>
#include <QStringList>

// The patterns of a directory search: * and ?, several joined by ";", matched without
// regard to case. As in DOS, "*.*" matches every name, with or without a dot, "NAME.*"
// matches NAME itself, and "*." the names without an extension.
namespace platform {

class NamePattern {
public:
    // Several patterns joined by ";" (a directory search, a file list), or one pattern
    // in which ";" is a character of the name (a delete: "a;b" deletes no "a").
    enum class Parts { Several, One };
    explicit NamePattern(const QString &patterns, Parts parts = Parts::Several);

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
