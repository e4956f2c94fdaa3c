// The palette's side of the add-on: its resources and the check mark of its menu command.
#pragma once

namespace nordlint {

// Hands the palette the add-on's resource module and makes every show and hide of it set or
// clear the check mark of "Nastavení severu (tolvo.)". No host call; start-up does it first.
void ConnectPaletteMenu();
void DisconnectPaletteMenu();

} // namespace nordlint
