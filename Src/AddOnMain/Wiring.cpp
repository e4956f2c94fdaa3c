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
void* moduleInstance = nullptr; // the host's main thread and the load hooks only

// What the check mark of "Použít skutečný sever" still owes: the last setting of it failed (its
// flags could not be read or written, or the record behind it could not be read).
enum class MarkOwed : std::uint8_t {
    Nothing,
    Record,  // the mark may differ from the record
    Cleared, // the project is gone, and the mark may still be set
};
MarkOwed trueNorthMarkOwed = MarkOwed::Nothing; // the host's main thread only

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
    resourceModule.store(module, std::memory_order_release);
}

void SetModuleInstance(void* instanceHandle) {
    moduleInstance = instanceHandle;
}

GSResModule NeededResourceModule() {
    if (ResourceModule() == InvalidResModule && moduleInstance != nullptr)
        SetResourceModule(RSInitModuleImageCache(moduleInstance));
    return ResourceModule();
}

// --- the menus' check marks ---

bool SetMenuItemChecked(std::int16_t menuResId, bool checked, std::int32_t itemIndex) {
    std::uint32_t flags = 0;
    if (hostops::GetMenuItemFlags(menuResId, itemIndex, flags) != NoError)
        return false;
    flags = checked ? (flags | MenuItemChecked) : (flags & ~MenuItemChecked);
    return hostops::SetMenuItemFlags(menuResId, itemIndex, flags) == NoError;
}

void ShowTrueNorthMark() {
    NorthState state;
    const bool read = TryReadNorthState(state); // the defaults when it fails
    const bool set = SetMenuItemChecked(TrueNorthMenuId, state.mode == NorthMode::True, 1);
    trueNorthMarkOwed = read && set ? MarkOwed::Nothing : MarkOwed::Record;
}

void ClearTrueNorthMark() {
    trueNorthMarkOwed = SetMenuItemChecked(TrueNorthMenuId, false, 1) ? MarkOwed::Nothing : MarkOwed::Cleared;
}

void PutTrueNorthMarkRight() {
    if (trueNorthMarkOwed == MarkOwed::Nothing)
        return;
    bool checked = false;
    if (trueNorthMarkOwed == MarkOwed::Record) {
        NorthState state;
        if (!TryReadNorthState(state))
            return;
        checked = state.mode == NorthMode::True;
    }
    std::uint32_t flags = 0;
    if (hostops::GetMenuItemFlags(TrueNorthMenuId, 1, flags) != NoError)
        return;
    if (((flags & MenuItemChecked) != 0) != checked &&
        hostops::SetMenuItemFlags(TrueNorthMenuId, 1, flags ^ MenuItemChecked) != NoError)
        return;
    trueNorthMarkOwed = MarkOwed::Nothing;
}

void ForgetTrueNorthMark() {
    trueNorthMarkOwed = MarkOwed::Nothing;
}

// --- what the host could not take before ---

void CatchUpWithHost() noexcept {
    StoreUnrecordedNorthState();
    try {
        PutTrueNorthMarkRight();
    } catch (...) {
        // Out of memory for the record's name: the mark is put right at the next chance.
    }
}

// --- the palette ---

void ConnectPaletteMenu() {
    ConnectPalette(ResourceModule(), PaletteShown, CatchUpWithHost);
}

void DisconnectPaletteMenu() {
    DisconnectPalette();
}

// --- the north as shown ---

void ShowRecordedNorth() {
    ShowTrueNorthMark();
    RefreshPaletteIfVisible();
}

void InstallNorthDisplay() {
    SetNorthChangedHandler(ShowNorth);
}

void UninstallNorthDisplay() {
    SetNorthChangedHandler(nullptr);
}

} // namespace nordlint
