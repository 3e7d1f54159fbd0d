#include "platform/drives/VolumeTools.h"
#include "platform/vocabulary/Attributes.h"
#include <QStringList>

namespace platform {

namespace {

const QString ListAll = QStringLiteral("-a");
// To mdir this means leaving out the free space total, which would take a scan of the FAT.
const QString ListNamesOnly = QStringLiteral("-f");
const QString OnClash = QStringLiteral("-D");
const QString Overwrite = QStringLiteral("o");
const QString Skip = QStringLiteral("s");

// A folder as mdir takes it, its entries and not itself: "::/" or "::/A/B/".
QString folderPath(const QString &folder)
{
    return folder.isEmpty() ? QStringLiteral("::/") : Mtools::path(folder) + QLatin1Char('/');
}

// Names all four attributes, so a bit that is absent is cleared and not left as it was: read-only
// with archive gives +r -h -s +a.
QStringList attributeSwitches(unsigned attributes)
{
    const auto set = [&](unsigned bit, const char *letter) {
        return QString(QLatin1Char(attributes & bit ? '+' : '-')) + QLatin1String(letter);
    };
    return {set(AttributeReadOnly, "r"), set(AttributeHidden, "h"), set(AttributeSystem, "s"),
            set(AttributeArchive, "a")};
}

} // namespace

int VolumeTools::listNames(const QString &folder, QByteArray *names) const
{
    return m_tools.run(QStringLiteral("mdir"), {ListAll, ListNamesOnly, folderPath(folder)}, names);
}

int VolumeTools::listAttributes(const QString &folder, QByteArray *attributes) const
{
    // The star is added after the folder's path is built, so it stays a pattern.
    return m_tools.run(QStringLiteral("mattrib"), {folderPath(folder) + QLatin1Char('*')}, attributes);
}

int VolumeTools::copyOut(const QString &path, QByteArray *bytes, qint64 limit) const
{
    return m_tools.run(QStringLiteral("mtype"), {Mtools::path(path)}, bytes, limit);
}

int VolumeTools::copyIn(const QString &hostFile, const QString &path) const
{
    return m_tools.run(QStringLiteral("mcopy"), {OnClash, Overwrite, hostFile, Mtools::path(path, true)});
}

int VolumeTools::moveReplacing(const QString &from, const QString &to) const
{
    return m_tools.run(QStringLiteral("mmove"), {OnClash, Overwrite, Mtools::path(from), Mtools::path(to, true)});
}

int VolumeTools::rename(const QString &from, const QString &to) const
{
    // Mtools::path gets true for a name about to be written, here and in the calls below, and not
    // for one that is looked up.
    return m_tools.run(QStringLiteral("mren"), {OnClash, Skip, Mtools::path(from), Mtools::path(to, true)});
}

int VolumeTools::remove(const QString &path) const
{
    return m_tools.run(QStringLiteral("mdel"), {Mtools::path(path)});
}

int VolumeTools::makeFolder(const QString &path) const
{
    return m_tools.run(QStringLiteral("mmd"), {OnClash, Skip, Mtools::path(path, true)});
}

int VolumeTools::makeHiddenSystemFolder(const QString &path) const
{
    return m_tools.runThen(QStringLiteral("mmd"), {Mtools::path(path, true)}, QStringLiteral("mattrib"),
                           {QStringLiteral("+h"), QStringLiteral("+s"), Mtools::path(path)});
}

int VolumeTools::removeFolder(const QString &path) const
{
    // mrd refuses a folder that still has entries.
    return m_tools.run(QStringLiteral("mrd"), {Mtools::path(path)});
}

int VolumeTools::setAttributes(const QString &path, unsigned attributes) const
{
    return m_tools.run(QStringLiteral("mattrib"), attributeSwitches(attributes) + QStringList{Mtools::path(path)});
}

} // namespace platform
