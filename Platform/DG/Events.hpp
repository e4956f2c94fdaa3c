// Events of dialogs and items, and the observers that receive them. An observer is attached to a
// source (a panel or an item) and is detached from all its sources when either side goes away.
#pragma once

#include "DG/Geometry.hpp"
#include "GS/PlatformExport.hpp"

#include <cstdint>
#include <vector>

namespace DG {

class Item;
class Panel;
class RealEdit;
class CheckBox;
class PopUp;
class LeftText;
class UserItem;
class EventSource;
namespace detail {
struct Access;
}

class NL_PLATFORM_API EventObserver {
public:
    EventObserver(const EventObserver&) = delete;
    EventObserver& operator=(const EventObserver&) = delete;

protected:
    EventObserver() = default;
    ~EventObserver();

private:
    friend class EventSource;
    std::vector<EventSource*> sources;
};

class NL_PLATFORM_API EventSource {
public:
    EventSource(const EventSource&) = delete;
    EventSource& operator=(const EventSource&) = delete;

protected:
    EventSource() = default;
    ~EventSource();
    void AttachObserver(EventObserver* observer);
    void DetachObserver(EventObserver* observer);

private:
    friend class EventObserver;
    friend struct detail::Access;
    std::vector<EventObserver*> observers;
};

// ---- events ----

template <typename Source> class SourcedEvent {
public:
    explicit SourcedEvent(Source* source) : source(source) {}
    Source* GetSource() const { return source; }

private:
    Source* source;
};

class PanelCloseRequestEvent : public SourcedEvent<Panel> {
public:
    using SourcedEvent::SourcedEvent;
};
class PanelIdleEvent : public SourcedEvent<Panel> {
public:
    using SourcedEvent::SourcedEvent;
};
class RealEditChangeEvent : public SourcedEvent<RealEdit> {
public:
    using SourcedEvent::SourcedEvent;
};
class CheckItemChangeEvent : public SourcedEvent<CheckBox> {
public:
    using SourcedEvent::SourcedEvent;
};
class PopUpChangeEvent : public SourcedEvent<PopUp> {
public:
    using SourcedEvent::SourcedEvent;
};
// From a Button or an IconButton.
class ButtonClickEvent : public SourcedEvent<Item> {
public:
    using SourcedEvent::SourcedEvent;
};
class StaticTextClickEvent : public SourcedEvent<LeftText> {
public:
    using SourcedEvent::SourcedEvent;
};

// The mouse position relative to the user item's top left corner.
class UserItemEventProperty {
public:
    explicit UserItemEventProperty(TPoint<short> offset) : offset(offset) {}
    TPoint<short> GetMouseOffset() const { return offset; }

private:
    TPoint<short> offset;
};

class UserItemMouseDownEvent : public SourcedEvent<UserItem>, public UserItemEventProperty {
public:
    UserItemMouseDownEvent(UserItem* source, TPoint<short> offset)
        : SourcedEvent(source), UserItemEventProperty(offset) {}
};
class UserItemMouseMoveEvent : public SourcedEvent<UserItem>, public UserItemEventProperty {
public:
    UserItemMouseMoveEvent(UserItem* source, TPoint<short> offset)
        : SourcedEvent(source), UserItemEventProperty(offset) {}
};
class UserItemMouseUpEvent : public SourcedEvent<UserItem>, public UserItemEventProperty {
public:
    UserItemMouseUpEvent(UserItem* source, TPoint<short> offset)
        : SourcedEvent(source), UserItemEventProperty(offset) {}
};
class UserItemMouseExitEvent : public SourcedEvent<UserItem> {
public:
    using SourcedEvent::SourcedEvent;
};

// One paint of a user item; a drawing context made from it records into the item.
class UserItemUpdateEvent : public SourcedEvent<UserItem> {
public:
    using SourcedEvent::SourcedEvent;

private:
    friend struct detail::Access;
    std::uint64_t dialogSerial = 0; // 0: not from a dialog, the drawing goes nowhere
    short itemId = 0;
};

// ---- observers; every event does nothing unless overridden ----

class NL_PLATFORM_API PanelObserver : public EventObserver {
public:
    virtual ~PanelObserver();
    // The close box. `accepted` starts false; what a modeless dialog does about it is the
    // observer's business.
    virtual void PanelCloseRequested(const PanelCloseRequestEvent& ev, bool* accepted);
    virtual void PanelIdle(const PanelIdleEvent& ev);
};

class NL_PLATFORM_API RealEditObserver : public EventObserver {
public:
    virtual ~RealEditObserver();
    virtual void RealEditChanged(const RealEditChangeEvent& ev);
};

class NL_PLATFORM_API CheckItemObserver : public EventObserver {
public:
    virtual ~CheckItemObserver();
    virtual void CheckItemChanged(const CheckItemChangeEvent& ev);
};

class NL_PLATFORM_API PopUpObserver : public EventObserver {
public:
    virtual ~PopUpObserver();
    virtual void PopUpChanged(const PopUpChangeEvent& ev);
};

class NL_PLATFORM_API ButtonItemObserver : public EventObserver {
public:
    virtual ~ButtonItemObserver();
    virtual void ButtonClicked(const ButtonClickEvent& ev);
};

class NL_PLATFORM_API StaticTextObserver : public EventObserver {
public:
    virtual ~StaticTextObserver();
    virtual void StaticTextClicked(const StaticTextClickEvent& ev);
};

class NL_PLATFORM_API UserItemObserver : public EventObserver {
public:
    virtual ~UserItemObserver();
    // `processed` starts false.
    virtual void UserItemMouseDown(const UserItemMouseDownEvent& ev, bool* processed);
    virtual void UserItemMouseMoved(const UserItemMouseMoveEvent& ev);
    virtual void UserItemMouseUp(const UserItemMouseUpEvent& ev, bool* processed);
    virtual void UserItemMouseExited(const UserItemMouseExitEvent& ev);
    virtual void UserItemUpdate(const UserItemUpdateEvent& ev);
};

} // namespace DG
