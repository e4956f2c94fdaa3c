// The menu commands and the host's palette messages.
#include "APIKit/Boundary.hpp"
#include "AddOnMain/Handlers.hpp"
#include "AddOnMain/Wiring.hpp"
#include "North/NorthSwitch.hpp"
#include "Palette/PaletteControl.hpp"

#include <cstring>

namespace nordlint {

namespace {

void MenuCommand(const NlMenuParams* params) {
    if (params == nullptr)
        return;
    switch (params->menuResId) {
    case TrueNorthMenuId:
        ToggleNorth(true);
        break;
    case PaletteMenuId:
        // A docked palette counts as open even while it is not visible, so the command closes it;
        // one that exists but is neither visible nor docked goes to OpenPalette.
        if (thePalette != nullptr && (PaletteIsVisible() || PaletteIsDocked()))
            ClosePalette();
        else
            OpenPalette();
        break;
    default:
        break;
    }
}

void HandlePaletteMessage(std::int32_t message, intptr_t param) {
    switch (message) {
    case NL_PALETTE_CLOSE:
        ClosePalette();
        break;
    case NL_PALETTE_HIDE:
        // The flag is set only when this message finds a palette on screen, so that
        // NL_PALETTE_SHOW_AGAIN does not bring up one that was already out of sight.
        if (thePalette != nullptr && PaletteIsVisible()) {
            paletteHiddenByHost = true;
            HidePalette();
        } else {
            paletteHiddenByHost = false;
        }
        break;
    case NL_PALETTE_SHOW_AGAIN:
        if (paletteHiddenByHost && thePalette != nullptr && !PaletteIsVisible()) {
            ShowPalette();
            // While hidden, the palette is passed over by RefreshPaletteIfVisible, so its contents
            // may be out of date by now.
            RefreshPalette();
        }
        break;
    case NL_PALETTE_DISABLE:
        if (thePalette != nullptr)
            DisablePaletteItems();
        break;
    case NL_PALETTE_ENABLE:
        if (thePalette != nullptr)
            EnablePaletteItems();
        break;
    case NL_PALETTE_OPEN:
        OpenPalette();
        break;
    case NL_PALETTE_IS_VISIBLE: // one byte
        // The parameter carries the address for the answer, and zero means nowhere to write. A
        // missing palette answers 0, the same as a hidden one.
        if (param != 0)
            *reinterpret_cast<std::uint8_t*>(param) = thePalette != nullptr && PaletteIsVisible() ? 1 : 0;
        break;
    case NL_PALETTE_QUERY:
        if (param != 0) {
            std::int32_t one = 1;
            // Copies four bytes, so the address need not be aligned for a 32-bit integer.
            std::memcpy(reinterpret_cast<void*>(param), &one, sizeof one);
        }
        break;
    default:
        break;
    }
}

} // namespace

// After the command's own work, even when it failed: the host lets the add-on write now.
std::int32_t OnMenuCommand(const NlMenuParams* params) noexcept {
    const std::int32_t result = apikit::GuardedHandler([&] { MenuCommand(params); });
    CatchUpWithHost();
    return result;
}

// The reference id is ignored because start-up registers this handler for a single palette.
std::int32_t OnPaletteControl(std::int32_t, std::int32_t message, intptr_t param) noexcept {
    return apikit::GuardedHandler([&] { HandlePaletteMessage(message, param); });
}

} // namespace nordlint
