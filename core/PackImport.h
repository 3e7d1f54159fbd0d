#pragma once
#include "core/PackPlan.h"
#include "core/PackReading.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// Importing logo packs into the library (ProgramDir): each pack read and planned
// (PackPlan.h), each set it gives made whole beside the library and renamed in, unless
// the library holds the same pictures already. Nothing already in the library changes.
namespace core {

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

// A pack given by the user, read under the limits: a host path, or a Windows path of the
// machine's drives ("C:\PACKS\BJ.ZIP"), as logotool names files.
using PackSource = std::function<PackContents(const PackLimits &)>;

ImportReport importPacks(const std::vector<PackSource> &packs, const ImportOptions &options);
// The same for host paths.
ImportReport importHostPacks(const QStringList &hostPaths, const ImportOptions &options);

} // namespace core
