// The menu commands and the host's palette messages.
#include "AddOnMain/Handlers.hpp"
#include "AddOnMain/MenuCheck.hpp"
#include "North/NorthSwitch.hpp"
#include "Palette/PaletteControl.hpp"

#include <cstring>

namespace nordlint {

std::int32_t OnMenuCommand(const NlMenuParams* params) {
    if (params == nullptr)
        return 0;
    switch (params->menuResId) {
    case TrueNorthMenuId:
        ToggleNorth(true);
        break;
    case PaletteMenuId:
        if (thePalette != nullptr && (PaletteIsVisible() || PaletteIsDocked()))
            ClosePalette();
        else
            OpenPalette();
        break;
    default:
        break;
    }
    return 0;
}

std::int32_t OnPaletteControl(std::int32_t, std::int32_t message, intptr_t param) {
    switch (message) {
    case 1: // close
        ClosePalette();
        break;
    case 2: // hide for a while
        if (thePalette != nullptr && PaletteIsVisible()) {
            paletteHiddenByHost = true;
            HidePalette();
        } else {
            paletteHiddenByHost = false;
        }
        break;
    case 3: // the hiding is over
        if (paletteHiddenByHost && thePalette != nullptr && !PaletteIsVisible()) {
            ShowPalette();
            RefreshPalette();
        }
        break;
    case 4:
        if (thePalette != nullptr)
            DisablePaletteItems();
        break;
    case 5:
        if (thePalette != nullptr)
            EnablePaletteItems();
        break;
    case 6:
        OpenPalette();
        break;
    case 7: // is it visible? one byte
        if (param != 0)
            *reinterpret_cast<std::uint8_t*>(param) = thePalette != nullptr && PaletteIsVisible() ? 1 : 0;
        break;
    case 8:
        if (param != 0) {
            std::int32_t one = 1;
            std::memcpy(reinterpret_cast<void*>(param), &one, sizeof one);
        }
        break;
    default:
        break;
    }
    return 0;
}

} // namespace nordlint
