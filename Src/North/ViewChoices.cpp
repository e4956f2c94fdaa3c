#include "ViewChoices.hpp"

#include "AddOnDataText.hpp"
#include "NorthRecord.hpp"
#include "NorthSwitch.hpp"

namespace nordlint {

CurrentViewRecord CurrentView;
OpenedViewMap OpenedViews;

ViewNorthTable ReadViewNorthTable() {
    ViewNorthTable table;
    GS::ByteString text;
    if (ReadAddOnDataText(ViewNorthTableName, text))
        ParseViewNorthTable(text, table);
    return table;
}

bool WriteViewNorthTable(const ViewNorthTable& table) {
    if (table.empty())
        return RemoveAddOnDataEntry(ViewNorthTableName);
    return StoreAddOnDataText(ViewNorthTableName, FormatViewNorthTable(table));
}

void ApplyViewNorthChoice() {
    if (CurrentView.viewKey.empty())
        return;
    ViewNorthTable table = ReadViewNorthTable();
    auto it = table.find(CurrentView.viewKey);
    if (it == table.end())
        return;
    NorthMode mode = ReadNorthState().mode;
    bool needed = (it->second == ViewNorthChoice::True && mode == NorthMode::Cartographic) ||
                  (it->second == ViewNorthChoice::Cartographic && mode == NorthMode::True);
    if (needed)
        ToggleNorth(false);
}

void ForgetViews() {
    CurrentView = CurrentViewRecord{};
    OpenedViews.clear();
}

} // namespace nordlint
