// The drive contract over a disk image that QEMU serves: Hyper-V's VHDX.
#include "tests/support/ServedImages.h"
#define DRIVE_CONTRACT_KINDS std::vector<DriveKind>{servedimages::kind("vhdx")}
#include "tests/platform/drives/test_DriveContract.cpp"
