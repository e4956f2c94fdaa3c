/*
 * Stands in for the person at the screen: it finds live dialogs, reports their state as plain
 * values and performs actions on them. An action goes through Perform, which checks that the
 * dialog and the item can be reached, then changes the slot and notifies the observers. Refusals
 * come back as a Result and leave the item unchanged. Painting is separate, through PaintPending
 * and Paint. Observers run inside these calls and may close the dialog, so code that continues
 * after a notification has to take care which state it still touches.
 */
#include "Control/Driver.hpp"

#include "Control/MemoryControl.hpp"
#include "DG/DialogState.hpp"
#include "DG/Environment.hpp"

namespace DG::Driver {

using detail::Access;
using detail::DialogState;
using detail::ItemSlot;

namespace {

std::string Utf8(const GS::UniString& text) {
    GS::ByteString bytes = text.ToCStr(GS::CC_UTF8);
    return std::string(bytes.data(), bytes.size());
}

// The dialog as a person meets it.
Result Reachable(const DialogState& d) {
    // The order of the tests decides the answer: a dialog that is both hidden and not processing
    // reports NotProcessing.
    if (!d.Processing())
        return Result::NotProcessing;
    if (!d.visible)
        return Result::NotVisible;
    return Result::Done;
}

Result ReachItem(Dialog& dialog, short itemId, ItemSlot*& slot) {
    DialogState& d = *Access::State(dialog);
    Result r = Reachable(d);
    if (r != Result::Done)
        return r;
    // The slot is set before the enabled test, so it is meaningful to the caller only when the
    // result is Done.
    slot = d.Slot(itemId);
    if (slot == nullptr)
        return Result::NoSuchItem;
    // An item takes input only if its own flag is set and DisableItems is not in force for the
    // dialog.
    if (!slot->enabled || d.itemsDisabled)
        return Result::Disabled;
    return Result::Done;
}

// Coordinates are relative to the item's top left corner, and the far edges are excluded: in an
// item 20 wide and 10 high, (19, 9) is inside and (20, 9) is not.
bool Inside(const ItemSlot& slot, short x, short y) {
    return x >= 0 && y >= 0 && x < slot.rect.width && y < slot.rect.height;
}

// The cast is unchecked; DoMouse calls this only after it has tested the slot's type.
UserItem* AsUserItem(Item& handle) {
    return static_cast<UserItem*>(&handle);
}

Result DoClick(ItemSlot& slot) {
    switch (slot.type) {
    case ItemType::CheckBox:
        // The new state is stored before the observers are told, so those that read the box see
        // the result of the click.
        slot.checked = !slot.checked;
        detail::NotifyCheckBox(slot);
        return Result::Done;
    case ItemType::Button:
    case ItemType::IconButton:
        detail::NotifyItem<ButtonItemObserver>(
            slot, [](ButtonItemObserver& o, Item& h) { o.ButtonClicked(ButtonClickEvent(&h)); });
        return Result::Done;
    case ItemType::LeftText:
        detail::NotifyItem<StaticTextObserver>(slot, [](StaticTextObserver& o, Item& h) {
            o.StaticTextClicked(StaticTextClickEvent(static_cast<LeftText*>(&h)));
        });
        return Result::Done;
    // RealEdit, PopUp, UserItem and Icon have no plain click: the first three have actions of
    // their own, and an Icon takes no input.
    default:
        return Result::WrongKind;
    }
}

Result DoType(ItemSlot& slot, const std::string& text) {
    if (slot.type != ItemType::RealEdit)
        return Result::WrongKind;
    double value = 0.0;
    // Parsing goes to a local, so text that is not a number leaves the field's value alone and
    // notifies nobody.
    if (!detail::ParseRealText(text, value))
        return Result::BadText;
    detail::StoreRealValue(slot, value);
    detail::NotifyRealEdit(slot);
    return Result::Done;
}

Result DoChoose(ItemSlot& slot, short entry) {
    if (slot.type != ItemType::PopUp)
        return Result::WrongKind;
    // Entries count from 1: with three entries, 1 to 3 are accepted and 0 and 4 refused. The first
    // test is needed for 0, which the size comparison would let through. A pop-up without entries
    // refuses every choice.
    if (entry < 1 || static_cast<std::size_t>(entry) > slot.entries.size())
        return Result::OutOfRange;
    // Choosing the entry that is already selected still notifies the observers.
    slot.selected = entry;
    detail::NotifyPopUp(slot);
    return Result::Done;
}

Result DoMouse(ItemSlot& slot, const Action& action, bool* answer) {
    if (slot.type != ItemType::UserItem)
        return Result::WrongKind;
    using Kind = Action::Kind;
    // An exit has no position of its own, and MouseExit passes 0, 0. Without the exemption an item
    // of zero width or height could not receive one.
    if (action.kind != Kind::MouseExit && !Inside(slot, action.x, action.y))
        return Result::OutsideItem;
    const TPoint<short> at(action.x, action.y);
    bool processed = false;
    switch (action.kind) {
    case Kind::MouseDown:
        detail::NotifyItem<UserItemObserver>(slot, [&](UserItemObserver& o, Item& h) {
            // Each observer gets a fresh flag, and the answers are joined with or, so a later
            // observer that does not process the event cannot cancel an earlier yes.
            bool p = false;
            o.UserItemMouseDown(UserItemMouseDownEvent(AsUserItem(h), at), &p);
            processed = processed || p;
        });
        break;
    case Kind::MouseMove:
        detail::NotifyItem<UserItemObserver>(slot, [&](UserItemObserver& o, Item& h) {
            o.UserItemMouseMoved(UserItemMouseMoveEvent(AsUserItem(h), at));
        });
        break;
    case Kind::MouseUp:
        detail::NotifyItem<UserItemObserver>(slot, [&](UserItemObserver& o, Item& h) {
            bool p = false;
            o.UserItemMouseUp(UserItemMouseUpEvent(AsUserItem(h), at), &p);
            processed = processed || p;
        });
        break;
    default:
        detail::NotifyItem<UserItemObserver>(slot, [](UserItemObserver& o, Item& h) {
            o.UserItemMouseExited(UserItemMouseExitEvent(AsUserItem(h)));
        });
        break;
    }
    // The answer is optional and is written only when the event was delivered; on any other result
    // the caller's variable keeps its value. Moves and exits give false.
    if (answer != nullptr)
        *answer = processed;
    return Result::Done;
}

// A modal dialog always accepts and is asked to close with Cancel. For the other kind the
// observers decide, and one yes is enough; the dialog is not hidden here, so that is left to them.
// Disabled items do not block the close box.
Result DoCloseBox(Dialog& dialog, bool* answer) {
    DialogState& d = *Access::State(dialog);
    Result r = Reachable(d);
    if (r != Result::Done)
        return r;
    bool accepted = false;
    if (d.kind == DialogKind::Modal) {
        static_cast<ModalDialog&>(dialog).PostCloseRequest(ModalDialog::Cancel);
        accepted = true;
    } else {
        detail::NotifyPanel(d, [&](PanelObserver& o) {
            bool a = false;
            o.PanelCloseRequested(PanelCloseRequestEvent(d.panel), &a);
            accepted = accepted || a;
        });
    }
    if (answer != nullptr)
        *answer = accepted;
    return Result::Done;
}

Result DoIdle(Dialog& dialog) {
    DialogState& d = *Access::State(dialog);
    Result r = Reachable(d);
    if (r != Result::Done)
        return r;
    // Idle events need EnableIdleEvent first, in addition to a visible dialog that processes
    // events.
    if (!d.idleEnabled)
        return Result::IdleDisabled;
    detail::NotifyPanel(d, [&](PanelObserver& o) { o.PanelIdle(PanelIdleEvent(d.panel)); });
    return Result::Done;
}

} // namespace

const char* ResultName(Result result) {
    switch (result) {
    case Result::Done:
        return "done";
    case Result::NoSuchItem:
        return "no such item";
    case Result::WrongKind:
        return "the item does not take this action";
    case Result::Disabled:
        return "the item is disabled";
    case Result::NotVisible:
        return "the dialog is hidden";
    case Result::NotProcessing:
        return "the dialog does not process events";
    case Result::BadText:
        return "not a number";
    case Result::OutOfRange:
        return "no such entry";
    case Result::OutsideItem:
        return "outside the item";
    case Result::IdleDisabled:
        return "idle events are not enabled";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

const char* TypeName(ItemType type) {
    switch (type) {
    case ItemType::LeftText:
        return "LeftText";
    case ItemType::RealEdit:
        return "RealEdit";
    case ItemType::CheckBox:
        return "CheckBox";
    case ItemType::UserItem:
        return "UserItem";
    case ItemType::PopUp:
        return "PopUp";
    case ItemType::IconButton:
        return "IconButton";
    case ItemType::Icon:
        return "Icon";
    case ItemType::Button:
        return "Button";
    }
    return "?";
}

// The pointers are not owned and go stale as soon as a dialog is destroyed, so the list should not
// be kept across calls that may close one. The downcast holds because Palette and ModalDialog both
// derive from Dialog.
std::vector<Dialog*> LiveDialogs() {
    std::vector<Dialog*> out;
    for (DialogState* d : detail::Registry())
        out.push_back(static_cast<Dialog*>(d->panel));
    return out;
}

// Compares the resource id only, not the module, and returns the first match in registry order
// when several dialogs share an id. Panels whose resource failed to load are found too.
Dialog* FindDialog(GSResID resId) {
    for (DialogState* d : detail::Registry())
        if (d->resId == resId)
            return static_cast<Dialog*>(d->panel);
    return nullptr;
}

Palette* FindPalette(const GS::Guid& guid) {
    // The kind is tested as well because modal dialogs are registered with a default Guid, and
    // because the cast to Palette needs it.
    for (DialogState* d : detail::Registry())
        if (d->kind == DialogKind::Palette && d->guid == guid)
            return static_cast<Palette*>(d->panel);
    return nullptr;
}

DialogInfo GetDialogInfo(const Dialog& dialog) {
    GS::MemoryControl::HostScope hostMemory;
    const DialogState& d = *Access::State(dialog);
    DialogInfo info;
    info.kind = d.kind;
    info.resId = d.resId;
    info.guid = d.guid;
    info.valid = d.valid;
    info.title = Utf8(d.title);
    info.name = Utf8(d.name);
    info.width = d.width;
    info.height = d.height;
    info.minWidth = d.minWidth;
    info.minHeight = d.minHeight;
    info.headerWords = d.headerWords;
    info.itemCount = static_cast<short>(d.items.size());
    info.visible = d.visible;
    info.processing = d.Processing();
    info.invoking = d.invoking;
    info.idleEnabled = d.idleEnabled;
    info.idleForInactiveApp = d.idleForInactiveApp;
    info.itemsDisabled = d.itemsDisabled;
    // The docked state is common to all palettes, so the kind must be tested or a modal dialog
    // would report it too.
    info.docked = d.kind == DialogKind::Palette && detail::PalettesDocked();
    info.showReference = d.showReference;
    info.frontOrder = d.frontOrder;
    info.keepInScreenCalls = d.keepInScreenCalls;
    return info;
}

bool GetItem(const Dialog& dialog, short itemId, ItemInfo& out) {
    GS::MemoryControl::HostScope hostMemory;
    DialogState& d = *Access::State(dialog);
    const ItemSlot* slot = d.Slot(itemId);
    if (slot == nullptr)
        return false;
    ItemInfo info;
    info.id = slot->id;
    info.type = slot->type;
    info.rect = slot->rect;
    // The constructor gives a RealEdit slot no text, so what the field shows is formatted from its
    // value.
    info.text = slot->type == ItemType::RealEdit ? detail::FormatRealValue(slot->value) : Utf8(slot->text);
    info.tooltip = Utf8(slot->tooltip);
    info.value = slot->value;
    info.minValue = slot->minValue;
    info.maxValue = slot->maxValue;
    info.checked = slot->checked;
    info.ownEnabled = slot->enabled;
    // Under DisableItems an item that is enabled itself reports ownEnabled true and enabled false.
    info.enabled = slot->enabled && !d.itemsDisabled;
    for (const GS::UniString& entry : slot->entries)
        info.entries.push_back(Utf8(entry));
    info.selected = slot->selected;
    info.iconModule = slot->icon.GetModule();
    info.icon = slot->icon.GetResourceId();
    info.fontStyle = slot->fontStyle;
    info.textColor = slot->textColor;
    info.textColorSet = slot->textColorSet;
    info.style = slot->style;
    info.words = slot->words;
    info.paintPending = slot->paintPending;
    info.invalidations = slot->invalidations;
    info.redraws = slot->redraws;
    info.paints = slot->paints;
    info.lastPaint = slot->lastPaint;
    // The caller's object is replaced only once everything is collected; an unknown id leaves it
    // unchanged.
    out = std::move(info);
    return true;
}

std::vector<ItemInfo> GetItems(const Dialog& dialog) {
    std::vector<ItemInfo> items(static_cast<std::size_t>(dialog.GetItemCount()));
    // Ids 1 to the item count all have a slot, so the result of GetItem needs no test here.
    for (std::size_t i = 0; i < items.size(); ++i)
        GetItem(dialog, static_cast<short>(i + 1), items[i]);
    return items;
}

Result Perform(Dialog& dialog, const Action& action, bool* answer) {
    using Kind = Action::Kind;
    // Close box and idle concern the whole dialog, so they branch off before an item is looked up
    // and action.item is ignored.
    if (action.kind == Kind::CloseBox)
        return DoCloseBox(dialog, answer);
    if (action.kind == Kind::Idle)
        return DoIdle(dialog);
    ItemSlot* slot = nullptr;
    Result r = ReachItem(dialog, action.item, slot);
    if (r != Result::Done)
        return r;
    switch (action.kind) {
    case Kind::Click:
        return DoClick(*slot);
    case Kind::Type:
        return DoType(*slot, action.text);
    case Kind::Choose:
        return DoChoose(*slot, action.entry);
    // With the close box and idle handled above, the kinds left are the mouse actions.
    default:
        return DoMouse(*slot, action, answer);
    }
}

// This and the similar helpers below only fill in an Action, so a direct call passes the same
// checks as a prepared action given to Perform.
Result Click(Dialog& dialog, short itemId) {
    Action a;
    a.kind = Action::Kind::Click;
    a.item = itemId;
    return Perform(dialog, a);
}

Result Type(Dialog& dialog, short itemId, const std::string& text) {
    Action a;
    a.kind = Action::Kind::Type;
    a.item = itemId;
    a.text = text;
    return Perform(dialog, a);
}

Result Choose(Dialog& dialog, short itemId, short entry) {
    Action a;
    a.kind = Action::Kind::Choose;
    a.item = itemId;
    a.entry = entry;
    return Perform(dialog, a);
}

Result CloseBox(Dialog& dialog, bool* accepted) {
    return DoCloseBox(dialog, accepted);
}

namespace {
// The coordinates are relative to the item, as Inside expects them.
Result Mouse(Dialog& dialog, Action::Kind kind, short itemId, short x, short y, bool* processed) {
    Action a;
    a.kind = kind;
    a.item = itemId;
    a.x = x;
    a.y = y;
    return Perform(dialog, a, processed);
}
} // namespace

Result MouseDown(Dialog& dialog, short itemId, short x, short y, bool* processed) {
    return Mouse(dialog, Action::Kind::MouseDown, itemId, x, y, processed);
}
Result MouseMove(Dialog& dialog, short itemId, short x, short y) {
    return Mouse(dialog, Action::Kind::MouseMove, itemId, x, y, nullptr);
}
Result MouseUp(Dialog& dialog, short itemId, short x, short y, bool* processed) {
    return Mouse(dialog, Action::Kind::MouseUp, itemId, x, y, processed);
}
Result MouseExit(Dialog& dialog, short itemId) {
    return Mouse(dialog, Action::Kind::MouseExit, itemId, 0, 0, nullptr);
}
Result Idle(Dialog& dialog) {
    return DoIdle(dialog);
}

int PaintPending(Dialog& dialog) {
    DialogState& d = *Access::State(dialog);
    if (!detail::MayPaint(d))
        return 0;
    // Copied before any observer runs, because the state it comes from may be gone after the first
    // paint.
    const std::uint64_t serial = d.serial;
    int painted = 0;
    // An observer may close the dialog while painting: look it up again before each item.
    for (std::size_t i = 0; detail::FindLive(serial) != nullptr && i < d.items.size(); ++i) {
        ItemSlot& slot = d.items[i];
        // Counts only items for which PaintUserItem returns true. The pending flag is read per
        // item, so an item marked by an earlier observer during this pass is still painted if it
        // comes later in the list.
        if (slot.type == ItemType::UserItem && slot.paintPending && detail::PaintUserItem(slot))
            ++painted;
    }
    return painted;
}

// Paints on request even when no paint is pending. Unlike the input actions it does not ask
// whether the item is enabled, since disabled items are drawn too.
Result Paint(Dialog& dialog, short itemId) {
    DialogState& d = *Access::State(dialog);
    Result r = Reachable(d);
    if (r != Result::Done)
        return r;
    ItemSlot* slot = d.Slot(itemId);
    if (slot == nullptr)
        return Result::NoSuchItem;
    if (slot->type != ItemType::UserItem)
        return Result::WrongKind;
    detail::PaintUserItem(*slot);
    return Result::Done;
}

} // namespace DG::Driver
