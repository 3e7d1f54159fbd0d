#pragma once
#include "core/LogoSet.h"
#include "platform/vocabulary/ErrorKind.h"
#include <QByteArray>
#include <QString>
#include <array>

// A set an import makes, whole or not at all: its pictures are written into a hidden
// folder of the program folder under a name of ours (~BCPKnnn.NEW) marked by a file
// inside, which then takes the set's name. While an import writes one, it holds a lock on
// it (on a host folder; a disk image is the program's alone while it is open), so a
// second import tells its work from what a killed one left. What a kill left is never
// listed and is removed by the next import (ImportsInLibrary).
namespace core {

// The pictures of a set in their order; an empty one the set does not hold.
using SetPictures = std::array<QByteArray, PictureCount>;

// Makes the set under the first free name of `name`, " (2)", " (3)"... (the ".sls" of a
// single-logo set kept at the end), letter case aside, and gives the name it got in
// *madeName. A failure takes back what was made and says where.
platform::Status makeImportedSet(const QString &name, const SetPictures &pictures, QString *madeName);

// The name `name` would get: itself, or the first of " (2)", " (3)"... that neither the
// program folder nor `taken` holds, letter case aside.
QString freeSetName(const QString &name, const QStringList &taken);

// Held for the whole of an import: on a host folder, a shared lock on the program folder,
// which an import that finds itself alone takes exclusively first. Taking it removes what
// killed imports left there: with no other import running, every work folder; else
// those their writers let go of after marking them.
class ImportsInLibrary {
public:
    ImportsInLibrary();
    ~ImportsInLibrary();
    ImportsInLibrary(const ImportsInLibrary &) = delete;
    ImportsInLibrary &operator=(const ImportsInLibrary &) = delete;

private:
    int m_fd = -1;
};

// Whether an entry of the program folder is a set an import is making or left unfinished.
bool isUnfinishedImport(const QString &name);

} // namespace core
