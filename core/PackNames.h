#pragma once
#include <QString>
#include <QStringList>

// What the name of a pack's entry says: which boot screen the picture is for, and the
// stem that groups it with the other screens of its set.
namespace core {

struct EntryRole {
    // A name on the skip list (logo1st, nlogo*, sulogo*, logo0, logos0, *.bak, *.old):
    // why it is left out; "" otherwise.
    QString skipped;
    // The picture the longest role word names (logow: waiting, logos: shut-down, logo:
    // start-up), as core::Picture; -1 for a name with none.
    int picture = -1;
    // The name without that word and its extension, "-", "_", "." and blanks trimmed at
    // its ends: "e1-logo.sys" and "E1_LOGOW.BMP" share the stem "e1" (letter case aside).
    QString stem;
};

EntryRole entryRole(const QString &name);

// A set's name from its parts (the pack's, the stem or folder), blanks between them, made
// into a folder name Windows can hold and the library lists: a character Windows
// forbids or cannot spell becomes "_", a part repeating the one before it goes.
QString packSetName(const QStringList &parts);

} // namespace core
