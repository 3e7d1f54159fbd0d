// The drive contract over a disk image that QEMU serves: VirtualBox's VDI.
#include "tests/support/ServedImages.h"
#define DRIVE_CONTRACT_KINDS std::vector<DriveKind>{servedimages::kind("vdi")}
#include "tests/platform/drives/test_DriveContract.cpp"
