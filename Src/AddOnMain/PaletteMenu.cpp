/*
 * Ties the palette to its menu item: PaletteShown, handed over on connecting, turns the reported
 * state into the check mark.
 */
#include "AddOnMain/PaletteMenu.hpp"

#include "AddOnMain/MenuCheck.hpp"
#include "AddOnMain/ResourceModule.hpp"
#include "Palette/PaletteControl.hpp"

namespace nordlint {
namespace {

void PaletteShown(bool shown) {
    SetMenuItemChecked(PaletteMenuId, shown, 1);
}

} // namespace

void ConnectPaletteMenu() {
    ConnectPalette(ResourceModule(), PaletteShown);
}

void DisconnectPaletteMenu() {
    DisconnectPalette();
}

} // namespace nordlint
