#include "core/Library.h"
#include "common/Blanks.h"
#include "common/FileExists.h"
#include "common/Pointer.h"
#include "core/CountText.h"
#include "core/LogoSet.h"
#include "core/MainView.h"
#include "core/Organizer.h"
#include "platform/FileServices.h"
#include "platform/ProfileFile.h"
#include <optional>

namespace core {
namespace {

const QString OptionsSection = QStringLiteral("Options");

// The default set while the library is being listed: the name to look for, and the
// entry found for it.
class DefaultSearch {
public:
    DefaultSearch(MainView &view, QString wanted) : m_view(view), m_wanted(std::move(wanted)) {}

    const QString &wanted() const { return m_wanted; }
    const std::optional<QString> &found() const { return m_found; }

    void find(const QString &name) { m_found = name; }
    void lookFor(const QString &name) { m_wanted = name; }
    // A failed step: the default is unknown, and shown so at once.
    void check(const platform::Status &status)
    {
        if (status.ok())
            return;
        m_found.reset();
        m_view.setDefaultLogoText(UnknownDefaultName);
    }

private:
    MainView &m_view;
    QString m_wanted;
    std::optional<QString> m_found;
};

void takeFirstRunSnapshot(DefaultSearch &search)
{
    const Organizer &run = organizer();
    const QString folder = run.ProgramDir + FirstRunSetName;
    // Any entry of that name, in whatever letter case or attributes, is the snapshot of
    // an earlier run or a set of the user's: never copy the current pictures over its
    // files, nor list the one folder twice under two spellings.
    const unsigned everyEntry =
        platform::AttributeDirectory | platform::AttributeHidden | platform::AttributeSystem;
    if (!platform::Dir(folder, everyEntry).isEmpty())
        return;
    search.check(platform::MkDir(folder));
    for (int picture = 0; picture < PictureCount; ++picture)
        search.check(platform::FileCopy(systemPicturePath(picture),
                                        folder + QLatin1Char('\\') + pictureFileName(picture)));
    search.lookFor(FirstRunSetName);
    search.find(FirstRunSetName);
}

// Source and target naming one file: deleting the target would delete the source
// (a program folder that is the Windows folder holds the shutting-down logos there).
bool sameExistingFile(const QString &source, const QString &target)
{
    return platform::isSameFile(source, target);
}

} // namespace

void LeggiDatiDisco(MainView &view)
{
    const Organizer &run = organizer();
    // An explicit refresh: what the user changed on disk meanwhile is seen.
    platform::forgetFolderListings();

    DefaultSearch search(view, common::trimBlanks(platform::GetPrivateProfileStringA(
                                   OptionsSection, QStringLiteral("DefaultLogoSet"),
                                   UnknownDefaultName, 254, run.IniPath)));

    if (!FileExists(run.IniPath))
        takeFirstRunSnapshot(search);

    const QList<platform::DirectoryEntry> entries =
        platform::DirEntries(run.ProgramDir + QStringLiteral("*.*"), platform::AttributeDirectory);
    for (const platform::DirectoryEntry &entry : entries) {
        const QString &name = entry.name;
        if (name == QLatin1String(".") || name == QLatin1String("..")
            || !(entry.attributes & platform::AttributeDirectory))
            continue;
        if (name == search.wanted())
            search.find(name);
        else
            view.addListEntry(name);
    }

    view.clearPreviews();

    if (search.found()) {
        const int index = view.addListEntry(*search.found());
        view.setDefaultLogoText(*search.found());
        view.setListIndex(index);
    }

    view.setNumLogoText(countText(view.listCount()));
}

void SetdefaultButton_Click(MainView &view)
{
    const int index = view.listIndex();
    if (index < 0)
        return;
    common::HourglassScope hourglass;

    const QString name = view.listEntry(index);
    view.setDefaultLogoText(name);

    const Organizer &run = organizer();
    const QString setFolder = run.ProgramDir + name + QLatin1Char('\\');
    const QString shuttingDownSource = isSingleLogoSet(name) ? run.ProgramDir : setFolder;

    QString sources[PictureCount];
    QString targets[PictureCount];
    bool inPlace[PictureCount];
    for (int picture = 0; picture < PictureCount; ++picture) {
        const QString &folder = picture == StartUpPicture ? setFolder : shuttingDownSource;
        sources[picture] = folder + pictureFileName(picture);
        targets[picture] = systemPicturePath(picture);
        inPlace[picture] = sameExistingFile(sources[picture], targets[picture]);
    }
    for (int picture = 0; picture < PictureCount; ++picture)
        if (!inPlace[picture])
            platform::Kill(targets[picture]);
    for (int picture = 0; picture < PictureCount; ++picture)
        if (!inPlace[picture])
            platform::FileCopy(sources[picture], targets[picture]);
}

} // namespace core
