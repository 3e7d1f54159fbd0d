#pragma once
#include <QtGlobal>

// Clusters a FAT marks as used that no folder reaches: what a write torn between its
// folder and its FAT leaves (an entry that went, its chain not yet freed), for good
// unless someone frees them.
namespace platform {

// Frees every lost cluster of the FAT volume at offset bytes into the image fd (open for
// reading and writing), in each FAT copy in use: how many were freed, or -1 with nothing
// written when the volume cannot be walked whole (a chain that loops, runs off the
// volume, ends in a free cluster or meets another, a folder that cannot be read).
int freeLostClusters(int fd, qint64 offset);

} // namespace platform
