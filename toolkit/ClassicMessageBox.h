#pragma once
#include "common/MessageBox.h"

namespace toolkit {

// The message-box service on a real message box: the request's text, title (the program
// title when it names none), buttons, icon and default button, owned by the active
// window; the button chosen comes back. Esc or the close box answers Cancel where there
// is one, else No, else Abort, and OK in a box with OK alone.
class ClassicMessageBox : public common::MessageBoxService {
public:
    common::MessageResult show(const common::MessageRequest &request) override;
};

// Makes the classic message box the program's service.
void installClassicMessageBox();
// False on the platforms that draw into memory only (offscreen, minimal), where nobody
// could see a box, let alone answer it.
bool canShowMessageBoxes();

} // namespace toolkit
