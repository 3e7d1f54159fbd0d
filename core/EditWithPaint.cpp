/*
 * Starts Paint on a picture through a single command line and reports a failed start in a box.
 */
#include "core/EditWithPaint.h"
#include "common/MessageBox.h"
#include "core/ShortPath.h"
#include "core/WindowsDir.h"
#include "platform/programs/ProgramStart.h"

namespace core {

void EditWithPaint(const QString &picturePath)
{
    // The picture's path stands unquoted after the blank, so a blank inside ShortPath's result
    // could split it in two.
    const QString commandLine =
        WindowsDir() + QStringLiteral("\\pbrush.exe ") + ShortPath(picturePath);
    if (platform::Shell(commandLine).ok())
        return;
    common::MsgBox(QStringLiteral("Cannot find Paint! If you want to edit your logos install it "
                                  "from Add/Remove Software from the Control Panel."),
                   common::MessageButtons::Ok, common::MessageIcon::Exclamation,
                   QStringLiteral("Bootcurator"));
}

} // namespace core
