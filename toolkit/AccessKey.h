#pragma once

class QAbstractButton;
class QEvent;

namespace toolkit {

// Qt presses a button on its access key after a visible delay (an animated click); the
// classic controls act at once, so the press has happened when the key returns. Call
// from the control's event(); true when the event was the access key and is handled.
bool pressOnAccessKey(QAbstractButton *button, QEvent *event);

} // namespace toolkit
