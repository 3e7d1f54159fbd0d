/*
 * Passes each message-box request to the one installed service, held as a plain pointer that is
 * not owned here and must outlive its use.
 */
#include "common/MessageBox.h"

namespace common {
namespace {
MessageBoxService *g_service = nullptr;
QString g_title = QStringLiteral("Bootcurator");
} // namespace

void setMessageBoxService(MessageBoxService *service) { g_service = service; }
MessageBoxService *messageBoxService() { return g_service; }
void setProgramTitle(const QString &title) { g_title = title; }
QString programTitle() { return g_title; }

MessageResult MsgBox(const QString &text, MessageButtons buttons, MessageIcon icon,
                     const QString &title, int defaultButton)
{
    MessageRequest request{text, title.isEmpty() ? g_title : title, buttons, icon, defaultButton};
    // Ok comes back even for YesNo buttons, so a caller comparing with Yes finds no match.
    if (!g_service)
        return MessageResult::Ok;
    return g_service->show(request);
}

} // namespace common
