#pragma once
#include "common/MessageBox.h"

// The message-box service where there is no display to show a box on: the message goes
// to standard error ("Bootcurator: text") and the program ends with status 1, rather
// than wait for an answer that cannot come.
namespace common {

class StandardErrorMessages : public MessageBoxService {
public:
    MessageResult show(const MessageRequest &request) override;
};

void installStandardErrorMessages();

} // namespace common
