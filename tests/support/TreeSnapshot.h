#pragma once
#include <QMap>
#include <QString>
#include <QStringList>

// Every entry below a host folder as it stands: kind, bytes, mode, DOS attributes and
// link target. Whole-program tests take one before and after a run to prove that a
// failed step changed nothing, or exactly what it should.
class TreeSnapshot {
public:
    // Links are recorded, never followed.
    static TreeSnapshot of(const QString &hostFolder);

    // The relative paths that differ, with what differs ("C/LOGO.SYS: bytes").
    QStringList differencesFrom(const TreeSnapshot &other) const;
    // The same, leaving out the given relative paths.
    QStringList differencesFrom(const TreeSnapshot &other, const QStringList &expectedChanges) const;

    QStringList paths() const { return m_entries.keys(); }
    bool contains(const QString &relative) const { return m_entries.contains(relative); }

private:
    QMap<QString, QString> m_entries; // relative path -> description
};
