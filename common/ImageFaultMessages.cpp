/*
 * Puts the pending image faults into a single critical message box.
 */
#include "common/ImageFaultMessages.h"
#include "common/MessageBox.h"
#include "platform/images/ImageFaults.h"

namespace common {

bool tellImageFaults()
{
    const QStringList untold = platform::untoldImageFaults();
    if (untold.isEmpty())
        return false;
    // A blank line parts the faults; with only an Ok button, the answer is ignored.
    MsgBox(untold.join(QStringLiteral("\n\n")), MessageButtons::Ok, MessageIcon::Critical);
    return true;
}

} // namespace common
