#pragma once

// A session without a login (ssh without a session manager, cron, a chroot) has no
// XDG_RUNTIME_DIR. The programs then get the folder Qt itself would choose,
// <temporary folder>/runtime-<user>, made private (mode 700) and named in the variable,
// so that Qt says nothing about it and served images keep their sockets there. A folder of
// that name owned by someone else, or not a folder, is not used: the variable stays unset.
namespace platform {

void provideRuntimeFolder();

} // namespace platform
