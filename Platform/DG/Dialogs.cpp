/*
 * Builds dialogs from their templates and keeps their state in a heap-allocated DialogState, which
 * the panel owns and detail::Registry lists while the panel lives. The Panel constructor loads the
 * template, copies it into item slots and registers the state; the destructor undoes this in
 * reverse. Most other methods only read or set fields of that state. Nothing is drawn here:
 * changes that affect the look mark items for paint, and the painting happens elsewhere.
 */
#include "DG/Dialogs.hpp"
#include "DG/DialogState.hpp"
#include "DG/Environment.hpp"

#include <algorithm>
#include <climits>
#include <memory>

namespace DG {

using detail::DialogState;
using detail::ItemSlot;

namespace {
// Every slot is passed on, whatever its type; the driver's PaintPending paints only those of type
// UserItem.
void MarkUserItemsForPaint(DialogState& d) {
    for (ItemSlot& slot : d.items)
        detail::MarkForPaint(slot);
}
} // namespace

Panel::Panel(DialogKind kind, GSResModule dialogModule, GSResID resId, GSResModule iconModule,
             const GS::Guid& guid)
    : state(nullptr) {
    // The unique_ptr frees the half-built state if anything below throws, since the destructor
    // does not run for a panel whose constructor failed.
    std::unique_ptr<DialogState> s(new DialogState);
    s->kind = kind;
    s->panel = this;
    s->dialogModule = dialogModule;
    s->iconModule = iconModule;
    s->resId = resId;
    s->guid = guid;

    DialogTemplate t;
    // When loading fails the panel still gets a state and is registered, with valid left unset and
    // no items, so the other methods can use the state without a null check.
    if (LoadDialogTemplate(dialogModule, resId, t)) {
        s->valid = true;
        s->title = t.title;
        s->name = t.name;
        s->width = t.width;
        s->height = t.height;
        s->headerWords = t.headerWords;
        // Ids are shorts counted from 1, so at most SHRT_MAX items are kept: of 40000 items the
        // first 32767 get a slot and the rest are dropped.
        std::size_t count = std::min<std::size_t>(t.items.size(), SHRT_MAX);
        s->items.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            const ItemTemplate& from = t.items[i];
            ItemSlot& slot = s->items[i];
            // The state stays at the same heap address when it passes from s to the member, so
            // this back pointer remains valid.
            slot.owner = s.get();
            slot.id = static_cast<short>(i + 1);
            slot.type = from.type;
            slot.rect = from.rect;
            // A RealEdit shows its number and a PopUp its entries, so the template text is not
            // taken over for these two.
            if (from.type != ItemType::RealEdit && from.type != ItemType::PopUp)
                slot.text = from.text;
            slot.tooltip = from.tooltip;
            // A reversed range collapses onto its maximum: 10 to 5 becomes 5 to 5. The clamp below
            // relies on the minimum not exceeding the maximum.
            slot.minValue = std::min(from.minValue, from.maxValue);
            slot.maxValue = from.maxValue;
            // The start value is the number in the range nearest to zero: 2 to 8 starts at 2, -5
            // to -1 starts at -1, and the default range starts at 0.
            slot.value = std::min(std::max(0.0, slot.minValue), slot.maxValue);
            if (from.icon != 0)
                slot.icon = Icon(iconModule, from.icon);
            slot.style = from.style;
            slot.words = from.words;
        }
    }
    auto& registry = detail::Registry();
    // Room is made first so that push_back cannot throw. Otherwise a failure after registration
    // could leave the registry pointing to a state that s has freed.
    registry.reserve(registry.size() + 1);
    s->serial = detail::NextSerial();
    registry.push_back(s.get());
    state = s.release();
}

Panel::~Panel() {
    auto& registry = detail::Registry();
    // The state leaves the registry before it is taken apart, so no lookup can find it from here
    // on.
    registry.erase(std::remove(registry.begin(), registry.end(), state), registry.end());
    // Handles are unbound while the slots still exist; deleting the state destroys the slots and
    // their handle lists.
    for (ItemSlot& slot : state->items)
        for (Item* handle : slot.handles)
            detail::Access::Unbind(*handle);
    delete state;
}

