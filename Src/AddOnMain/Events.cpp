// The host's project and view notifications.
#include "Handlers.hpp"
#include "HostOps/HostOps.hpp"
#include "MenuCheck.hpp"
#include "North/NorthRecord.hpp"
#include "North/ViewChoices.hpp"
#include "Palette/PaletteControl.hpp"

#include <cstring>

namespace nordlint {
namespace {

void RefreshNorth() {
    SetMenuItemChecked(TrueNorthMenuId, ReadNorthState().mode == NorthMode::True, 1);
    RefreshPaletteIfVisible();
}

void ForgetProject() {
    SetMenuItemChecked(TrueNorthMenuId, false, 1);
    ForgetViews();
}

GS::UniString NameOf(const NavigatorItem& item) {
    std::size_t n = 0;
    while (n < NL_NAV_NAME_CHARS && item.name[n] != 0)
        ++n;
    return GS::UniString(item.name, n);
}

void SwitchWindow() {
    WindowIdentity window;
    std::memset(&window, 0, sizeof window);
    if (hostops::GetActiveWindow(window) != NoError)
        return;
    auto it = OpenedViews.find(MakeWindowKey(window));
    ViewKey key;
    GS::UniString name;
    if (it != OpenedViews.end()) {
        key = it->second.viewKey;
        name = it->second.viewName;
    }
    if (key == CurrentView.viewKey)
        return;
    CurrentView.viewKey = key;
    CurrentView.viewName = name;
    ApplyViewNorthChoice();
    RefreshPaletteIfVisible();
}

} // namespace

std::int32_t OnProjectEvent(std::int32_t eventCode) {
    switch (eventCode) {
    case NewProjectEvent:
    case NewProjectResetEvent:
    case ProjectOpenedEvent:
    case SharedChangesReceivedEvent:
        RefreshNorth();
        break;
    case ProjectClosedEvent:
        ForgetProject();
        break;
    case ActiveWindowChangedEvent:
        SwitchWindow();
        break;
    default:
        break;
    }
    return 0;
}

std::int32_t OnViewEvent(const NlViewEvent* event) {
    if (event == nullptr || event->eventCode != ViewOpenedEvent)
        return 0;
    GS::Guid guid(event->itemGuid);
    NavigatorItem item;
    std::memset(&item, 0, sizeof item);
    if (hostops::GetNavigatorItem(guid, ViewMapId, item) != NoError)
        return 0;
    OpenedView view{ViewKeyOf(guid), NameOf(item)};
    OpenedViews[MakeWindowKey(item.window)] = view;
    CurrentView.viewKey = view.viewKey;
    CurrentView.viewName = view.viewName;
    ApplyViewNorthChoice();
    RefreshPaletteIfVisible();
    return 0;
}

} // namespace nordlint
