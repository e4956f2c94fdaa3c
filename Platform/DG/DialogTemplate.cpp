/*
 * Turns a dialog id into a DialogTemplate, either through a registered loader or from the resource
 * library. LoadDialogTemplate picks the source on each call by looking at registeredLoader, the
 * one piece of state here. FromResources reads a record and converts it item by item, keeping the
 * item order because item ids are positions.
 */
#include "DG/DialogTemplate.hpp"

#include "RS/RS.hpp"

#include <new>

namespace DG {
namespace {

DialogTemplateLoader registeredLoader = nullptr;

ItemType TypeOf(RS::ItemKind kind) {
    switch (kind) {
    case RS::ItemKind::LeftText:
        return ItemType::LeftText;
    case RS::ItemKind::RealEdit:
        return ItemType::RealEdit;
    case RS::ItemKind::CheckBox:
        return ItemType::CheckBox;
    case RS::ItemKind::UserItem:
        return ItemType::UserItem;
    case RS::ItemKind::PopUp:
        return ItemType::PopUp;
    case RS::ItemKind::IconButton:
        return ItemType::IconButton;
    case RS::ItemKind::Icon:
        return ItemType::Icon;
    case RS::ItemKind::Button:
        return ItemType::Button;
    }
    // Reached only by a kind value outside the enumerators; such an item becomes a plain static
    // text.
    return ItemType::LeftText;
}

// The resource library's reading of a dialog, as the dialog manager builds one: the range texts
// are numbers already, the icon id becomes the item's icon when the panel is built.
bool FromResources(GSResModule module, GSResID resId, DialogTemplate& out) {
    RS::DialogRecord resource;
    if (!RSLoadDialogRecord(module, resId, resource))
        return false;
    try {
        DialogTemplate t;
        t.width = resource.width;
        t.height = resource.height;
        t.title = resource.title;
        t.name = resource.helpName;
        t.headerWords.assign(std::begin(resource.headerWords), std::end(resource.headerWords));
        t.items.reserve(resource.items.size());
        for (const RS::DialogItemRecord& from : resource.items) {
            ItemTemplate item;
            item.type = TypeOf(from.kind);
            item.rect = Rect{from.x, from.y, from.width, from.height};
            item.text = from.text;
            item.tooltip = from.tooltip;
            // Without a range the item keeps the ItemTemplate defaults, so the field accepts
            // -DBL_MAX to DBL_MAX.
            if (from.hasRange) {
                item.minValue = from.minValue;
                item.maxValue = from.maxValue;
            }
            item.icon = from.icon;
            item.style = from.style;
            item.words.assign(from.words.begin(), from.words.end());
            t.items.push_back(std::move(item));
        }
        // The template is built aside and handed over only when complete, so every failure before
        // this leaves the caller's object as it was.
        out = std::move(t);
        return true;
    } catch (const std::bad_alloc&) {
        return false; // as the resource library answers when it runs out of memory
    }
}

} // namespace

// A caller that wants to replace the loader for a while keeps the result and passes it back
// afterwards.
DialogTemplateLoader SetDialogTemplateLoader(DialogTemplateLoader loader) {
    DialogTemplateLoader previous = registeredLoader;
    registeredLoader = loader;
    return previous;
}

bool LoadDialogTemplate(GSResModule module, GSResID resId, DialogTemplate& out) {
    // A registered loader replaces the resource library entirely: when it answers false, the
    // resources are not tried.
    if (registeredLoader != nullptr)
        return registeredLoader(module, resId, out);
    return FromResources(module, resId, out);
}

} // namespace DG
