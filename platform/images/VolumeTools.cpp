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

int VolumeTools::replaceThroughStaging(const QString &staging, const QList<StagedFile> &files,
                                       const QStringList &removals, QList<int> *errors, bool *stagingLeft) const
{
    QList<ToolStep> steps;
    qsizetype firstMove = 0;
    if (!files.isEmpty()) {
        steps.append({QStringLiteral("mmd"), {Mtools::path(staging, true)}, 0});
        steps.append({QStringLiteral("mattrib"), {QStringLiteral("+h"), QStringLiteral("+s"), Mtools::path(staging)}, 1});
        // One copy for every file that keeps its host file's name, into the folder.
        QStringList together{OnClash, Overwrite};
        for (const StagedFile &file : files) {
            if (file.hostName)
                together.append(file.hostFile);
        }
        if (together.size() > 2)
            steps.append({QStringLiteral("mcopy"), together + QStringList{Mtools::path(staging) + QLatin1Char('/')},
                          int(steps.size())});
        for (const StagedFile &file : files) {
            if (!file.hostName)
                steps.append({QStringLiteral("mcopy"), {OnClash, Overwrite, file.hostFile, Mtools::path(file.temporary, true)},
                              int(steps.size())});
        }
        firstMove = steps.size();
        // Each move needs every copy, never another move: a name that fails stays old.
        for (const StagedFile &file : files)
            steps.append({QStringLiteral("mmove"),
                          {OnClash, Overwrite, Mtools::path(file.temporary), Mtools::path(file.path, true)},
                          int(firstMove)});
        // Only a folder this sequence made goes, whatever became of the copy.
        steps.append({QStringLiteral("mrd"), {Mtools::path(staging)}, 1});
    }
    const qsizetype removeStep = firstMove + files.size();
    QList<qsizetype> attributeSteps(files.size(), -1);
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (files.at(i).attributes < 0)
            continue;
        attributeSteps[i] = steps.size();
        steps.append({QStringLiteral("mattrib"),
                      attributeSwitches(unsigned(files.at(i).attributes)) + QStringList{Mtools::path(files.at(i).path)},
                      int(removeStep)});
    }
    const qsizetype firstRemoval = steps.size();
    for (const QString &path : removals)
        steps.append({QStringLiteral("mdel"), {Mtools::path(path)}, 0});

    QList<ToolResult> results;
    const int error = m_tools.runSequence(steps, &results);
    // Not run, with no step before it failed: the child did not finish.
    const auto failure = [&](qsizetype step) {
        const int result = results.at(step).error;
        return result > 0 ? result : result < 0 ? (error != 0 ? error : EIO) : 0;
    };
    *stagingLeft = false;
    if (!files.isEmpty()) {
        const int made = results.at(0).error;
        // A folder not known to be gone is looked for; one the child may have made too.
        *stagingLeft = made == 0 ? results.at(removeStep).error != 0 : made < 0 && error != 0;
    }
    errors->clear();
    for (qsizetype i = 0; i < files.size(); ++i) {
        // Every step up to the moves is every file's; then its own move and attributes.
        int fileError = 0;
        for (qsizetype step = 0; step < firstMove && fileError == 0; ++step)
            fileError = failure(step);
        for (const qsizetype step : {firstMove + i, attributeSteps.at(i)}) {
            if (fileError == 0 && step >= 0)
                fileError = failure(step);
        }
        errors->append(fileError);
    }
    for (qsizetype j = 0; j < removals.size(); ++j)
        errors->append(failure(firstRemoval + j));
    return error;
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
