/*
 * Links observers and event sources in both directions, so that whichever is destroyed first
 * removes itself from the other's list. The lists hold plain pointers and own nothing. The
 * observer classes get empty handlers here, so a subclass overrides just the events it needs.
 */
#include "DG/Events.hpp"

#include <algorithm>

namespace DG {
namespace {
template <typename T> void Remove(std::vector<T*>& list, T* p) {
    // Removes every match and keeps the order of the rest; a pointer that is not in the list
    // changes nothing.
    list.erase(std::remove(list.begin(), list.end(), p), list.end());
}
} // namespace

EventObserver::~EventObserver() {
    // Edits the lists of the sources, not the one being walked, so the iteration stays valid.
    for (EventSource* source : sources)
        Remove(source->observers, this);
}

EventSource::~EventSource() {
    for (EventObserver* observer : observers)
        Remove(observer->sources, this);
}

void EventSource::AttachObserver(EventObserver* observer) {
    // Attaching twice keeps a single link. The observer must not be null, since its own list is
    // updated below.
    if (std::find(observers.begin(), observers.end(), observer) != observers.end())
        return;
    // Room on both sides first, so a refused allocation leaves neither side linked.
    observers.reserve(observers.size() + 1);
    observer->sources.reserve(observer->sources.size() + 1);
    observers.push_back(observer);
    observer->sources.push_back(this);
}

void EventSource::DetachObserver(EventObserver* observer) {
    // Both directions go together; a one-sided link would leave a dangling pointer once either
    // object is destroyed.
    Remove(observers, observer);
    Remove(observer->sources, this);
}

PanelObserver::~PanelObserver() = default;
void PanelObserver::PanelCloseRequested(const PanelCloseRequestEvent&, bool*) {}
void PanelObserver::PanelIdle(const PanelIdleEvent&) {}

RealEditObserver::~RealEditObserver() = default;
void RealEditObserver::RealEditChanged(const RealEditChangeEvent&) {}

CheckItemObserver::~CheckItemObserver() = default;
void CheckItemObserver::CheckItemChanged(const CheckItemChangeEvent&) {}

PopUpObserver::~PopUpObserver() = default;
void PopUpObserver::PopUpChanged(const PopUpChangeEvent&) {}

ButtonItemObserver::~ButtonItemObserver() = default;
void ButtonItemObserver::ButtonClicked(const ButtonClickEvent&) {}

StaticTextObserver::~StaticTextObserver() = default;
void StaticTextObserver::StaticTextClicked(const StaticTextClickEvent&) {}

UserItemObserver::~UserItemObserver() = default;
void UserItemObserver::UserItemMouseDown(const UserItemMouseDownEvent&, bool*) {}
void UserItemObserver::UserItemMouseMoved(const UserItemMouseMoveEvent&) {}
void UserItemObserver::UserItemMouseUp(const UserItemMouseUpEvent&, bool*) {}
void UserItemObserver::UserItemMouseExited(const UserItemMouseExitEvent&) {}
void UserItemObserver::UserItemUpdate(const UserItemUpdateEvent&) {}

} // namespace DG
