#pragma once

// The shortcut library's one entry point, looked up by name in libstkit432.so.
// fCreateShellLink(folder, name, program, arguments), four Windows-1252 texts: the folder
// relative to the Programs menu ("" the menu itself, "..\..\Desktop" the desktop), the
// shortcut's name, the Windows path of the program (".exe" added when it has none) and
// its command-line arguments. It leaves a desktop launcher of that name in that folder
// and returns 1, or 0 when it could not.
extern "C" {
using CreateShellLinkFunction = int (*)(const char *folder, const char *name, const char *program,
                                        const char *arguments);
__attribute__((visibility("default"))) int fCreateShellLink(const char *folder, const char *name,
                                                            const char *program, const char *arguments);
}

// The library's file name, in the folder of the program that loads it.
#define SHELL_LINK_LIBRARY "libstkit432.so"
