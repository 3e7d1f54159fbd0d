#pragma once

namespace core {

class MainView;
class RandomSource;

// Random mode, after the main window is shown: picks a set other than the selected
// default, selects (so previews) and applies it, then closes the window, whose exit
// sequence saves the settings and ends the program. Fewer than two sets: only closes.
// A start-up drive or Windows drive that is not there, or an apply of which nothing
// reached Windows: says so and ends with status 1, writing no setting.
void RandomLogo(MainView &view, RandomSource &random);

// A position among count entries, uniform, never current (current -1: any position);
// -1 when there is no other.
int drawOtherPosition(RandomSource &random, int count, int current);

} // namespace core
