// The drive contract over a disk image that QEMU serves: VMware's VMDK, split into extents.
#include "tests/support/ServedImages.h"
#define DRIVE_CONTRACT_KINDS std::vector<DriveKind>{servedimages::kind("vmdk")}
#include "tests/platform/drives/test_DriveContract.cpp"
