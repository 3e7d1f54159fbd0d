#include "toolkit/CommandButton.h"

CommandButton::CommandButton(QWidget *parent) : CommandButton(QString(), parent) {}

CommandButton::CommandButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent)
{
    // Outside a dialog Qt presses a focused button with the space bar only; classic
    // buttons take Enter too.
    setAutoDefault(true);
    connect(this, &QPushButton::clicked, this, &CommandButton::Click);
}
