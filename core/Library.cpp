#include "core/Library.h"
#include "common/Blanks.h"
#include "common/FileExists.h"
#include "common/ImageFaultMessages.h"
#include "common/MessageBox.h"
#include "common/Pointer.h"
#include "core/CountText.h"
#include "core/DefaultSet.h"
#include "core/FirstRunSnapshot.h"
#include "core/ImportedSet.h"
#include "core/LogoSet.h"
#include "core/MainView.h"
#include "core/Organizer.h"
#include "core/ProfileNames.h"
#include "core/SetApply.h"
#include "core/Settings.h"
#include "platform/files/FileServices.h"
#include "platform/profile/ProfileFile.h"
#include <optional>

namespace core {
namespace {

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
        if (!status.ok())
            setDefaultSetName(m_view, UnknownDefaultName);
    }

private:
    MainView &m_view;
    QString m_wanted;
    std::optional<QString> m_found;
};

void snapshotWhenDue(DefaultSearch &search)
{
    const QString folder = setFolderOf(FirstRunSetName);
    // Any entry of that name, in whatever letter case or attributes, is the snapshot of
    // an earlier run or a set of the user's: never copy the current pictures over its
    // files, nor list the one folder twice under two spellings.
    const unsigned everyEntry =
        platform::AttributeDirectory | platform::AttributeHidden | platform::AttributeSystem;
    if (!platform::Dir(folder, everyEntry).isEmpty())
        return;
    core::takeFirstRunSnapshot([&search](const platform::Status &status) { search.check(status); });
    search.lookFor(FirstRunSetName);
    search.find(FirstRunSetName);
}

} // namespace

void LeggiDatiDisco(MainView &view)
{
    // An explicit refresh: what the user changed on disk meanwhile is seen.
    platform::forgetFolderListings();

    // The run's first listing looks for the default set the file names; later ones for
    // the name the run holds, which an apply may have changed since. The name becomes
    // the run's when the listing finds it.
    Organizer &run = organizer();
    QString wanted = run.DefaultSetName;
    const bool firstListing = !run.DefaultSetNameRead;
    if (firstListing) {
        wanted = common::trimBlanks(platform::GetPrivateProfileStringA(
            SettingsSection, DefaultLogoSetKey, UnknownDefaultName, 254, run.IniPath));
        run.DefaultSetNameRead = true;
    }
    DefaultSearch search(view, wanted);

    // One listing of the library serves the snapshot's checks and the list; the hidden
    // folders come with it and stay out of the list.
    const QString everyFolder = run.ProgramDir + QStringLiteral("*.*");
    constexpr unsigned folderMask =
        platform::AttributeDirectory | platform::AttributeHidden | platform::AttributeSystem;
    QList<platform::DirectoryEntry> entries = platform::DirEntries(everyFolder, folderMask);
    // A start killed while it took the snapshot left it unfinished: gone before the
    // snapshot is due again, or the list is made.
    if (firstListing && removeUnfinishedSnapshot(entries))
        entries = platform::DirEntries(everyFolder, folderMask);

    if (!common::FileExists(run.IniPath))
        snapshotWhenDue(search);

    for (const platform::DirectoryEntry &entry : entries) {
        const QString &name = entry.name;
        if (name == QLatin1String(".") || name == QLatin1String("..")
            || !(entry.attributes & platform::AttributeDirectory)
            || (entry.attributes & (platform::AttributeHidden | platform::AttributeSystem))
            || isUnfinishedSnapshot(name) || isUnfinishedImport(name))
            continue;
        if (name == search.wanted())
            search.find(name);
        else
            view.addListEntry(name);
    }

    view.clearPreviews();

    if (search.found()) {
        const int index = view.addListEntry(*search.found());
        setDefaultSetName(view, *search.found());
        view.setListIndex(index);
    }

    view.setNumLogoText(countText(view.listCount()));
}

bool SetdefaultButton_Click(MainView &view)
{
    const int index = view.listIndex();
    if (index < 0)
        return true;
    common::HourglassScope hourglass;

    const QString name = view.listEntry(index);
    // The set the system's pictures came from, unless something changed them since.
    const QString previous = organizer().DefaultSetName;
    setDefaultSetName(view, name);

    // A set made to keep pictures that nothing else held joins the list.
    const AppliedPictures applied = applySetPictures(name, previous);
    if (!applied.savedSet.isEmpty()) {
        view.addListEntry(applied.savedSet);
        view.setNumLogoText(countText(view.listCount()));
    }
    // Windows got none of it, or a drive failed under it (a disk image whose helpers
    // went): the default stays the set whose pictures Windows still shows, the run ends
    // with 1, and the user is told, rather than shown a default that is not there.
    if (applied.nothingApplied() || !applied.driveFailures.isEmpty()) {
        organizer().WriteFailed = true;
        setDefaultSetName(view, previous);
        // What the host did inside a disk image says it best; else what failed.
        if (!common::tellImageFaults())
            common::MsgBox(applied.driveFailures.isEmpty()
                               ? QStringLiteral("The logos were not changed: %1 (%2).")
                                     .arg(platform::errorDescription(applied.firstFailure), applied.firstFailure.path)
                               : QStringLiteral("The boot pictures of %1 could not all be written, as their drive "
                                                "failed:%2\n\nEach picture there is whole, old or new; %1 did not "
                                                "become the default set.")
                                     .arg(name, applied.driveFailures),
                           common::MessageButtons::Ok, common::MessageIcon::Critical);
        return false;
    }
    storeDefaultSetName();
    // What the host did to a picture's write inside a disk image is said, not skipped.
    common::tellImageFaults();
    return true;
}

} // namespace core
