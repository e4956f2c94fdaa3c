// The dialog items. An item object is a handle on item `id` of a panel: the state lives in the
// dialog, so several handles may share one item. A handle whose id does not exist in the panel,
// or names an item of another kind, is invalid: it reads defaults and ignores writes.
//
// Values written by code notify the item's observers when they change the stored value, as a
// person's input does; only a dialog that processes events notifies anyone.
#pragma once

#include "DG/DialogTemplate.hpp"
#include "DG/Events.hpp"
#include "DG/Geometry.hpp"
#include "GS/PlatformExport.hpp"
#include "GS/UniString.hpp"
#include "NewDisplay/Color.hpp"
#include "RS/RS.hpp"

#include <cstdint>

namespace DG {

namespace detail {
struct ItemSlot;
struct Access;
} // namespace detail

class Panel;

// An icon resource of a resource module; id 0 is no icon.
class Icon {
public:
    Icon() = default;
    Icon(GSResModule module, GSResID resId) : module(module), resId(resId) {}
    GSResModule GetModule() const { return module; }
    GSResID GetResourceId() const { return resId; }
    bool IsEmpty() const { return resId == 0; }
    bool operator==(const Icon& o) const { return module == o.module && resId == o.resId; }
    bool operator!=(const Icon& o) const { return !(*this == o); }

private:
    GSResModule module = InvalidResModule;
    GSResID resId = 0;
};

class Font {
public:
    // The style word of an item's text; its bits are the dialog manager's.
    using Style = std::uint32_t;
};

class NL_PLATFORM_API Item : public EventSource {
public:
    ~Item();

    bool IsValid() const { return slot != nullptr; }
    short GetId() const { return id; }

    // A disabled item ignores a person's input. IsEnabled also answers false while the panel's
    // items are disabled as a whole.
    void Enable() { SetStatus(true); }
    void Disable() { SetStatus(false); }
    void SetStatus(bool enabled);
    bool IsEnabled() const;

    // Marks the item for repainting at the host's next paint.
    void Invalidate();

    Rect GetRect() const;
    short GetWidth() const { return GetRect().width; }
    short GetHeight() const { return GetRect().height; }

    void SetTooltipText(const GS::UniString& text);
    GS::UniString GetTooltipText() const;

    void SetFontStyle(Font::Style style);
    Font::Style GetFontStyle() const;
    void SetTextColor(const Gfx::Color& color);
    Gfx::Color GetTextColor() const; // opaque black until set

protected:
    Item(const Panel& panel, short itemId, ItemType type);

    void SetItemText(const GS::UniString& text);
    GS::UniString GetItemText() const;
    void SetItemIcon(const Icon& icon);
    Icon GetItemIcon() const;

    detail::ItemSlot* slot = nullptr;

private:
    friend struct detail::Access;
    short id = 0;
};

class NL_PLATFORM_API LeftText : public Item {
public:
    LeftText(const Panel& panel, short itemId) : Item(panel, itemId, ItemType::LeftText) {}
    void SetText(const GS::UniString& text) { SetItemText(text); }
    GS::UniString GetText() const { return GetItemText(); }
    void Attach(StaticTextObserver& observer);
    void Detach(StaticTextObserver& observer);
};

class NL_PLATFORM_API RealEdit : public Item {
public:
    RealEdit(const Panel& panel, short itemId) : Item(panel, itemId, ItemType::RealEdit) {}

    // The value is kept within [min, max]; a NaN is refused and changes nothing.
    void SetValue(double value);
    double GetValue() const;
    // Narrowing the range pulls the value into it (and notifies when that changes it).
    void SetMin(double min);
    void SetMax(double max);
    double GetMin() const;
    double GetMax() const;
    // What the field shows: the value with up to four decimals and a decimal comma.
    GS::UniString GetText() const;

    void Attach(RealEditObserver& observer);
    void Detach(RealEditObserver& observer);
};

class NL_PLATFORM_API CheckBox : public Item {
public:
    CheckBox(const Panel& panel, short itemId) : Item(panel, itemId, ItemType::CheckBox) {}
    void SetState(bool checked);
    void Check() { SetState(true); }
    void Uncheck() { SetState(false); }
    bool IsChecked() const;
    void SetText(const GS::UniString& text) { SetItemText(text); }
    GS::UniString GetText() const { return GetItemText(); }
    void Attach(CheckItemObserver& observer);
    void Detach(CheckItemObserver& observer);
};

class NL_PLATFORM_API UserItem : public Item {
public:
    UserItem(const Panel& panel, short itemId) : Item(panel, itemId, ItemType::UserItem) {}
    // Repaint: at once when `immediately` (and the dialog is shown and processing events), else
    // at the host's next paint. `erase` starts the paint from an empty item either way.
    void Redraw(bool erase = true, bool immediately = false);
    void Attach(UserItemObserver& observer);
    void Detach(UserItemObserver& observer);
};

// Entries are numbered from 1; BottomItem names the last one. A popup with entries always has
// one selected.
class NL_PLATFORM_API PopUp : public Item {
public:
    static constexpr short BottomItem = -1;

    PopUp(const Panel& panel, short itemId) : Item(panel, itemId, ItemType::PopUp) {}
    void AppendItem();
    void InsertItem(short index); // before entry `index`; BottomItem or count + 1 appends
    void DeleteItem(short index); // the selection stays on its entry, or moves to a neighbour
    void DeleteAllItems();
    short GetItemCount() const;
    void SetItemText(short index, const GS::UniString& text);
    GS::UniString GetItemText(short index) const;
    void SelectItem(short index);  // an index out of range changes nothing
    short GetSelectedItem() const; // 0 when empty
    void Attach(PopUpObserver& observer);
    void Detach(PopUpObserver& observer);
};

class NL_PLATFORM_API IconButton : public Item {
public:
    IconButton(const Panel& panel, short itemId) : Item(panel, itemId, ItemType::IconButton) {}
    void SetIcon(const Icon& icon) { SetItemIcon(icon); }
    Icon GetIcon() const { return GetItemIcon(); }
    void Attach(ButtonItemObserver& observer);
    void Detach(ButtonItemObserver& observer);
};

class NL_PLATFORM_API IconItem : public Item {
public:
    IconItem(const Panel& panel, short itemId) : Item(panel, itemId, ItemType::Icon) {}
    void SetIcon(const Icon& icon) { SetItemIcon(icon); }
    Icon GetIcon() const { return GetItemIcon(); }
};

class NL_PLATFORM_API Button : public Item {
public:
    Button(const Panel& panel, short itemId) : Item(panel, itemId, ItemType::Button) {}
    void SetText(const GS::UniString& text) { SetItemText(text); }
    GS::UniString GetText() const { return GetItemText(); }
    void Attach(ButtonItemObserver& observer);
    void Detach(ButtonItemObserver& observer);
};

} // namespace DG
