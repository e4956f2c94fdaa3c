#include "Palette/PaletteControl.hpp"

namespace nordlint {

NordlintPalette* thePalette = nullptr;
bool paletteHiddenByHost = false;

bool PaletteIsVisible() {
    return false;
}
bool PaletteIsDocked() {
    return false;
}

void OpenPalette() {}
void ClosePalette() {}
void ShowPalette() {}
void HidePalette() {}
void RefreshPalette() {}
void RefreshPaletteIfVisible() {}
void DisablePaletteItems() {}
void EnablePaletteItems() {}

} // namespace nordlint
