#pragma once

// What the host did to writes into disk images (a full host disk, a file-size limit, a
// tool that did not end, a volume that needs checking), told where the program writes:
// one message box for what is new since the last telling; false when there was nothing.
namespace common {

bool tellImageFaults();

} // namespace common
