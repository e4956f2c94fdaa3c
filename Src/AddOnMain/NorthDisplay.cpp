/*
 * Keeps the menu's check mark and the palette in step with the north. ShowNorth is installed as
 * the change handler; a mode change updates both, while other changes only refresh a visible
 * palette.
 */
#include "AddOnMain/NorthDisplay.hpp"

#include "AddOnMain/MenuCheck.hpp"
#include "North/NorthChanged.hpp"
#include "North/NorthRecord.hpp"
#include "Palette/PaletteControl.hpp"

namespace nordlint {
namespace {

void ShowNorth(NorthChange change) {
    if (change == NorthChange::Mode)
        ShowRecordedNorth();
    else
        RefreshPaletteIfVisible();
}

} // namespace

void ShowRecordedNorth() {
    SetMenuItemChecked(TrueNorthMenuId, ReadNorthState().mode == NorthMode::True, 1);
    RefreshPaletteIfVisible();
}

void InstallNorthDisplay() {
    SetNorthChangedHandler(ShowNorth);
}
void UninstallNorthDisplay() {
    SetNorthChangedHandler(nullptr);
}

} // namespace nordlint