bool Panel::IsValid() const {
    return state->valid;
}
GSResID Panel::GetResourceId() const {
    return state->resId;
}
short Panel::GetItemCount() const {
    // The cast loses nothing, because the constructor keeps at most SHRT_MAX items.
    return static_cast<short>(state->items.size());
}

void Panel::Attach(PanelObserver& observer) {
    AttachObserver(&observer);
}
void Panel::Detach(PanelObserver& observer) {
    DetachObserver(&observer);
}

void Panel::DisableItems() {
    // This flag lies over the items' own enabled flags, which stay untouched. User items are
    // marked because their observers may draw them differently when disabled.
    state->itemsDisabled = true;
    MarkUserItemsForPaint(*state);
}

void Panel::EnableItems() {
    state->itemsDisabled = false;
    MarkUserItemsForPaint(*state);
}

// ---- Dialog ----

short Dialog::GetOriginalClientWidth() const {
    return detail::Access::State(*this)->width;
}
short Dialog::GetOriginalClientHeight() const {
    return detail::Access::State(*this)->height;
}

short Dialog::GetClientWidth() const {
    const DialogState* s = detail::Access::State(*this);
    // The minimum wins only when it is larger: a width of 200 with a minimum of 300 gives 300,
    // while GetOriginalClientWidth still gives 200.
    return std::max(s->width, s->minWidth);
}

short Dialog::GetClientHeight() const {
    const DialogState* s = detail::Access::State(*this);
    return std::max(s->height, s->minHeight);
}

void Dialog::SetMinClientSize(short width, short height) {
    DialogState* s = detail::Access::State(*this);
    s->minWidth = width;
    s->minHeight = height;
}

GS::UniString Dialog::GetTitle() const {
    return detail::Access::State(*this)->title;
}
void Dialog::SetTitle(const GS::UniString& title) {
    detail::Access::State(*this)->title = title;
}

bool Dialog::IsVisible() const {
    return detail::Access::State(*this)->visible;
}
void Dialog::KeepInScreen() {
    ++detail::Access::State(*this)->keepInScreenCalls;
}

void Dialog::EnableIdleEvent(bool sendForInactiveApp) {
    DialogState* s = detail::Access::State(*this);
    s->idleEnabled = true;
    s->idleForInactiveApp = sendForInactiveApp;
}

// ---- ModelessBase ----

void ModelessBase::Show(short refValue) {
    DialogState* s = detail::Access::State(*this);
    s->showReference = refValue;
    // Only the change from hidden to shown marks the items, so the test must come before the flag
    // is set. Showing a visible dialog again just updates the reference value.
    if (!s->visible)
        MarkUserItemsForPaint(*s); // a window that appears paints its content
    s->visible = true;
}

void ModelessBase::Hide() {
    detail::Access::State(*this)->visible = false;
}
void ModelessBase::BringToFront() {
    detail::Access::State(*this)->frontOrder = detail::NextFrontOrder();
}
void ModelessBase::BeginEventProcessing() {
    detail::Access::State(*this)->began = true;
}
void ModelessBase::EndEventProcessing() {
    detail::Access::State(*this)->began = false;
}

// ---- Palette ----

Palette::Palette(GSResModule dialogModule, GSResID resId, GSResModule iconModule, const GS::Guid& guid)
    : ModelessBase(DialogKind::Palette, dialogModule, resId, iconModule, guid) {}

bool Palette::IsDocked() const {
    // One answer holds for all palettes; nothing of this palette's own state is consulted.
    return detail::PalettesDocked();
}
GS::Guid Palette::GetGuid() const {
    return detail::Access::State(*this)->guid;
}

// ---- ModalDialog ----

ModalDialog::ModalDialog(GSResModule dialogModule, GSResID resId, GSResModule iconModule)
    : Dialog(DialogKind::Modal, dialogModule, resId, iconModule, GS::Guid()) {}

bool ModalDialog::Invoke() {
    DialogState* s = detail::Access::State(*this);
    // The invoking test refuses a nested call on a dialog whose modal run is still under way.
    if (!s->valid || s->invoking)
        return false;
    return detail::RunModal(*this);
}

// Only records the request, so the caller, often an observer, returns normally before the dialog
// closes. A later request overwrites the response of an earlier one.
void ModalDialog::PostCloseRequest(ModalResponse response) {
    DialogState* s = detail::Access::State(*this);
    s->closeRequested = true;
    s->response = response;
}

} // namespace DG
