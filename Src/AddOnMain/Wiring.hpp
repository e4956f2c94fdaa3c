// The add-on's parts wired together: its resource module, the check marks of its two menu
// commands, the palette's show and hide, and what shows the north after a switch.
#pragma once

#include "RS/RS.hpp"

#include <cstdint>

namespace nordlint {

// The add-on's own resource module: the id every resource, dialog and icon lookup of the
// add-on names. -1 (InvalidResModule) when there is none.
//
// In the module the library load hooks set it (LibraryHooks.cpp, linked only into the module).
// Programs that run the add-on's code in-process have no load hooks; they open resources
// themselves and hand the id over with SetResourceModule.
GSResModule ResourceModule();
void SetResourceModule(GSResModule module);

// The module's instance handle, kept by the load hooks, so that a resource module the load
// could not open (out of memory, say) is opened at the first need of it instead.
void SetModuleInstance(void* instanceHandle);
// The resource module, opened now when the load could not open it. InvalidResModule when it
// still cannot be had: the add-on then has no name, no palette and no update dialog.
GSResModule NeededResourceModule();

// The menu commands and their check marks.
constexpr std::int16_t TrueNorthMenuId = 32500;
constexpr std::int16_t PaletteMenuId = 32501;

// Reads the item's flags and writes them back with only the check mark changed; nothing is
// written when the read fails. False when either call failed.
bool SetMenuItemChecked(std::int16_t menuResId, bool checked, std::int32_t itemIndex);

// The check mark of "Použít skutečný sever": set from the record, read afresh; cleared when the
// project is gone. Either remembers when the mark may have been left wrong (a failed flag read or
// write, or a record that could not be read), so that PutTrueNorthMarkRight mends it.
void ShowTrueNorthMark();
void ClearTrueNorthMark();
// Only after such a failure: reads the mark (and the record, unless the project is gone) and
// writes the mark when it differs.
void PutTrueNorthMarkRight();
// The add-on going: nothing is left to mend.
void ForgetTrueNorthMark();

// At every host call into the add-on where it may write (its events, menu commands, the palette's
// opening and poll): what the host could not take before is given to it again, silently: a north
// state it could not store, and a check mark a failed call left wrong. No host call when there is
// nothing of either.
void CatchUpWithHost() noexcept;

// Hands the palette the add-on's resource module, makes every show and hide of it set or clear
// the check mark of "Nastavení severu (tolvo.)" and its opening and poll catch up with the host
// (CatchUpWithHost). No host call; start-up does it first.
void ConnectPaletteMenu();
void DisconnectPaletteMenu();

// What shows the north to the user after the north switching is done: the check mark of
// "Použít skutečný sever" follows the record, and a visible palette is refreshed. Makes the
// north switching call back here; start-up does it first of all.
void InstallNorthDisplay();
void UninstallNorthDisplay();

// The check mark from the record, read afresh, and a visible palette refreshed: what a project
// event shows as well.
void ShowRecordedNorth();

} // namespace nordlint
