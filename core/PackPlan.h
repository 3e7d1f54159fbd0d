#pragma once
#include "core/ImportedSet.h"
#include "core/PackReading.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// What a pack's entries give, before anything is written: each entry judged by its
// content and its name, the boot pictures grouped into sets by folder, then by stem, and
// a line for every entry left out.
namespace core {

struct ImportOptions {
    // The first animated entry every start-up logo gets (3 to 255); -1 keeps each one's own.
    int animateFrom = -1;
    // Makes a boot picture of any other picture (logotool's conversion); empty with
    // *error when it cannot. Unset: other pictures are listed and left out.
    std::function<QByteArray(const QByteArray &picture, int firstAnimated, QString *error)> convert;
    PackLimits limits;
};

struct PlannedSet {
    QString name; // made into a name Windows can hold; ".sls" for a single-logo set
    bool singleLogo = false;
    SetPictures pictures;
    QString where; // the start-up logo's entry
    // For the list: "LOGO.SYS, LOGOS.SYS" and "animated 236-255; no LOGOW.SYS".
    QString files;
    QString notes;
};

struct PlanLine {
    bool refused = false; // refused, rather than left out as the rules say
    QString text;         // "skipped WHERE: WHY", "refused WHERE: WHY"
};

struct PackPlan {
    std::vector<PlanLine> lines; // the entries left out, in the order they came
    std::vector<PlannedSet> sets;
};

PackPlan planPack(const PackContents &contents, const ImportOptions &options);

} // namespace core
