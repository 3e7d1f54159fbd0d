/*
 * Records a folder tree as one line of text per entry and compares two such records. of() walks
 * the tree and stores what describe() says under each relative path, so a comparison is of plain
 * strings and needs no second look at the disk.
 */
#include "tests/support/TreeSnapshot.h"
#include "tests/support/HostFiles.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace {

QString describe(const QString &hostPath)
{
    struct stat status {};
    // lstat looks at the link itself, so a dangling link is still recorded as a link. Links are
    // handled before the attributes, folder and file cases.
    if (::lstat(QFile::encodeName(hostPath).constData(), &status) != 0)
        return QStringLiteral("unreadable");
    const QString mode = QString::number(status.st_mode & 07777, 8);
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("link ") + QFileInfo(hostPath).symLinkTarget();
    const QString attributes = QString::fromLatin1(hostfiles::dosAttributeValue(hostPath));
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("folder mode ") + mode + QStringLiteral(" dos ") + attributes;
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("special mode ") + mode;
    QFile file(hostPath);
    QByteArray digest = "unreadable";
    if (file.open(QIODevice::ReadOnly))
        digest = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex();
    return QStringLiteral("file mode ") + mode + QStringLiteral(" dos ") + attributes
        + QStringLiteral(" bytes ") + QString::fromLatin1(digest);
}

} // namespace

TreeSnapshot TreeSnapshot::of(const QString &hostFolder)
{
    TreeSnapshot snapshot;
    QDirIterator entries(hostFolder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    // Skips the folder and its slash: below "/t/m" the prefix is 5, and "/t/m/C/A" becomes "C/A".
    // The folder must be given without a trailing slash.
    const int prefix = hostFolder.size() + 1;
    while (entries.hasNext()) {
        const QString path = entries.next();
        snapshot.m_entries.insert(path.mid(prefix), describe(path));
    }
    return snapshot;
}

QStringList TreeSnapshot::differencesFrom(const TreeSnapshot &other) const
{
    return differencesFrom(other, {});
}

QStringList TreeSnapshot::differencesFrom(const TreeSnapshot &other, const QStringList &expectedChanges) const
{
    QStringList differences;
    // Both key lists are joined so that entries added and entries removed are found alike; sorting
    // gives a stable report.
    QStringList paths = m_entries.keys() + other.m_entries.keys();
    paths.removeDuplicates();
    paths.sort();
    for (const QString &path : paths) {
        // Only the exact path is left out, not what lies below it.
        if (expectedChanges.contains(path))
            continue;
        // The argument is the earlier state: call it on the snapshot taken after, and a new file
        // reads "missing -> file mode ...".
        const QString mine = m_entries.value(path, QStringLiteral("missing"));
        const QString theirs = other.m_entries.value(path, QStringLiteral("missing"));
        if (mine != theirs)
            differences << path + QStringLiteral(": ") + theirs + QStringLiteral(" -> ") + mine;
    }
    return differences;
}
