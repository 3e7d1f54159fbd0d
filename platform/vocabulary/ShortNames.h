#pragma once
#include <QString>
#include <QStringList>

// The 8.3 aliases Windows 95 gives long names, for drives that keep none of their own.
namespace platform {

// True when the name fits 8.3 as it is: one to eight characters, an optional dot and one
// to three more, none of them a blank or a character 8.3 forbids.
bool fitsShortName(const QString &name);

// The alias of every name of one folder, names in the folder's sorted order. A name that
// fits 8.3 is its own alias, upper-cased; any other gets the first six characters of its
// cleaned base, ~1 (~2, ... in sorted order where they collide) and its extension cut to
// three. keptAliases: the aliases the drive keeps itself ("" where none); they win.
QStringList shortNamesOf(const QStringList &names, const QStringList &keptAliases = {});

} // namespace platform
