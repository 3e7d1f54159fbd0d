#pragma once
#include <functional>

// The one application-wide mouse pointer, as the classic Screen.MousePointer: a value
// that code sets and reads, shown by whatever the toolkit installs.
namespace common {

enum class MousePointer { Default, Hourglass };

void setMousePointer(MousePointer pointer);
MousePointer mousePointer();
// How a new value is shown on the screen (the toolkit's override cursor).
void setPointerShower(std::function<void(MousePointer)> shower);

// Shows the hourglass for a scope and restores the default on every path out of it.
class HourglassScope {
public:
    HourglassScope() { setMousePointer(MousePointer::Hourglass); }
    ~HourglassScope() { setMousePointer(MousePointer::Default); }
    HourglassScope(const HourglassScope &) = delete;
    HourglassScope &operator=(const HourglassScope &) = delete;
};

} // namespace common
