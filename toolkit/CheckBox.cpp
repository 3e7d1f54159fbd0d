#include "toolkit/CheckBox.h"
#include "toolkit/AccessKey.h"

namespace toolkit {

CheckBox::CheckBox(QWidget *parent) : CheckBox(QString(), parent) {}

CheckBox::CheckBox(const QString &caption, QWidget *parent) : QCheckBox(caption, parent)
{
    // Qt publishes a state only when it differs from the last one published.
    connect(this, &QCheckBox::stateChanged, this, &CheckBox::Change);
}

int CheckBox::value() const
{
    switch (checkState()) {
    case Qt::Checked:
        return Checked;
    case Qt::PartiallyChecked:
        return Grayed;
    default:
        return Unchecked;
    }
}

void CheckBox::setValue(int value)
{
    switch (value) {
    case Unchecked:
        setCheckState(Qt::Unchecked);
        break;
    case Checked:
        setCheckState(Qt::Checked);
        break;
    case Grayed:
        setCheckState(Qt::PartiallyChecked);
        break;
    default:
        break;
    }
}

void CheckBox::nextCheckState()
{
    // Setting grayed turns Qt's box tri-state; the user still only toggles.
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

bool CheckBox::hitButton(const QPoint &position) const { return rect().contains(position); }

bool CheckBox::event(QEvent *event) { return pressOnAccessKey(this, event) || QCheckBox::event(event); }

} // namespace toolkit
