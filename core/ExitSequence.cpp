#include "core/ExitSequence.h"
#include "common/ProcessEnd.h"
#include "core/MainView.h"
#include "core/Organizer.h"
#include "core/ProfileNames.h"
#include "core/Settings.h"
#include "platform/files/FileServices.h"
#include "platform/profile/ProfileFile.h"

namespace core {
namespace {

// Windows keeps MSDOS.SYS hidden and system: the switch's read-only goes on or off, and
// those two stay as the file has them now.
unsigned msdosAttributesWith(unsigned readOnly)
{
    unsigned found = 0;
    if (!platform::GetAttr(organizer().MsdosPath, &found).ok())
        found = 0;
    const unsigned kept = found & (platform::AttributeHidden | platform::AttributeSystem);
    const unsigned wanted = kept | readOnly;
    return wanted ? wanted : platform::FILE_ATTRIBUTE_NORMAL;
}

} // namespace

void exitSequence(MainView &view)
{
    Organizer &run = organizer();

    if (view.logoOptionChanged()) {
        run.StartLogoValue = static_cast<std::int16_t>(view.activeStartValue());
        platform::SetFileAttributesA(run.MsdosPath, msdosAttributesWith(0));
        // Str$ of a number: a blank where the sign would be, so the line reads "Logo= 1".
        platform::WritePrivateProfileStringA(MsdosOptionsSection, MsdosLogoKey,
                                             QLatin1Char(' ') + QString::number(run.StartLogoValue),
                                             run.MsdosPath);
    } else {
        platform::SetFileAttributesA(run.MsdosPath,
                                     msdosAttributesWith(platform::FILE_ATTRIBUTE_READONLY));
    }

    writeSearchLogoPath();
    writeStartUpDrive();
    writeDefaultLogoSet();

    common::endProcess(run.WriteFailed ? 1 : 0);
}

} // namespace core
