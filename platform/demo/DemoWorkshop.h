#pragma once
#include "platform/vocabulary/ErrorKind.h"
#include <QString>

// Where the demo machine is made: a hidden folder beside its place, marked as ours by a
// file inside, and held under a lock on the place's parent folder, so two starts never
// make the demo at once. The machine is built in its "machine" folder and put into place
// by one rename; a workshop that a kill left behind is recognised by its name and its
// mark, never by its name alone, and removed.
namespace platform {

class DemoWorkshop {
public:
    explicit DemoWorkshop(QString place);
    ~DemoWorkshop();
    DemoWorkshop(const DemoWorkshop &) = delete;
    DemoWorkshop &operator=(const DemoWorkshop &) = delete;

    // Takes the lock, removes stale workshops, and makes this one with its mark.
    Status open();
    // The folder the new machine is built in.
    QString machine() const;
    // The program folder already in the place (C/Bootcur), the same files linked into
    // the new machine, so the place itself is changed only by the last rename.
    Status takeInstalledProgram();
    // The whole machine into its place: exchanged with the folder there in one rename,
    // or renamed where there is none.
    Status putInPlace();
    // Removes the workshop and what it still holds.
    void discard();

    // Removes the stale workshops beside the place when no start is making one.
    static void removeStale(const QString &place);

private:
    QString m_place;
    QString m_folder;
    int m_lock = -1;
};

} // namespace platform
