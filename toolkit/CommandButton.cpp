#include "toolkit/CommandButton.h"
#include "toolkit/AccessKey.h"
#include <QKeyEvent>

namespace toolkit {

CommandButton::CommandButton(QWidget *parent) : CommandButton(QString(), parent) {}

CommandButton::CommandButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent)
{
    // Not Qt's auto-default: it keeps a ring of the face colour around the button for a
    // default frame, which the classic buttons do not have.
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, &CommandButton::Click);
}

void CommandButton::keyPressEvent(QKeyEvent *event)
{
    // Outside a dialog Qt presses a focused button with the space bar only; classic
    // buttons take Enter too.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

bool CommandButton::event(QEvent *event)
{
    return pressOnAccessKey(this, event) || QPushButton::event(event);
}

} // namespace toolkit
