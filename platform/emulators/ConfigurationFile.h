#pragma once
#include "platform/emulators/FoundMachine.h"
#include <QByteArray>
#include <QString>

// What every finder needs of an emulator's files: their bytes, read with a bound and
// only from regular files, and the disk paths they name, made whole on this host.
namespace platform {

// No configuration, registry or inventory of an emulator is larger than this; a larger
// file is refused, not read.
constexpr qint64 configurationLimit = 4 * 1024 * 1024;

struct ConfigurationBytes {
    QByteArray bytes;
    // Why the file cannot be read ("it is not there", "it is larger than 4 MiB", "it is a
    // folder"), one clause; "" when it was.
    QString problem;
};

// The bytes of a configuration file: a regular file (a link to one too) of at most
// configurationLimit bytes; a pipe or a device is never opened for reading.
ConfigurationBytes readConfiguration(const QString &path);

// A disk path as a configuration writes it, made whole against the folder it is
// relative to (the configuration's own): "../disk.vdi", "disk.vmdk", an absolute path.
// A Windows path ("C:\VMs\disk.vmdk", "\\server\share") copied from another computer is
// no host path: "" then, and *windowsPath is set.
QString diskPathOnHost(const QString &written, const QString &relativeTo, bool *windowsPath = nullptr);

// A machine of the emulator read from its configuration file: emulator, name and file
// filled in, and the file's bytes in *bytes, or leftOut saying why it cannot be read.
FoundMachine machineOfFile(const QString &emulator, const QString &name, const QString &file, QByteArray *bytes);

// A disk as the configuration writes it, made whole against its folder. A Windows path
// stays as written and leaves the machine out, unless something else did first.
FoundDisk diskNamed(const QString &written, const QString &relativeTo, FoundMachine *machine);

} // namespace platform
