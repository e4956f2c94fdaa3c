/*
 * Maps the add-on's dialog items between names and ids, over tables copied once from the constants
 * in `res`. Lookups by resource id go through DialogItemNames, a linear search that returns
 * references into function-local statics, so they stay valid after the call. The two fallback
 * spellings differ: for an unnamed item 4 PaletteItemLabel gives "item 4", while DialogItemName
 * gives "item4", which FindDialogItem takes back.
 */
#include "Host/Ui/ItemNames.hpp"

#include "ResourceIds/DialogItems.hpp"

namespace nordlint::host {
namespace {

template <std::size_t N> std::vector<ItemName> Copied(const res::ItemName (&names)[N]) {
    std::vector<ItemName> all;
    for (const res::ItemName& n : names)
        all.push_back({n.name, n.id});
    return all;
}

struct NamedDialog {
    short resourceId;
    std::vector<ItemName> items;
};

// Every dialog of the add-on whose code names its items.
const std::vector<NamedDialog>& NamedDialogs() {
    static const std::vector<NamedDialog> dialogs = {
        {res::PaletteDialog::ResourceId, Copied(res::PaletteDialog::ItemNames)},
        {res::UpdateDialog::ResourceId, Copied(res::UpdateDialog::ItemNames)},
    };
    return dialogs;
}

const char* NameOf(short resourceId, short item) {
    for (const ItemName& n : DialogItemNames(resourceId))
        if (n.id == item)
            return n.name;
    return nullptr;
}

} // namespace

const std::vector<ItemName>& DialogItemNames(short resourceId) {
    static const std::vector<ItemName> none;
    for (const NamedDialog& d : NamedDialogs())
        if (d.resourceId == resourceId)
            return d.items;
    return none;
}

const std::vector<ItemName>& PaletteItemNames() {
    return DialogItemNames(res::PaletteDialog::ResourceId);
}

// `id` is written only on a match; on false it keeps the caller's value.
bool FindPaletteItem(std::string_view name, short& id) {
    for (const ItemName& n : PaletteItemNames())
        if (name == n.name) {
            id = n.id;
            return true;
        }
    return false;
}

std::string PaletteItemLabel(short id) {
    const char* name = NameOf(res::PaletteDialog::ResourceId, id);
    return name != nullptr ? name : "item " + std::to_string(id);
}

std::string DialogItemName(short resourceId, short item) {
    const char* name = NameOf(resourceId, item);
    return name != nullptr ? name : "item" + std::to_string(item);
}

// Compares with the composed name, so unnamed items are found too: with an unnamed item 2 and an
// `itemCount` of at least 2, "item2" gives 2. Ids start at 1, which leaves 0 free for "not found".
short FindDialogItem(short resourceId, short itemCount, std::string_view name) {
    for (short id = 1; id <= itemCount; ++id)
        if (DialogItemName(resourceId, id) == name)
            return id;
    return 0;
}

std::string DialogItemList(short resourceId, short itemCount) {
    std::string names;
    for (short id = 1; id <= itemCount; ++id)
        names += (names.empty() ? "" : ", ") + DialogItemName(resourceId, id);
    return names;
}

} // namespace nordlint::host
