// Inside the dialog manager: the state of live dialogs and their items, the registry that finds
// them, and event delivery. Only the platform library's own sources include this.
#pragma once

#include "DG/DialogTemplate.hpp"
#include "DG/Dialogs.hpp"
#include "DG/Items.hpp"
#include "NewDisplay/Drawing.hpp"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <string>
#include <vector>

namespace DG::detail {

struct DialogState;

struct ItemSlot {
    DialogState* owner = nullptr;
    short id = 0;
    ItemType type = ItemType::LeftText;
    Rect rect;
    GS::UniString text;
    GS::UniString tooltip;
    double value = 0.0;
    double minValue = -DBL_MAX;
    double maxValue = DBL_MAX;
    bool checked = false;
    bool enabled = true;
    std::vector<GS::UniString> entries;
    short selected = 0;
    Icon icon;
    Font::Style fontStyle = 0;
    Gfx::Color textColor;
    bool textColorSet = false;
    std::uint16_t style = 0;
    std::vector<std::uint16_t> words;
    bool paintPending = false;
    std::uint32_t invalidations = 0;
    std::uint32_t redraws = 0;
    std::uint32_t paints = 0;
    NewDisplay::Drawing lastPaint;
    std::vector<Item*> handles;
};

struct DialogState {
    std::uint64_t serial = 0;
    DialogKind kind = DialogKind::Palette;
    Panel* panel = nullptr;
    GSResModule dialogModule = InvalidResModule;
    GSResModule iconModule = InvalidResModule;
    GSResID resId = 0;
    GS::Guid guid;
    bool valid = false;
    GS::UniString title;
    GS::UniString name;
    short width = 0; // original client size
    short height = 0;
    short minWidth = 0;
    short minHeight = 0;
    std::vector<std::uint16_t> headerWords;
    std::vector<ItemSlot> items; // fixed after construction, so slot addresses stay put

    bool visible = false;
    bool began = false; // between Begin- and EndEventProcessing
    bool idleEnabled = false;
    bool idleForInactiveApp = false;
    bool itemsDisabled = false;
    short showReference = 0;
    std::uint64_t frontOrder = 0;
    std::uint32_t keepInScreenCalls = 0;

    bool invoking = false;
    bool closeRequested = false;
    ModalDialog::ModalResponse response = ModalDialog::Cancel;

    bool Processing() const { return kind == DialogKind::Modal ? invoking : began; }
    ItemSlot* Slot(short id) {
        return id >= 1 && static_cast<std::size_t>(id) <= items.size() ? &items[id - 1] : nullptr;
    }
};

// Live dialogs in creation order. Ordinary memory: the registry outlives every dialog.
std::vector<DialogState*>& Registry();
DialogState* FindLive(std::uint64_t serial);
std::uint64_t NextSerial();
std::uint64_t NextFrontOrder();

template <typename T> bool Contains(const std::vector<T*>& list, const T* p) {
    return std::find(list.begin(), list.end(), p) != list.end();
}

struct Access {
    static DialogState* State(const Panel& panel) { return panel.state; }
    static const std::vector<EventObserver*>& Observers(const EventSource& source) {
        return source.observers;
    }
    static void Unbind(Item& item) { item.slot = nullptr; }
    static void SetPaintTarget(UserItemUpdateEvent& ev, std::uint64_t serial, short id) {
        ev.dialogSerial = serial;
        ev.itemId = id;
    }
    static std::uint64_t PaintSerial(const UserItemUpdateEvent& ev) { return ev.dialogSerial; }
    static short PaintItem(const UserItemUpdateEvent& ev) { return ev.itemId; }
};

// Calls fn(observer, handle) for every observer of every handle of the slot, as long as the
// dialog processes events. Observers and handles that go away during delivery are skipped, and
// delivery stops when the dialog itself goes.
template <typename Observer, typename Fn> void NotifyItem(ItemSlot& slot, Fn fn) {
    DialogState* dialog = slot.owner;
    if (!dialog->Processing())
        return;
    const std::uint64_t serial = dialog->serial;
    const std::vector<Item*> handles = slot.handles;
    for (Item* handle : handles) {
        if (FindLive(serial) == nullptr)
            return;
        if (!Contains(slot.handles, handle))
            continue;
        const std::vector<EventObserver*> observers = Access::Observers(*handle);
        for (EventObserver* observer : observers) {
            if (FindLive(serial) == nullptr)
                return;
            if (!Contains(slot.handles, handle) || !Contains(Access::Observers(*handle), observer))
                continue;
            fn(*static_cast<Observer*>(observer), *handle);
        }
    }
}

template <typename Fn> void NotifyPanel(DialogState& dialog, Fn fn) {
    if (!dialog.Processing())
        return;
    const std::uint64_t serial = dialog.serial;
    Panel& panel = *dialog.panel;
    const std::vector<EventObserver*> observers = Access::Observers(panel);
    for (EventObserver* observer : observers) {
        if (FindLive(serial) == nullptr)
            return;
        if (!Contains(Access::Observers(panel), observer))
            continue;
        fn(*static_cast<PanelObserver*>(observer));
    }
}

// Item changes with their notification; the driver and the item classes share them.
void NotifyRealEdit(ItemSlot& slot);
void NotifyCheckBox(ItemSlot& slot);
void NotifyPopUp(ItemSlot& slot);
// Stores the clamped value; true when the stored value changed.
bool StoreRealValue(ItemSlot& slot, double value);
// Paints the user item now; false when the dialog does not paint (hidden or not processing).
bool PaintUserItem(ItemSlot& slot);
bool MayPaint(const DialogState& dialog);
void MarkForPaint(ItemSlot& slot);

// The RealEdit's text for a value: up to four decimals, decimal comma, no trailing zeros.
std::string FormatRealValue(double value);
// A number as a person types it: optional sign, digits, '.' or ',' as the decimal separator,
// an optional exponent; spaces around it are ignored. False for anything else.
bool ParseRealText(const std::string& text, double& value);

} // namespace DG::detail
