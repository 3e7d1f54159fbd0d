#pragma once
#include "core/PackReading.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// Importing logo packs into the library (ProgramDir): every entry judged by its content,
// the boot pictures grouped into sets by folder and name stem, each set made whole
// beside the library and renamed in. Nothing already in the library changes.
namespace core {

struct ImportOptions {
    // The first animated entry every start-up logo gets (3 to 255); -1 keeps each one's own.
    int animateFrom = -1;
    // Makes a boot picture of any other picture (logotool's conversion); empty with
    // *error when it cannot. Unset: other pictures are listed and left out.
    std::function<QByteArray(const QByteArray &picture, int firstAnimated, QString *error)> convert;
    PackLimits limits;
};

struct ImportReport {
    // One line per set made or found in the library already, per entry left out, and per
    // pack stopped, in the order they came; then the counts.
    QStringList lines;
    int made = 0;
    int alreadyThere = 0;
    int skipped = 0; // left out as the rules say: text, a lone waiting screen, ...
    int refused = 0; // refused: damaged, hostile, cut short, a set that could not be made
    // 0 when every set was made or was there already and nothing was refused, else 1.
    int exitStatus() const { return refused == 0 ? 0 : 1; }
    QString countsLine() const;
};

// A pack given by the user: a host path, or a Windows path of the machine's drives
// ("C:\PACKS\BJ.ZIP"), as logotool names files.
using PackSource = std::function<PackContents(const PackLimits &)>;

ImportReport importPacks(const std::vector<PackSource> &packs, const ImportOptions &options);
// The same for host paths.
ImportReport importHostPacks(const QStringList &hostPaths, const ImportOptions &options);

} // namespace core
