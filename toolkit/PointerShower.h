#pragma once

namespace toolkit {

// Shows the application-wide mouse pointer value (common/Pointer.h) with Qt's override
// cursor, keeping at most one override on Qt's stack: the hourglass or none.
void installPointerShower();

} // namespace toolkit
