#pragma once
#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Whether the cluster chains of a FAT volume hold together, where copies of its FAT can
// agree and still be wrong (a host that cut a write short): the media entry, chains that
// end in a free cluster or outside the volume, chains that meet or loop, and the folders
// near the root (where the system's and the organizer's files lie) whose entries start
// in a free cluster or inside another chain, or share one. A tool writing on such a FAT
// damages what it touches, or never ends.
namespace platform {

struct FatGeometry;

// What is broken, as a phrase ("a chain ends in a free cluster"); "" when nothing is.
// geometry: the volume's, from its boot sector; fat: its FAT in use, at least the entries
// of its clusters; fd and offset: the image and where the volume starts.
QString brokenFatChains(int fd, qint64 offset, const FatGeometry &geometry, const QByteArray &fat);

} // namespace platform
