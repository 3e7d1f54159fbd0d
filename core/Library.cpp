#include "core/Library.h"
#include "common/Blanks.h"
#include "common/FileExists.h"
#include "common/MessageBox.h"
#include "common/Pointer.h"
#include "core/CountText.h"
#include "core/DefaultSet.h"
#include "core/FirstRunSnapshot.h"
#include "core/LogoSet.h"
#include "core/MainView.h"
#include "core/Organizer.h"
#include "core/ProfileNames.h"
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
        if (status.ok())
            return;
        m_found.reset();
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
    if (!run.DefaultSetNameRead) {
        wanted = common::trimBlanks(platform::GetPrivateProfileStringA(
            SettingsSection, DefaultLogoSetKey, UnknownDefaultName, 254, run.IniPath));
        run.DefaultSetNameRead = true;
        // A start killed while it took the snapshot left it unfinished: gone before the
        // snapshot is due again, or the listing looks.
        removeUnfinishedSnapshot();
    }
    DefaultSearch search(view, wanted);

    if (!common::FileExists(run.IniPath))
        snapshotWhenDue(search);

    const QList<platform::DirectoryEntry> entries =
        platform::DirEntries(run.ProgramDir + QStringLiteral("*.*"), platform::AttributeDirectory);
    for (const platform::DirectoryEntry &entry : entries) {
        const QString &name = entry.name;
        if (name == QLatin1String(".") || name == QLatin1String("..")
            || !(entry.attributes & platform::AttributeDirectory) || isUnfinishedSnapshot(name))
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

void SetdefaultButton_Click(MainView &view)
{
    const int index = view.listIndex();
    if (index < 0)
        return;
    common::HourglassScope hourglass;

    const QString name = view.listEntry(index);
    const QString before = organizer().DefaultSetName;
    setDefaultSetName(view, name);

    // Each system picture is replaced whole or not at all: one the set lacks, or whose
    // copy fails, stays as it was. The copy itself refuses a source that is the target's
    // own file, however a link spells it. A drive that failed (a disk image whose
    // helpers went) is said, and the set does not become the default.
    QString driveFailures;
    for (int picture = 0; picture < PictureCount; ++picture) {
        const platform::Status copied = platform::FileCopy(setPicturePath(name, picture), systemPicturePath(picture));
        if (copied.kind == platform::ErrorKind::DiskNotReady || copied.kind == platform::ErrorKind::DeviceIO)
            driveFailures += QStringLiteral("\n%1: %2").arg(systemPicturePath(picture), platform::errorDescription(copied.kind));
    }
    if (!driveFailures.isEmpty()) {
        organizer().WriteFailed = true;
        setDefaultSetName(view, before);
        common::MsgBox(QStringLiteral("The boot pictures of %1 could not all be written, as their drive failed:%2\n\n"
                                      "Each picture there is whole, old or new; %1 did not become the default set.")
                           .arg(name, driveFailures),
                       common::MessageButtons::Ok, common::MessageIcon::Critical);
        return;
    }
    storeDefaultSetName();
}

} // namespace core
