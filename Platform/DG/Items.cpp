/*
 * Connects item handles to the slots in which a dialog keeps its items' state. A handle looks up
 * its slot once, at construction, and its methods then read or write that slot, so handles on the
 * same item see each other's changes. Setters for edit values, check states and popup selections
 * store first and then notify through the detail functions, while changes to the enabled state and
 * redraw requests mark the slot for painting. Popup entries are numbered from 1 outside but stored
 * from 0, and the selection must follow when entries are inserted or removed.
 */
#include "DG/Items.hpp"
#include "DG/DialogState.hpp"

#include <algorithm>
#include <climits>
#include <cmath>

namespace DG {

using detail::ItemSlot;

Item::Item(const Panel& panel, short itemId, ItemType type) : id(itemId) {
    detail::DialogState* dialog = detail::Access::State(panel);
    // Handles a panel without dialog state as well as an unknown id; both leave the handle
    // invalid.
    ItemSlot* candidate = dialog != nullptr ? dialog->Slot(itemId) : nullptr;
    if (candidate == nullptr || candidate->type != type)
        return; // an invalid handle
    // The slot keeps this object's address. Items cannot be copied, so the address holds until the
    // destructor takes it out again.
    candidate->handles.push_back(this);
    slot = candidate;
}

Item::~Item() {
    if (slot != nullptr)
        slot->handles.erase(std::remove(slot->handles.begin(), slot->handles.end(), this),
                            slot->handles.end());
}

void Item::SetStatus(bool enabled) {
    if (slot == nullptr || slot->enabled == enabled)
        return;
    slot->enabled = enabled;
    detail::MarkForPaint(*slot); // the disabled look
}

bool Item::IsEnabled() const {
    // Combines the item's own flag with the panel-wide one, so re-enabling the panel brings back
    // each item's own setting.
    return slot != nullptr && slot->enabled && !slot->owner->itemsDisabled;
}

void Item::Invalidate() {
    if (slot == nullptr)
        return;
    ++slot->invalidations;
    detail::MarkForPaint(*slot);
}

Rect Item::GetRect() const {
    return slot != nullptr ? slot->rect : Rect();
}

void Item::SetTooltipText(const GS::UniString& text) {
    if (slot != nullptr)
        slot->tooltip = text;
}
GS::UniString Item::GetTooltipText() const {
    return slot != nullptr ? slot->tooltip : GS::UniString();
}

void Item::SetFontStyle(Font::Style style) {
    if (slot != nullptr)
        slot->fontStyle = style;
}
Font::Style Item::GetFontStyle() const {
    return slot != nullptr ? slot->fontStyle : 0;
}

void Item::SetTextColor(const Gfx::Color& color) {
    if (slot == nullptr)
        return;
    slot->textColor = color;
    // Records that a colour was chosen, which the colour value alone cannot tell when it equals
    // the default.
    slot->textColorSet = true;
}
Gfx::Color Item::GetTextColor() const {
    return slot != nullptr ? slot->textColor : Gfx::Color();
}

void Item::SetItemText(const GS::UniString& text) {
    if (slot != nullptr)
        slot->text = text;
}
GS::UniString Item::GetItemText() const {
    return slot != nullptr ? slot->text : GS::UniString();
}

void Item::SetItemIcon(const Icon& icon) {
    if (slot != nullptr)
        slot->icon = icon;
}
Icon Item::GetItemIcon() const {
    return slot != nullptr ? slot->icon : Icon();
}

// ---- LeftText ----

void LeftText::Attach(StaticTextObserver& observer) {
    // The base class accepts any observer; the typed parameter here limits an item to observers of
    // its own kind of event.
    AttachObserver(&observer);
}
void LeftText::Detach(StaticTextObserver& observer) {
    DetachObserver(&observer);
}

// ---- RealEdit ----

void RealEdit::SetValue(double value) {
    // Observers are notified only if the store reports a change.
    if (slot != nullptr && detail::StoreRealValue(*slot, value))
        detail::NotifyRealEdit(*slot);
}

double RealEdit::GetValue() const {
    return slot != nullptr ? slot->value : 0.0;
}

// A NaN bound is refused because every ordering comparison with it is false, so it could not limit
// anything.
void RealEdit::SetMin(double min) {
    if (slot == nullptr || std::isnan(min))
        return;
    slot->minValue = min;
    // Raises the maximum if needed so the range never inverts: with 0 to 10, a minimum of 20 gives
    // 20 to 20.
    slot->maxValue = std::max(slot->maxValue, min);
    // Storing the current value again applies the new range to it.
    if (detail::StoreRealValue(*slot, slot->value))
        detail::NotifyRealEdit(*slot);
}

void RealEdit::SetMax(double max) {
    if (slot == nullptr || std::isnan(max))
        return;
    slot->maxValue = max;
    // Mirrors SetMin: with 5 to 10, a maximum of 3 gives 3 to 3.
    slot->minValue = std::min(slot->minValue, max);
    if (detail::StoreRealValue(*slot, slot->value))
        detail::NotifyRealEdit(*slot);
}

double RealEdit::GetMin() const {
    return slot != nullptr ? slot->minValue : -DBL_MAX;
}
double RealEdit::GetMax() const {
    return slot != nullptr ? slot->maxValue : DBL_MAX;
}

GS::UniString RealEdit::GetText() const {
    return slot != nullptr ? GS::UniString(detail::FormatRealValue(slot->value).c_str(), GS::CC_UTF8)
                           : GS::UniString();
}

void RealEdit::Attach(RealEditObserver& observer) {
    AttachObserver(&observer);
}
void RealEdit::Detach(RealEditObserver& observer) {
    DetachObserver(&observer);
}

// ---- CheckBox ----

void CheckBox::SetState(bool checked) {
    if (slot == nullptr || slot->checked == checked)
        return;
    // Stored before notifying, so an observer reads the new state, and setting the same state
    // again from there ends at the check above.
    slot->checked = checked;
    detail::NotifyCheckBox(*slot);
}

bool CheckBox::IsChecked() const {
    return slot != nullptr && slot->checked;
}

void CheckBox::Attach(CheckItemObserver& observer) {
    AttachObserver(&observer);
}
void CheckBox::Detach(CheckItemObserver& observer) {
    DetachObserver(&observer);
}

// ---- UserItem ----

void UserItem::Redraw(bool, bool immediately) {
    if (slot == nullptr)
        return;
    ++slot->redraws;
    // Marked even for an immediate redraw, so the request still stands for the next paint if the
    // item cannot be painted now.
    detail::MarkForPaint(*slot);
    if (immediately)
        detail::PaintUserItem(*slot);
}

void UserItem::Attach(UserItemObserver& observer) {
    AttachObserver(&observer);
}
void UserItem::Detach(UserItemObserver& observer) {
    DetachObserver(&observer);
}

// ---- PopUp ----

namespace {
// The entry an index names, as a 0-based position; -1 when there is none.
int EntryPosition(const ItemSlot& slot, short index) {
    int count = static_cast<int>(slot.entries.size());
    // BottomItem becomes the count, so with three entries it gives position 2, and with none it
    // fails the range check and gives -1.
    int n = index == PopUp::BottomItem ? count : index;
    return n >= 1 && n <= count ? n - 1 : -1;
}
} // namespace

void PopUp::AppendItem() {
    InsertItem(BottomItem);
}

void PopUp::InsertItem(short index) {
    if (slot == nullptr)
        return;
    int count = static_cast<int>(slot->entries.size());
    int at = index == BottomItem ? count : index - 1;
    // Position count is allowed, which appends. The size limit keeps entry numbers and the count
    // within a short.
    if (at < 0 || at > count || count >= SHRT_MAX)
        return;
    slot->entries.insert(slot->entries.begin() + at, GS::UniString());
    if (slot->selected == 0)
        slot->selected = 1;
    else if (at < slot->selected)
        ++slot->selected; // the selected entry moved down one
}

void PopUp::DeleteItem(short index) {
    if (slot == nullptr)
        return;
    int at = EntryPosition(*slot, index);
    if (at < 0)
        return;
    slot->entries.erase(slot->entries.begin() + at);
    short count = static_cast<short>(slot->entries.size());
    // An entry above the selected one went away, so the selected entry's number drops by one.
    if (at + 1 < slot->selected)
        --slot->selected;
    // If the selected entry itself was deleted, its number now names the following entry. When it
    // was the last, the selection steps back: deleting entry 3 of 3 leaves 2.
    slot->selected = std::min(slot->selected, count);
    if (slot->selected == 0 && count > 0)
        slot->selected = 1;
}

void PopUp::DeleteAllItems() {
    if (slot == nullptr)
        return;
    slot->entries.clear();
    // Zero means no selection, and makes InsertItem select the next entry that is added.
    slot->selected = 0;
}

short PopUp::GetItemCount() const {
    return slot != nullptr ? static_cast<short>(slot->entries.size()) : 0;
}

void PopUp::SetItemText(short index, const GS::UniString& text) {
    if (slot == nullptr)
        return;
    int at = EntryPosition(*slot, index);
    if (at >= 0)
        slot->entries[at] = text;
}

GS::UniString PopUp::GetItemText(short index) const {
    if (slot == nullptr)
        return GS::UniString();
    int at = EntryPosition(*slot, index);
    return at >= 0 ? slot->entries[at] : GS::UniString();
}

void PopUp::SelectItem(short index) {
    if (slot == nullptr)
        return;
    int at = EntryPosition(*slot, index);
    // Compares the resolved number, so BottomItem also counts as no change when the last entry is
    // already selected.
    if (at < 0 || at + 1 == slot->selected)
        return;
    slot->selected = static_cast<short>(at + 1);
    detail::NotifyPopUp(*slot);
}

short PopUp::GetSelectedItem() const {
    return slot != nullptr ? slot->selected : 0;
}

void PopUp::Attach(PopUpObserver& observer) {
    AttachObserver(&observer);
}
void PopUp::Detach(PopUpObserver& observer) {
    DetachObserver(&observer);
}

// ---- buttons ----

void IconButton::Attach(ButtonItemObserver& observer) {
    AttachObserver(&observer);
}
void IconButton::Detach(ButtonItemObserver& observer) {
    DetachObserver(&observer);
}

void Button::Attach(ButtonItemObserver& observer) {
    AttachObserver(&observer);
}
void Button::Detach(ButtonItemObserver& observer) {
    DetachObserver(&observer);
}

} // namespace DG
