// The add-on's one palette as the rest of the add-on sees it. The palette window itself is not
// built yet, so `thePalette` stays null and every operation takes its no-palette path.
#pragma once

namespace nordlint {

class NordlintPalette;
extern NordlintPalette* thePalette;

// Whether the palette was visible when the host last hid it for a while, so that it comes back
// when the while is over.
extern bool paletteHiddenByHost;

bool PaletteIsVisible(); // false without a palette
bool PaletteIsDocked();

void OpenPalette();
void ClosePalette();
void ShowPalette();
void HidePalette();
void RefreshPalette();
void RefreshPaletteIfVisible();
void DisablePaletteItems();
void EnablePaletteItems();

} // namespace nordlint
