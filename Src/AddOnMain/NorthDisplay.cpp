#include "AddOnMain/NorthDisplay.hpp"

#include "AddOnMain/MenuCheck.hpp"
#include "North/NorthChanged.hpp"
#include "North/NorthRecord.hpp"
#include "Palette/PaletteControl.hpp"

namespace nordlint {
namespace {

void ShowNorth(NorthChange change) {
    // The record is read afresh, after the change.
    if (change == NorthChange::Mode)
        SetMenuItemChecked(TrueNorthMenuId, ReadNorthState().mode == NorthMode::True, 1);
    RefreshPaletteIfVisible();
}

} // namespace

void InstallNorthDisplay() {
    SetNorthChangedHandler(ShowNorth);
}
void UninstallNorthDisplay() {
    SetNorthChangedHandler(nullptr);
}

} // namespace nordlint
