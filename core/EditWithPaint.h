#pragma once
#include <QString>

namespace core {

// Opens a picture in Windows Paint (pbrush.exe of the Windows folder) without waiting
// for it; when Paint cannot be started, says so in a message box and does nothing else.
void EditWithPaint(const QString &picturePath);

} // namespace core
