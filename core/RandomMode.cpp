/*
 * Draws a set other than the selected one, applies it and closes the window.
 */
#include "core/RandomMode.h"
#include "core/Library.h"
#include "core/MainView.h"
#include "core/RandomSource.h"

namespace core {

int drawOtherPosition(RandomSource &random, int count, int current)
{
    if (count <= 0 || (count == 1 && current == 0))
        return -1;
    int drawn = random.position(count);
    // Drawing again keeps the other positions equally likely: with count 3 and current 1, 0 and 2
    // each get half.
    while (drawn == current)
        drawn = random.position(count);
    return drawn;
}

void RandomLogo(MainView &view, RandomSource &random)
{
    const int current = view.listIndex();
    const int count = view.listCount();
    if (count >= 2) {
        // Selection comes first because SetdefaultButton_Click applies whatever entry is selected.
        view.setListIndex(drawOtherPosition(random, count, current));
        SetdefaultButton_Click(view);
    }
    view.closeWindow();
}

} // namespace core
