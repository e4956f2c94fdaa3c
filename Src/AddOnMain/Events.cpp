// The host's project and view notifications.
#include "APIKit/Boundary.hpp"
#include "AddOnMain/Handlers.hpp"
#include "AddOnMain/Wiring.hpp"
#include "HostOps/HostOps.hpp"
#include "North/NorthRecord.hpp"
#include "North/ViewChoices.hpp"
#include "Palette/PaletteControl.hpp"

namespace nordlint {
namespace {

// What the add-on holds of a project (an angle being typed or dragged, a north state the host
// could not store) belongs to that project alone.
void LeaveProject() {
    DropPaletteInput();
    ForgetUnrecordedNorthState();
}

void ForgetProject() {
    LeaveProject();
    ClearTrueNorthMark();
    ForgetViews();
}

GS::UniString NameOf(const NavigatorItem& item) {
    std::size_t n = 0;
    // The bound is tested before the character, so a name that fills the whole array without a
    // terminating zero is still read within it.
    while (n < NL_NAV_NAME_CHARS && item.name[n] != 0)
        ++n;
    return GS::UniString(item.name, n);
}

// Looks the active window up under the key ViewOpened stored it with. A window that is not found
// leaves key and name at their defaults, which replace the view that was current.
void SwitchWindow() {
    auto window = hostops::Zeroed<WindowIdentity>();
    if (hostops::GetActiveWindow(window) != NoError)
        return;
    auto it = OpenedViews.find(MakeWindowKey(window));
    ViewKey key;
    GS::UniString name;
    if (it != OpenedViews.end()) {
        key = it->second.viewKey;
        name = it->second.viewName;
    }
    // Only keys are compared: going between two windows of one view applies nothing again.
    if (key == CurrentView.viewKey)
        return;
    CurrentView.viewKey = key;
    CurrentView.viewName = name;
    ApplyViewNorthChoice();
    RefreshPaletteIfVisible();
}

void ProjectEvent(std::int32_t eventCode) {
    switch (eventCode) {
    case NL_EVENT_NEW_PROJECT:
    case NL_EVENT_NEW_PROJECT_RESET:
    case NL_EVENT_PROJECT_OPENED:
        // The host need not have said that the last one closed.
        LeaveProject();
        ShowRecordedNorth();
        break;
    case NL_EVENT_SHARED_CHANGES:
        ShowRecordedNorth();
        break;
    case NL_EVENT_PROJECT_CLOSED:
        ForgetProject();
        break;
    case NL_EVENT_PROJECT_BEFORE_SAVE:
        // Nothing of its own: the catch-up after every event stores what the host could not
        // take before, so that the file gets it.
        break;
    case NL_EVENT_WINDOW_CHANGED:
        SwitchWindow();
        break;
    default:
        break;
    }
}

// Unlike SwitchWindow, this does not compare with the current key: opening the current view once
// more applies its choice again. A failed lookup leaves both the map and the current view as they
// were.
void ViewOpened(const NlViewEvent* event) {
    if (event == nullptr || event->eventCode != NL_VIEW_EVENT_OPENED)
        return;
    GS::Guid guid(event->itemGuid);
    auto item = hostops::Zeroed<NavigatorItem>();
    if (hostops::GetNavigatorItem(guid, NL_NAVIGATOR_VIEW_MAP, item) != NoError)
        return;
    OpenedView view{ViewKeyOf(guid), NameOf(item)};
    // Assignment rather than insertion, so a window that now shows another view loses its old
    // entry.
    OpenedViews[MakeWindowKey(item.window)] = view;
    CurrentView.viewKey = view.viewKey;
    CurrentView.viewName = view.viewName;
    ApplyViewNorthChoice();
    RefreshPaletteIfVisible();
}

} // namespace

// After the event's own work, even when it failed: the host lets the add-on write now.
std::int32_t OnProjectEvent(std::int32_t eventCode) noexcept {
    const std::int32_t result = apikit::GuardedHandler([&] { ProjectEvent(eventCode); });
    CatchUpWithHost();
    return result;
}

std::int32_t OnViewEvent(const NlViewEvent* event) noexcept {
    const std::int32_t result = apikit::GuardedHandler([&] { ViewOpened(event); });
    CatchUpWithHost();
    return result;
}

} // namespace nordlint
