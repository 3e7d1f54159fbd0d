#include "platform/images/VolumeTools.h"
#include "platform/vocabulary/Attributes.h"
#include <QStringList>
#include <cerrno>

namespace platform {

namespace {

const QString ListAll = QStringLiteral("-a");
const QString ListNamesOnly = QStringLiteral("-f");
const QString OnClash = QStringLiteral("-D");
const QString Overwrite = QStringLiteral("o");
const QString Skip = QStringLiteral("s");

// Where a replace's sequence removes its staging folder.
constexpr qsizetype removeStep = 4;

// A folder as mdir takes it, its entries and not itself: "::/" or "::/A/B/".
QString folderPath(const QString &folder)
{
    return folder.isEmpty() ? QStringLiteral("::/") : Mtools::path(folder) + QLatin1Char('/');
}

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

int VolumeTools::rename(const QString &from, const QString &to) const
{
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

int VolumeTools::replaceThroughStaging(const QString &staging, const QString &hostFile, const QString &temporary,
                                       const QString &path, int attributes, bool *stagingLeft) const
{
    QList<ToolStep> steps{
        {QStringLiteral("mmd"), {Mtools::path(staging, true)}, 0},
        {QStringLiteral("mattrib"), {QStringLiteral("+h"), QStringLiteral("+s"), Mtools::path(staging)}, 1},
        {QStringLiteral("mcopy"), {OnClash, Overwrite, hostFile, Mtools::path(temporary, true)}, 2},
        {QStringLiteral("mmove"), {OnClash, Overwrite, Mtools::path(temporary), Mtools::path(path, true)}, 3},
        // Only a folder this sequence made goes, whatever became of the copy (removeStep).
        {QStringLiteral("mrd"), {Mtools::path(staging)}, 1},
    };
    if (attributes >= 0)
        steps.append({QStringLiteral("mattrib"), attributeSwitches(unsigned(attributes)) + QStringList{Mtools::path(path)}, 4});
    QList<ToolResult> results;
    const int error = m_tools.runSequence(steps, &results);
    const int made = results.at(0).error;
    // A folder not known to be gone is looked for; one the child may have made too.
    *stagingLeft = made == 0 ? results.at(removeStep).error != 0 : made < 0 && error != 0;
    for (qsizetype i = 0; i < results.size(); ++i) {
        if (i == removeStep)
            continue;
        if (results.at(i).error > 0)
            return results.at(i).error;
        // Not run, with no step before it failed: the child did not finish.
        if (results.at(i).error < 0)
            return error != 0 ? error : EIO;
    }
    return 0;
}

int VolumeTools::removeFolder(const QString &path) const
{
    return m_tools.run(QStringLiteral("mrd"), {Mtools::path(path)});
}

int VolumeTools::setAttributes(const QString &path, unsigned attributes) const
{
    return m_tools.run(QStringLiteral("mattrib"), attributeSwitches(attributes) + QStringList{Mtools::path(path)});
}

} // namespace platform
