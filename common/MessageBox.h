#pragma once
#include <QString>

// The message-box service: text, title, buttons, icon, default button -> the button
// chosen. The toolkit installs the real one; tests install a scripted responder.
namespace common {

enum class MessageButtons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class MessageIcon { None, Critical, Question, Exclamation, Information };
enum class MessageResult { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct MessageRequest {
    QString text;
    QString title;          // "" means the program title
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
    int defaultButton = 0;  // 0 the first button, 1 the second, 2 the third
};

class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    virtual MessageResult show(const MessageRequest &request) = 0;
};

// The service in use; with none installed (nullptr) MsgBox answers Ok.
void setMessageBoxService(MessageBoxService *service);
MessageBoxService *messageBoxService();

// The title a box without one carries: "Bootcurator", "Bootcurator 3.0 Setup".
void setProgramTitle(const QString &title);
QString programTitle();

MessageResult MsgBox(const QString &text, MessageButtons buttons = MessageButtons::Ok,
                     MessageIcon icon = MessageIcon::None, const QString &title = QString(),
                     int defaultButton = 0);

} // namespace common
