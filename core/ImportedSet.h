#pragma once
#include "core/LogoSet.h"
#include "platform/vocabulary/ErrorKind.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>

// The sets an import makes, each whole or not at all: an import builds them in a hidden
// work folder of the program folder (~BCPKnnn.NEW), marked as ours by a file inside, each
// set a folder of its own in it, which is then moved into the program folder under the
// set's name. What a killed import left is never listed and is removed by the next one.
namespace core {

// The pictures of a set in their order; an empty one the set does not hold.
using SetPictures = std::array<QByteArray, PictureCount>;

// One import's work in the program folder. On a host folder it holds a shared lock on
// the program folder for as long as it lives, which an import that finds itself alone
// takes exclusively first, and a lock on its work folder: so an import tells the work of
// another running one from what a killed one left, and removes the latter when it
// starts. (A disk image is the program's alone while it has the machine open.)
class ImportWorkshop {
public:
    ImportWorkshop();
    // Takes away the work folder, empty by then.
    ~ImportWorkshop();
    ImportWorkshop(const ImportWorkshop &) = delete;
    ImportWorkshop &operator=(const ImportWorkshop &) = delete;

    // Makes the set under the first free name of `name`, " (2)", " (3)"... (the ".sls"
    // of a single-logo set kept at the end), letter case aside, and gives the name it got
    // in *madeName. A failure takes back what was made and says where.
    platform::Status makeSet(const QString &name, const SetPictures &pictures, QString *madeName);

private:
    platform::Status openWork();

    int m_libraryLock = -1;
    int m_workLock = -1;
    QString m_work;
    QStringList m_taken; // the program folder's entries, and the sets made since
};

// Whether an entry of the program folder is an import's work folder, running or left by
// a kill: never a set.
bool isUnfinishedImport(const QString &name);

} // namespace core
