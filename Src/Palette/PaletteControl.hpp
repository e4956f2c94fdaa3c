// The add-on's one palette as the rest of the add-on sees it: at most one instance, made on the
// first opening and destroyed by the menu command, the host's close message or the release.
#pragma once

#include "RS/RS.hpp"

namespace nordlint {

class NordlintPalette;
// Null while there is no palette; owns the palette otherwise.
extern NordlintPalette* thePalette;

// Whether the palette was visible when the host last hid it for a while, so that it comes back
// when the while is over.
extern bool paletteHiddenByHost;

// Told each time the palette is shown (true) or hidden (false): whoever keeps the check mark of
// the palette's menu command. Start-up connects it, with the resource module that holds the
// palette's dialog and icons; the palette knows no menu of its own.
using PaletteShownHandler = void (*)(bool shown);
// Called when the palette has opened and at each of its polls: whoever gives the host again what
// it could not take before.
using PaletteCatchUpHandler = void (*)();
void ConnectPalette(GSResModule resources, PaletteShownHandler shown, PaletteCatchUpHandler catchUp);
void DisconnectPalette();
// The palette's poll calls it; nothing while nobody is connected.
void CatchUpFromPalette();

bool PaletteIsVisible(); // false without a palette
bool PaletteIsDocked();

// Creates the palette when there is none, refreshes, shows and raises it. Whatever goes wrong is
// one line in the report; a palette this call made is not kept then.
void OpenPalette();
// Hides and destroys the palette, when there is one.
void ClosePalette();
// Show or hide, and tell the check mark. Hiding first settles what is being entered
// (NordlintPalette::PutAway).
void ShowPalette();
void HidePalette();
// Another project, or the add-on going: an angle being typed or dragged is dropped unapplied.
void DropPaletteInput();
void RefreshPalette(); // when there is a palette
void RefreshPaletteIfVisible();
void DisablePaletteItems();
void EnablePaletteItems();

} // namespace nordlint
