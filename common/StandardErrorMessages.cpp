#include "common/StandardErrorMessages.h"
#include "common/ProcessEnd.h"
#include <cstdio>

namespace common {

MessageResult StandardErrorMessages::show(const MessageRequest &request)
{
    const QString title = request.title.isEmpty() ? programTitle() : request.title;
    std::fprintf(stderr, "%s: %s\n", title.toLocal8Bit().constData(), request.text.toLocal8Bit().constData());
    std::fflush(stderr);
    endProcess(1);
    // Only a test's ending comes back here: answer as a box closed unanswered would.
    return MessageResult::Cancel;
}

void installStandardErrorMessages()
{
    static StandardErrorMessages messages;
    setMessageBoxService(&messages);
}

} // namespace common
