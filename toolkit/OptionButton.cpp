/*
 * Passes on the radio button's toggled signal as Click and widens what presses the button.
 */
#include "toolkit/OptionButton.h"
#include "toolkit/AccessKey.h"

namespace toolkit {

OptionButton::OptionButton(QWidget *parent) : OptionButton(QString(), parent) {}

OptionButton::OptionButton(const QString &caption, QWidget *parent) : QRadioButton(caption, parent)
{
    connect(this, &QAbstractButton::toggled, this, [this](bool selected) {
        // Selecting one button clears another in its group, and that one emits toggled too, with
        // false.
        if (selected)
            emit Click();
    });
}

bool OptionButton::hitButton(const QPoint &position) const { return rect().contains(position); }

bool OptionButton::event(QEvent *event) { return pressOnAccessKey(this, event) || QRadioButton::event(event); }

} // namespace toolkit
