#include "toolkit/AccessKey.h"
#include <QAbstractButton>
#include <QShortcutEvent>

namespace toolkit {

bool pressOnAccessKey(QAbstractButton *button, QEvent *event)
{
    // An ambiguous key (two controls share the letter) only moves the focus, as Qt does.
    if (event->type() != QEvent::Shortcut || static_cast<QShortcutEvent *>(event)->isAmbiguous())
        return false;
    button->setFocus(Qt::ShortcutFocusReason);
    button->click();
    return true;
}

} // namespace toolkit
