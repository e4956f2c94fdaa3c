/*
 * Turns dialog resources into the dialog manager's own templates. A trial load decides whether the
 * converter is registered; once it is, a request passes through FromResources, which reads the
 * resource, copies the dialog's fields and then its items in order, and maps each item's kind with
 * TypeOf.
 */
#include "Host/DialogLoader.hpp"

#include "DG/DialogTemplate.hpp"

#include <iterator>
#include <new>

namespace nordlint::host {
namespace {

// A kind without a case of its own ends as LeftText, like LeftText itself. Without a default
// label, compilers can warn when an enumerator is added but not handled here.
DG::ItemType TypeOf(RS::ItemKind kind) {
    switch (kind) {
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
    case RS::ItemKind::LeftText:
        break;
    }
    return DG::ItemType::LeftText;
}

bool FromResources(GSResModule module, GSResID resId, DG::DialogTemplate& out) {
    RS::DialogTemplate resource;
    if (!RSLoadDialogTemplate(module, resId, resource))
        return false;
    // Running out of memory during the copy is reported as false, just like a resource that fails
    // to load.
    try {
        DG::DialogTemplate t;
        t.width = resource.width;
        t.height = resource.height;
        t.title = resource.title;
        t.name = resource.helpName;
        t.headerWords.assign(std::begin(resource.headerWords), std::end(resource.headerWords));
        for (const RS::DialogItem& from : resource.items) {
            DG::ItemTemplate item;
            item.type = TypeOf(from.kind);
            item.rect = DG::Rect{from.x, from.y, from.width, from.height};
            item.text = from.text;
            item.tooltip = from.tooltip;
            // Without a range, the item keeps the limits ItemTemplate starts with.
            if (from.hasRange) {
                item.minValue = from.minValue;
                item.maxValue = from.maxValue;
            }
            item.icon = from.icon;
            item.style = from.style;
            item.words.assign(from.words.begin(), from.words.end());
            t.items.push_back(std::move(item));
        }
        // Assigned only once complete, so a failed load or copy leaves the caller's template as it
        // was.
        out = std::move(t);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace

// The probe's template is thrown away; only success counts. The probe should name a dialog the
// module really has, since a missing one also leads to registration.
void EnsureDialogTemplateLoader(GSResModule module, GSResID probe) {
    DG::DialogTemplate t;
    if (!DG::LoadDialogTemplate(module, probe, t))
        DG::SetDialogTemplateLoader(&FromResources);
}

} // namespace nordlint::host
