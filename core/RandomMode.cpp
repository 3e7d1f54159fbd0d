#include "core/RandomMode.h"
#include "common/MessageBox.h"
#include "common/ProcessEnd.h"
#include "core/Library.h"
#include "core/MainView.h"
#include "core/RandomSource.h"
#include "core/StartUpDrive.h"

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
    // Nothing could reach Windows: said, and the settings left as they are, so that the
    // next start does not take a set for the default that Windows never got.
    if (const QString problem = pictureDrivesProblem(); !problem.isEmpty()) {
        common::MsgBox(QStringLiteral("The logos were not changed: ") + problem + QLatin1Char('.'),
                       common::MessageButtons::Ok, common::MessageIcon::Critical);
        common::endProcess(1);
        return;
    }
    const int current = view.listIndex();
    const int count = view.listCount();
    if (count >= 2) {
        view.setListIndex(drawOtherPosition(random, count, current));
        // Said already; the settings stay as they were.
        if (!SetdefaultButton_Click(view)) {
            common::endProcess(1);
            return;
        }
    }
    view.closeWindow();
}

} // namespace core
