#pragma once
#include "platform/files/FileServices.h"
#include "platform/vocabulary/ErrorKind.h"
#include <QList>
#include <QString>
#include <functional>

// Snapshots of the system's pictures, whole or not at all: the first-run snapshot "Win95
// default", and the set an apply keeps pictures in that no set holds. The pictures are
// copied into a hidden folder of the program folder, marked as ours by a file inside,
// which is then renamed to the set's name. What a killed program left of one is
// recognised by its name and its mark (or by holding nothing at all), never listed as a
// set, and removed by the next start.
namespace core {

// Builds the snapshot, each step's outcome handed to check. A picture the system lacks
// is left out, as before; any other failure takes back what was made, so no part of a
// snapshot is ever kept under the set's name.
void takeFirstRunSnapshot(const std::function<void(const platform::Status &)> &check);

// The same under another name; true once the set is whole under that name.
bool takeSnapshot(const QString &name, const std::function<void(const platform::Status &)> &check);

// "Saved YYYY-MM-DD" of today, then " (2)", " (3)" ... : the first that no entry of the
// program folder has, in any letter case.
QString freeSavedSetName();

// Removes a snapshot a killed program left unfinished in the program folder, whose
// folders (hidden ones with them) are given; true when something went.
bool removeUnfinishedSnapshot(const QList<platform::DirectoryEntry> &programFolder);

// Whether an entry of the program folder is an unfinished snapshot of ours.
bool isUnfinishedSnapshot(const QString &name);

} // namespace core
