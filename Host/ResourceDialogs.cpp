/*
 * Supplies the dialog manager with dialogs read from a module's resources. LoadResourceDialog
 * copies the resource library's description of a dialog field by field into the dialog manager's
 * own template type. ResourceDialogs registers that function as the loader for its lifetime and
 * gives way to a loader that is already there.
 */
#include "Host/ResourceDialogs.hpp"

#include "GS/MemoryManager.hpp"

#include <cfloat>

namespace nordlint::host {
namespace {

DG::ItemType TypeOf(RS::ItemKind kind) {
    switch (kind) {
    case RS::ItemKind::LeftText:
        return DG::ItemType::LeftText;
    case RS::ItemKind::RealEdit:
        return DG::ItemType::RealEdit;
    case RS::ItemKind::CheckBox:
        return DG::ItemType::CheckBox;
    case RS::ItemKind::UserItem:
        return DG::ItemType::UserItem;
    case RS::ItemKind::PopUp:
        return DG::ItemType::PopUp;
    case RS::ItemKind::IconButton:
        return DG::ItemType::IconButton;
    case RS::ItemKind::Icon:
        return DG::ItemType::Icon;
    case RS::ItemKind::Button:
        return DG::ItemType::Button;
    }
    // Reached only by a kind outside the cases above, which is then shown as plain text.
    return DG::ItemType::LeftText;
}

} // namespace

bool LoadResourceDialog(GSResModule module, GSResID resId, DG::DialogTemplate& out) {
    // Reading resources is the host's work, whoever asked for the dialog.
    GS::MemoryManager::HostScope hostMemory;
    RS::DialogTemplate source;
    if (!RSLoadDialogTemplate(module, resId, source))
        return false;
    // Filled locally and moved to out at the end, so out is untouched when the dialog can't be
    // loaded.
    DG::DialogTemplate t;
    t.width = source.width;
    t.height = source.height;
    t.title = source.title;
    t.name = source.helpName;
    t.headerWords = {source.headerWords[0], source.headerWords[1]};
    for (const RS::DialogItem& from : source.items) {
        DG::ItemTemplate item;
        item.type = TypeOf(from.kind);
        item.rect = {from.x, from.y, from.width, from.height};
        item.text = from.text;
        item.tooltip = from.tooltip;
        // An item without a range gets the widest one a double can express, so minValue and
        // maxValue are set either way.
        item.minValue = from.hasRange ? from.minValue : -DBL_MAX;
        item.maxValue = from.hasRange ? from.maxValue : DBL_MAX;
        item.icon = from.icon;
        item.style = from.style;
        item.words.assign(from.words.begin(), from.words.end());
        t.items.push_back(std::move(item));
    }
    out = std::move(t);
    return true;
}

ResourceDialogs::ResourceDialogs() {
    // The setter returns the loader it replaces, so finding out who was there means installing
    // ours first and putting the other back.
    DG::DialogTemplateLoader before = DG::SetDialogTemplateLoader(&LoadResourceDialog);
    installed = before == nullptr;
    if (!installed)
        DG::SetDialogTemplateLoader(before); // a test's own, or ours from an outer instance
}

ResourceDialogs::~ResourceDialogs() {
    if (!installed)
        return;
    // Only the instance that installed the loader gets here, so a nested one ending early doesn't
    // take it from the outer one.
    DG::DialogTemplateLoader now = DG::SetDialogTemplateLoader(nullptr);
    if (now != &LoadResourceDialog)
        DG::SetDialogTemplateLoader(now); // someone else's since: leave it
}

} // namespace nordlint::host
