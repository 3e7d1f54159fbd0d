#pragma once

// The keys of bootcur.ini, written one at a time; a write that fails is skipped.
namespace core {

// "SearchLogoPath" from BrowseDir.
void writeSearchLogoPath();
// "StartUpDrive": StartRoot's letter, or the Windows drive's when StartRoot has none.
void writeStartUpDrive();
// "DefaultLogoSet": the default set's name, empty while it is not known.
void writeDefaultLogoSet();

// The default set's name changed (an apply, the logo manager renaming or deleting the
// default set): stores it now, so a kill or a power cut cannot lose it. A file that does
// not exist yet gets the three keys in the exit sequence's order.
void storeDefaultSetName();

} // namespace core
