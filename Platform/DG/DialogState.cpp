/*
 * Holds the live-dialog registry, sends item changes to observers, and converts RealEdit values to
 * and from text. Code that runs observers keeps a dialog's serial and looks it up again through
 * FindLive, because an observer may destroy the dialog. Storing a value and notifying about it are
 * separate steps, so the caller decides whether an event follows.
 */
#include "DG/DialogState.hpp"

#include <charconv>
#include <cmath>

namespace DG::detail {

std::vector<DialogState*>& Registry() {
    static std::vector<DialogState*> live;
    return live;
}

DialogState* FindLive(std::uint64_t serial) {
    for (DialogState* d : Registry())
        if (d->serial == serial)
            return d;
    return nullptr;
}

// Serials start at 1 and are not reused, so a new dialog at an old one's address is not mistaken
// for it.
std::uint64_t NextSerial() {
    static std::uint64_t last = 0;
    return ++last;
}

std::uint64_t NextFrontOrder() {
    static std::uint64_t last = 0;
    return ++last;
}

// The casts are unchecked: the slot must belong to a RealEdit.
void NotifyRealEdit(ItemSlot& slot) {
    NotifyItem<RealEditObserver>(slot, [](RealEditObserver& o, Item& h) {
        o.RealEditChanged(RealEditChangeEvent(static_cast<RealEdit*>(&h)));
    });
}

void NotifyCheckBox(ItemSlot& slot) {
    NotifyItem<CheckItemObserver>(slot, [](CheckItemObserver& o, Item& h) {
        o.CheckItemChanged(CheckItemChangeEvent(static_cast<CheckBox*>(&h)));
    });
}

void NotifyPopUp(ItemSlot& slot) {
    NotifyItem<PopUpObserver>(
        slot, [](PopUpObserver& o, Item& h) { o.PopUpChanged(PopUpChangeEvent(static_cast<PopUp*>(&h))); });
}

bool StoreRealValue(ItemSlot& slot, double value) {
    // NaN compares false with everything, so clamping could not be relied on to bring it into
    // range.
    if (std::isnan(value))
        return false;
    value = std::min(std::max(value, slot.minValue), slot.maxValue);
    // Compared after clamping: with a maximum of 10 already stored, 12 becomes 10 and counts as no
    // change.
    if (value == slot.value)
        return false;
    slot.value = value;
    return true;
}

bool MayPaint(const DialogState& dialog) {
    return dialog.visible && dialog.Processing();
}

void MarkForPaint(ItemSlot& slot) {
    slot.paintPending = true;
}

bool PaintUserItem(ItemSlot& slot) {
    if (slot.type != ItemType::UserItem || !MayPaint(*slot.owner))
        return false;
    // Cleared before delivery, so a mark set by an observer while painting survives for the next
    // paint.
    slot.paintPending = false;
    ++slot.paints;
    slot.lastPaint.clear(); // a paint that draws nothing leaves an empty item
    const std::uint64_t serial = slot.owner->serial;
    const short id = slot.id;
    NotifyItem<UserItemObserver>(slot, [serial, id](UserItemObserver& o, Item& h) {
        UserItemUpdateEvent ev(static_cast<UserItem*>(&h));
        Access::SetPaintTarget(ev, serial, id);
        o.UserItemUpdate(ev);
    });
    return true;
}

std::string FormatRealValue(double value) {
    char buffer[400];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
    if (ec != std::errc())
        return std::string();
    std::string text(buffer, end);
    std::size_t point = text.find('.');
    if (point != std::string::npos) {
        std::size_t last = text.find_last_not_of('0');
        // 2.5000 becomes 2.5, while 3.0000 loses its point too and becomes 3.
        text.erase(last == point ? point : last + 1);
        if (point < text.size())
            text[point] = ',';
    }
    // A tiny negative such as -0.00001 rounds to -0.0000 and is trimmed to -0.
    if (text == "-0")
        text = "0";
    return text;
}

bool ParseRealText(const std::string& text, double& value) {
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return false;
    std::string number = text.substr(first, text.find_last_not_of(' ') - first + 1);
    for (char& c : number)
        if (c == ',')
            c = '.';
    // from_chars takes no leading plus, so one is skipped; in "+-5" it stays, and the parse fails.
    std::size_t start = number[0] == '+' && number.size() > 1 && number[1] != '-' ? 1 : 0;
    double parsed = 0.0;
    const char* begin = number.data() + start;
    const char* stop = number.data() + number.size();
    auto [end, ec] = std::from_chars(begin, stop, parsed, std::chars_format::general);
    // Text left over fails, as in "1.234,5" with its two separators; isfinite turns away "inf" and
    // "nan", which from_chars accepts.
    if (ec != std::errc() || end != stop || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

} // namespace DG::detail
