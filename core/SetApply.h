#pragma once
#include "platform/vocabulary/ErrorKind.h"
#include <QString>

// Putting a set's pictures in the place of the system's, as one change of the drives.
namespace core {

// Each system picture becomes the set's, whole or not at all: one whose copy fails stays
// as it was. One the set lacks is removed from the system once its bytes are kept in the
// library (some set gives them back), so that a set without a start-up picture gives back
// the logo built into Windows; where no set holds them, the system's pictures are first
// kept as a set of their own, and one that cannot be kept stays. previous is the set the
// system's pictures most likely came from, looked at first.
struct AppliedPictures {
    QString savedSet;   // the set made to keep pictures nothing else held; "" when none
    int changes = 0;    // pictures replaced or removed, or meant to be
    int failed = 0;     // of those, the ones that stayed as they were
    platform::Status firstFailure = platform::Status::success();
    // A line for each picture whose drive failed (not ready, a device error), "\n" first.
    QString driveFailures;

    // Windows got nothing of the set: every change it needed failed.
    bool nothingApplied() const { return changes > 0 && failed == changes; }
};
AppliedPictures applySetPictures(const QString &name, const QString &previous);

} // namespace core
