#pragma once
#include "core/LogoSet.h"
#include "platform/vocabulary/ErrorKind.h"
#include <QString>
#include <array>
#include <functional>

// The logo manager's writes to the library: making, renaming, filling and deleting set
// folders in the program folder, and the default shutting-down logos beside them. Every
// picture goes through the platform's safe copy, so a file is either as it was or whole.
namespace core {

using SlotSources = std::array<QString, PictureCount>;

// How one step of a write came out, by the manager's table of failure kinds.
enum class WriteStep { Done, Skipped, EndWithMessage, EndSilently };
// Saving the default shutting-down logos ends on a bad file name instead of skipping it.
enum class WriteKind { SetFiles, DefaultShuttingDownLogos };
WriteStep writeStepOf(const platform::Status &status, WriteKind kind);

// How a write ended: all its steps taken, on the directory message, or silently.
enum class WriteEnd { Completed, Message, Silent };

// Create new set, its steps on disk: makes the folder, then copies slot 0's source file
// to its LOGO.SYS and, unless startUpOnly, slots 1 and 2 to LOGOW.SYS and LOGOS.SYS. A
// name that isSetName refuses, or a folder that cannot be made, ends on the message
// before anything is touched.
WriteEnd createSetFiles(const QString &name, bool startUpOnly, const SlotSources &sources);

// Update set, its first step: the folder of oldName takes the name `name` when the two
// differ (letter case counts).
enum class RenameOutcome {
    Unchanged,        // the same name: nothing to do
    Renamed,          // the folder has its new name
    OldFolderMissing, // nothing renamed, and the entry still takes the new name
    Message,          // refused name, or a folder of that name exists: nothing changed
    Silent,           // any other failure: nothing changed
};
RenameOutcome renameSetFolder(const QString &oldName, const QString &name);

// Update set, its other steps: an empty source deletes the set's file for that screen,
// any other is copied over it (the set's own file is left as it is); a single-logo set
// loses its LOGOW.SYS and LOGOS.SYS.
WriteEnd updateSetFiles(const QString &name, bool startUpOnly, const SlotSources &sources);

// Save setting: the program folder's LOGOW.SYS and LOGOS.SYS from slots 1 and 2, an
// empty source deleting its file.
WriteEnd saveDefaultShuttingDownLogos(const SlotSources &sources);

// Delete set, its step on disk: deletes the files of that one set folder and removes the
// folder. Touches nothing for a name isSetName refuses, or when the folder is not a real
// folder of the program folder (a symbolic link is never followed by a delete).
void deleteSetFiles(const QString &name);

// The directory message, with the name box's text.
void showDirectoryMessage(const QString &nameText);

// For tests: runs in every write between its look at the set folder and its first step.
void setBetweenCheckAndWrite(std::function<void()> seam);

} // namespace core
