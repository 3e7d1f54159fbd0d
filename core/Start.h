#pragma once
#include <QString>
#include <QStringList>

// The steps of Main that need no window: where the program and its settings are, and
// whether the command line asks for random mode.
namespace core {

// ProgramDir (the Windows name of the program file's folder, with a backslash) and
// IniPath, from the host folder that holds the running program file. A folder with no
// Windows path on a drive that can be written is no place for the library: false, both
// left empty, and *problem says why in words ("the program folder ... is on no drive").
bool fixProgramLocations(const QString &programHostFolder, QString *problem = nullptr);

// The argument text as Windows hands it over: the words after the program's name
// (arguments[0]) joined by single blanks; "" when there are none.
QString argumentText(const QStringList &arguments);
// The same from main's own argv. Take it before QApplication, which removes the
// options it handles itself.
QString argumentText(int argc, const char *const argv[]);

// Random mode: the whole argument text is exactly "/random", letter case included.
bool isRandomArgument(const QString &argumentText);

} // namespace core
