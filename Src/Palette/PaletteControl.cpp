#include "Palette/PaletteControl.hpp"

#include "HostOps/ReportMessage.hpp"
#include "North/ReportTexts.hpp"
#include "Palette/NordlintPalette.hpp"

namespace nordlint {

NordlintPalette* thePalette = nullptr;
bool paletteHiddenByHost = false;

namespace {

// The position among the host's windows that Show is given: 0x8000 as the 16-bit value it is.
constexpr short kShowReference = -32768;

GSResModule paletteResources = InvalidResModule;
PaletteShownHandler paletteShown = nullptr;
PaletteCatchUpHandler paletteCatchUp = nullptr;

void TellShown(bool shown) {
    if (paletteShown != nullptr)
        paletteShown(shown);
}

void ReportOpenFailure() noexcept {
    // Said once, without an alert. Out of memory even for the line: nothing can be said.
    try {
        ReportMessage(reports::PaletteNotOpened, false);
    } catch (...) {
    }
}

void DestroyPalette() noexcept {
    NordlintPalette* palette = thePalette;
    thePalette = nullptr;
    delete palette;
}

} // namespace

void ConnectPalette(GSResModule resources, PaletteShownHandler shown, PaletteCatchUpHandler catchUp) {
    paletteResources = resources;
    paletteShown = shown;
    paletteCatchUp = catchUp;
}

void DisconnectPalette() {
    paletteResources = InvalidResModule;
    paletteShown = nullptr;
    paletteCatchUp = nullptr;
}

void CatchUpFromPalette() {
    if (paletteCatchUp != nullptr)
        paletteCatchUp();
}

bool PaletteIsVisible() {
    return thePalette != nullptr && thePalette->IsVisible();
}

bool PaletteIsDocked() {
    return thePalette != nullptr && thePalette->IsDocked();
}

void OpenPalette() {
    const bool existed = thePalette != nullptr;
    try {
        if (!existed) {
            NordlintPalette* palette = new NordlintPalette(paletteResources);
            if (!palette->IsValid()) {
                // Its dialog resource could not be had: a palette without items is no palette.
                delete palette;
                ReportOpenFailure();
                return;
            }
            thePalette = palette; // only a complete palette is kept
        }
        thePalette->Refresh();
        ShowPalette();
        if (!thePalette->IsDocked())
            thePalette->KeepInScreen();
        thePalette->BringToFront();
        CatchUpFromPalette();
    } catch (...) {
        // A palette made by this call that could not be opened is not kept half made.
        if (!existed && thePalette != nullptr) {
            if (thePalette->IsVisible()) {
                try {
                    HidePalette();
                } catch (...) {
                }
            }
            DestroyPalette();
        }
        ReportOpenFailure();
    }
}

void ClosePalette() {
    if (thePalette == nullptr)
        return;
    HidePalette();
    DestroyPalette();
}

void ShowPalette() {
    if (thePalette == nullptr)
        return;
    thePalette->Show(kShowReference);
    TellShown(true);
}

void HidePalette() {
    if (thePalette == nullptr)
        return;
    thePalette->PutAway();
    thePalette->Hide();
    TellShown(false);
}

void DropPaletteInput() {
    if (thePalette != nullptr)
        thePalette->DropInput();
}

void RefreshPalette() {
    if (thePalette != nullptr)
        thePalette->Refresh();
}

void RefreshPaletteIfVisible() {
    if (thePalette != nullptr && thePalette->IsVisible())
        thePalette->Refresh();
}

void DisablePaletteItems() {
    if (thePalette != nullptr)
        thePalette->DisableItems();
}

void EnablePaletteItems() {
    if (thePalette != nullptr)
        thePalette->EnableItems();
}

} // namespace nordlint
