#include "ui/main/ProgramIcon.h"

namespace ui {

QIcon programIcon()
{
    QIcon icon(QStringLiteral(":/bootcur/bootcur.ico"));
    // Reading .ico takes an image-format plugin; the PNG needs none.
    if (icon.availableSizes().isEmpty())
        icon = QIcon(QStringLiteral(":/bootcur/bootcur.png"));
    return icon;
}

} // namespace ui
