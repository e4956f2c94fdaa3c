// The add-on's dialog items by the names its code gives them (the members of the resource
// source), one table for the palette and the update dialog, generated from that source: the
// host's commands, prints and help speak of the items the same way.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nordlint::host {

struct ItemName {
    const char* name;
    short id;
};

// The named items of the add-on's dialog with this resource id, in the source's order; empty
// for a dialog that names none.
const std::vector<ItemName>& DialogItemNames(short resourceId);
// The palette's: its items 2 and 4 are plain labels without a name.
const std::vector<ItemName>& PaletteItemNames();

bool FindPaletteItem(std::string_view name, short& id);
// Its name, or "item N" for a label without one: printed, never typed.
std::string PaletteItemLabel(short id);

// An item of a modal dialog with `itemCount` items: its name, or "itemN", one word that a
// scenario line can name it by.
std::string DialogItemName(short resourceId, short item);
// 0 when the dialog has no item of that name.
short FindDialogItem(short resourceId, short itemCount, std::string_view name);
// Every item's name, "a, b, c".
std::string DialogItemList(short resourceId, short itemCount);

} // namespace nordlint::host
