#pragma once
#include <QString>
#include <cstdint>

namespace ui {

class Principale;

// What the main window keeps aside while it shows the current Windows pictures: the
// entry that was selected and the default set's name that DefaultLogo showed.
struct ViewStash {
    std::int16_t SavedIndex = -1;
    QString SavedName;
};

// The view behind the main window's ActualSetting box: the three previews show the
// pictures Windows uses now, and everything that could change the library or the default
// set is disabled until the view is switched off again.
class CurrentSettingView {
public:
    explicit CurrentSettingView(Principale &window) : m_window(window) {}

    void switchOn();
    void switchOff();
    bool isOn() const { return m_on; }

    const ViewStash &stash() const { return m_stash; }

private:
    Principale &m_window;
    ViewStash m_stash;
    bool m_on = false;
};

} // namespace ui
