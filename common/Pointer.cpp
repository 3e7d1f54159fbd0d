/*
 * Holds one shared pointer value and tells the shower only about changes.
 */
#include "common/Pointer.h"

namespace common {
namespace {
MousePointer g_pointer = MousePointer::Default;
std::function<void(MousePointer)> g_shower;
} // namespace

void setMousePointer(MousePointer pointer)
{
    if (pointer == g_pointer)
        return;
    // Stored before the call, so a shower that reads mousePointer() gets the new value.
    g_pointer = pointer;
    if (g_shower)
        g_shower(pointer);
}

MousePointer mousePointer() { return g_pointer; }
void setPointerShower(std::function<void(MousePointer)> shower) { g_shower = std::move(shower); }

} // namespace common
