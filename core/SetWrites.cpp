#include "core/SetWrites.h"
#include "common/MessageBox.h"
#include "core/LogoSet.h"
#include "core/Organizer.h"
#include "core/SetName.h"
#include "platform/drives/Drive.h"
#include "platform/files/FileServices.h"
#include <QList>

namespace core {
namespace {

using platform::ErrorKind;

QString pictureIn(const QString &folder, int picture)
{
    return folder + QLatin1Char('\\') + pictureFileName(picture);
}

// Runs the steps of one write in order until one ends it.
class Steps {
public:
    explicit Steps(WriteKind kind) : m_kind(kind) {}

    bool run(const platform::Status &status)
    {
        if (m_end != WriteEnd::Completed)
            return false;
        switch (writeStepOf(status, m_kind)) {
        case WriteStep::Done:
        case WriteStep::Skipped:
            return true;
        case WriteStep::EndWithMessage:
            m_end = WriteEnd::Message;
            return false;
        case WriteStep::EndSilently:
            m_end = WriteEnd::Silent;
            return false;
        }
        return false;
    }
    // A delete or a copy, while no step has ended the write.
    void kill(const QString &target)
    {
        if (m_end == WriteEnd::Completed)
            run(platform::Kill(target));
    }
    void copy(const QString &source, const QString &target)
    {
        if (m_end == WriteEnd::Completed)
            run(platform::FileCopy(source, target));
    }
    WriteEnd end() const { return m_end; }

private:
    WriteKind m_kind;
    WriteEnd m_end = WriteEnd::Completed;
};

const QList<int> everyPicture{StartUpPicture, WaitingPicture, ShutDownPicture};
const QList<int> shuttingDownPictures{WaitingPicture, ShutDownPicture};

std::function<void()> &betweenCheckAndWrite()
{
    static std::function<void()> seam;
    return seam;
}

// The one rule of every write to the library: a set folder that is a link, or whose
// pictures are links to files outside it, is never written through. The drive is asked
// before the first step, so that such a write changes nothing; every step is then made
// under WritesWithoutLinks, so that the drive refuses a link put in place meanwhile.
bool writesThroughALink(const QString &folder, const QList<int> &pictures)
{
    for (int picture : pictures) {
        if (platform::reachedThroughALink(folder + pictureFileName(picture)))
            return true;
    }
    return false;
}

bool setFolderWritesThroughALink(const QString &name)
{
    return writesThroughALink(setFolderOf(name) + QLatin1Char('\\'), everyPicture);
}

// The checks are made: what a test puts in place now meets the writes themselves.
void checksDone()
{
    if (betweenCheckAndWrite())
        betweenCheckAndWrite()();
}

bool entryExists(const QString &path)
{
    const unsigned everyEntry =
        platform::AttributeDirectory | platform::AttributeHidden | platform::AttributeSystem;
    return !platform::Dir(path, everyEntry).isEmpty();
}

} // namespace

WriteStep writeStepOf(const platform::Status &status, WriteKind kind)
{
    switch (status.kind) {
    case ErrorKind::None:
        return WriteStep::Done;
    case ErrorKind::PathFileAccess:
    case ErrorKind::FileAlreadyExists:
        return WriteStep::EndWithMessage;
    case ErrorKind::FileNotFound:
    case ErrorKind::PathNotFound:
    case ErrorKind::PermissionDenied:
        return WriteStep::Skipped;
    case ErrorKind::BadFileName:
        return kind == WriteKind::DefaultShuttingDownLogos ? WriteStep::EndWithMessage
                                                           : WriteStep::Skipped;
    default:
        return WriteStep::EndSilently;
    }
}

WriteEnd createSetFiles(const QString &name, bool startUpOnly, const SlotSources &sources)
{
    if (!isSetName(name))
        return WriteEnd::Message;
    if (setFolderWritesThroughALink(name))
        return WriteEnd::Message;
    checksDone();
    const platform::WritesWithoutLinks ownFolders;
    const QString folder = setFolderOf(name);
    // Whatever the reason a folder cannot be made, the user hears of it the same way.
    if (!platform::MkDir(folder).ok())
        return WriteEnd::Message;
    Steps steps(WriteKind::SetFiles);
    steps.copy(sources[StartUpPicture], pictureIn(folder, StartUpPicture));
    if (!startUpOnly) {
        steps.copy(sources[WaitingPicture], pictureIn(folder, WaitingPicture));
        steps.copy(sources[ShutDownPicture], pictureIn(folder, ShutDownPicture));
    }
    return steps.end();
}

RenameOutcome renameSetFolder(const QString &oldName, const QString &name)
{
    if (setFolderOf(oldName) == setFolderOf(name))
        return RenameOutcome::Unchanged;
    if (!isSetName(name))
        return RenameOutcome::Message;
    // The old name came from the library's listing; anything else renames nothing.
    if (!isSetName(oldName))
        return RenameOutcome::Silent;
    if (setFolderWritesThroughALink(oldName) || setFolderWritesThroughALink(name))
        return RenameOutcome::Message;
    checksDone();
    const platform::WritesWithoutLinks ownFolders;
    const platform::Status status = platform::Name(setFolderOf(oldName), setFolderOf(name));
    switch (status.kind) {
    case ErrorKind::None:
        return RenameOutcome::Renamed;
    case ErrorKind::FileNotFound:
    case ErrorKind::PathNotFound:
        // The entry would take a name whose folder is another set's: never write into it.
        if (entryExists(setFolderOf(name)))
            return RenameOutcome::Message;
        return RenameOutcome::OldFolderMissing;
    case ErrorKind::FileAlreadyExists:
    case ErrorKind::BadFileName:
    case ErrorKind::PathFileAccess:
        return RenameOutcome::Message;
    default:
        return RenameOutcome::Silent;
    }
}

WriteEnd updateSetFiles(const QString &name, bool startUpOnly, const SlotSources &sources)
{
    if (!isSetName(name) || setFolderWritesThroughALink(name))
        return WriteEnd::Message;
    checksDone();
    const platform::WritesWithoutLinks ownFolders;
    const QString folder = setFolderOf(name);
    Steps steps(WriteKind::SetFiles);
    if (sources[StartUpPicture].isEmpty())
        steps.kill(pictureIn(folder, StartUpPicture));
    steps.copy(sources[StartUpPicture], pictureIn(folder, StartUpPicture));
    if (startUpOnly) {
        steps.kill(pictureIn(folder, WaitingPicture));
        steps.kill(pictureIn(folder, ShutDownPicture));
        return steps.end();
    }
    if (sources[WaitingPicture].isEmpty())
        steps.kill(pictureIn(folder, WaitingPicture));
    if (sources[ShutDownPicture].isEmpty())
        steps.kill(pictureIn(folder, ShutDownPicture));
    steps.copy(sources[WaitingPicture], pictureIn(folder, WaitingPicture));
    steps.copy(sources[ShutDownPicture], pictureIn(folder, ShutDownPicture));
    return steps.end();
}

WriteEnd saveDefaultShuttingDownLogos(const SlotSources &sources)
{
    const QString &programDir = organizer().ProgramDir;
    if (writesThroughALink(programDir, shuttingDownPictures))
        return WriteEnd::Message;
    checksDone();
    const platform::WritesWithoutLinks ownFolders;
    Steps steps(WriteKind::DefaultShuttingDownLogos);
    for (int picture : {WaitingPicture, ShutDownPicture})
        if (sources[picture].isEmpty())
            steps.kill(programDir + pictureFileName(picture));
    // An empty source has nothing to copy.
    for (int picture : {WaitingPicture, ShutDownPicture})
        if (!sources[picture].isEmpty())
            steps.copy(sources[picture], programDir + pictureFileName(picture));
    return steps.end();
}

void deleteSetFiles(const QString &name)
{
    if (!isSetName(name))
        return;
    const QString folder = setFolderOf(name);
    // Only a folder of its own: a link to one elsewhere is never emptied.
    unsigned attributes = 0;
    if (!platform::GetAttr(folder, &attributes).ok() || !(attributes & platform::AttributeDirectory)
        || platform::reachedThroughALink(folder))
        return;
    checksDone();
    const platform::WritesWithoutLinks ownFolders;
    platform::Kill(folder + QStringLiteral("\\*.*"));
    platform::RmDir(folder);
}

void setBetweenCheckAndWrite(std::function<void()> seam) { betweenCheckAndWrite() = std::move(seam); }

void showDirectoryMessage(const QString &nameText)
{
    common::MsgBox(QStringLiteral("A directory named ") + nameText
                       + QStringLiteral(" already exist or bad directory name!"),
                   common::MessageButtons::Ok, common::MessageIcon::Exclamation,
                   QStringLiteral("Cannot create directory"));
}

} // namespace core
