#include "toolkit/PointerShower.h"
#include "common/Pointer.h"
#include <QCursor>
#include <QGuiApplication>

namespace toolkit {

void installPointerShower()
{
    common::setPointerShower([](common::MousePointer pointer) {
        // Qt keeps a stack of overrides; the classic pointer is one value.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        if (pointer == common::MousePointer::Hourglass)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    });
    // Show the value already set.
    if (common::mousePointer() == common::MousePointer::Hourglass)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

} // namespace toolkit
