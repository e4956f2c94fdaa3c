#include "AddOnMain/Wiring.hpp"

#include "HostOps/HostOps.hpp"
#include "North/NorthChanged.hpp"
#include "North/NorthRecord.hpp"
#include "Palette/PaletteControl.hpp"

#include <atomic>

namespace nordlint {
namespace {

// Atomic: set while the loader runs the module's constructor, read later from any thread.
std::atomic<GSResModule> resourceModule{InvalidResModule};

void PaletteShown(bool shown) {
    SetMenuItemChecked(PaletteMenuId, shown, 1);
}

void ShowNorth(NorthChange change) {
    if (change == NorthChange::Mode)
        ShowRecordedNorth();
    else
        RefreshPaletteIfVisible();
}

} // namespace

// --- the resource module ---

GSResModule ResourceModule() {
    return resourceModule.load(std::memory_order_acquire);
}

void SetResourceModule(GSResModule module) {
    // Pairs with the acquire load in ResourceModule: a thread that sees the new id also sees what
    // was written before it was stored.
    resourceModule.store(module, std::memory_order_release);
}

// --- the menus' check marks ---

void SetMenuItemChecked(std::int16_t menuResId, bool checked, std::int32_t itemIndex) {
    std::uint32_t flags = 0;
    if (hostops::GetMenuItemFlags(menuResId, itemIndex, flags) != NoError)
        return;
    flags = checked ? (flags | MenuItemChecked) : (flags & ~MenuItemChecked);
    // A mark the host did not take is put right at the next chance the add-on reads the record.
    static_cast<void>(hostops::SetMenuItemFlags(menuResId, itemIndex, flags));
}

// --- the palette ---

void ConnectPaletteMenu() {
    ConnectPalette(ResourceModule(), PaletteShown);
}

void DisconnectPaletteMenu() {
    DisconnectPalette();
}

// --- the north as shown ---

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
