#include "common/ImageFaultMessages.h"
#include "common/MessageBox.h"
#include "platform/images/ImageFaults.h"

namespace common {

void tellImageFaults()
{
    const QStringList untold = platform::untoldImageFaults();
    if (!untold.isEmpty())
        MsgBox(untold.join(QStringLiteral("\n\n")), MessageButtons::Ok, MessageIcon::Critical);
}

} // namespace common
