#pragma once
#include <QString>

// Putting a set's pictures in the place of the system's, as one change of the drives.
namespace core {

// Each system picture becomes the set's, whole or not at all: one whose copy fails stays
// as it was. One the set lacks is removed from the system once its bytes are kept in the
// library (some set gives them back), so that a set without a start-up picture gives back
// the logo built into Windows; where no set holds them, the system's pictures are first
// kept as a set of their own, and one that cannot be kept stays. previous is the set the
// system's pictures most likely came from, looked at first. The name of the set made to
// keep them comes back, "" when none was made.
QString applySetPictures(const QString &name, const QString &previous);

} // namespace core
