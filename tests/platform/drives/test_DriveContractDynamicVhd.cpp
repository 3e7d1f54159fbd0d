// The drive contract over a disk image that QEMU serves: a dynamic VHD.
#include "tests/support/ServedImages.h"
#define DRIVE_CONTRACT_KINDS std::vector<DriveKind>{servedimages::kind("vpc")}
#include "tests/platform/drives/test_DriveContract.cpp"
