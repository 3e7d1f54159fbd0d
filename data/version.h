#pragma once
#include <QString>

// The program's version record, as the program file carries it: file and product
// version, product name, internal name and file name.
struct VersionRecord {
    QString fileVersion;     // "3.00"
    QString productVersion;  // "3.00"
    QString productName;     // "Bootcurator"
    QString internalName;    // "Bootcur"
    QString originalFileName; // "Bootcur.Exe"

    // The version as the program shows it, major.minor: "3.00" gives "3.0".
    QString shortVersion() const;
};

// The record read back from the block inside the program file.
const VersionRecord &versionRecord();
