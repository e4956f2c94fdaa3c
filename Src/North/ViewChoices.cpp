#include "North/ViewChoices.hpp"

#include "HostOps/ReportMessage.hpp"
#include "North/AddOnDataText.hpp"
#include "North/NorthRecord.hpp"
#include "North/NorthSwitch.hpp"

namespace nordlint {

CurrentViewRecord CurrentView;
OpenedViewMap OpenedViews;

namespace {

GS::UniString TableName() {
    return GS::UniString(ViewNorthTableName, GS::CC_UTF8);
}

} // namespace

ViewNorthTable ReadViewNorthTable() {
    ViewNorthTable table;
    TryReadViewNorthTable(table);
    return table;
}

bool TryReadViewNorthTable(ViewNorthTable& table) {
    table.clear();
    AddOnDataRead read(TableName());
    if (read.Result() == EntryRead::Unreadable)
        return false;
    if (read.Result() == EntryRead::Found)
        ParseViewNorthTable(GS::ByteString(read.Text()), table);
    return true;
}

void ReportViewTableUnreadable(bool alert) {
    ReportMessage("volby severu zobrazení se nepodařilo přečíst, volba se neuložila a sever "
                  "zůstal beze změny.",
                  alert);
}

bool WriteViewNorthTable(const ViewNorthTable& table) {
    // Name and text are made before the one host call, so the table is stored whole or not at all.
    const GS::UniString name = TableName();
    if (table.empty())
        return RemoveAddOnDataEntry(name);
    return StoreAddOnDataText(name, FormatViewNorthTable(table));
}

void ApplyViewNorthChoice() {
    if (CurrentView.viewKey.empty())
        return;
    ViewNorthTable table = ReadViewNorthTable();
    auto it = table.find(CurrentView.viewKey);
    if (it == table.end())
        return;
    // A record that cannot be read would make the switch go either way: none is made.
    NorthState recorded;
    if (!TryReadNorthState(recorded)) {
        ReportRecordUnreadable(false);
        return;
    }
    if (ChoiceAsksForSwitch(it->second, recorded.mode))
        ToggleNorth(false);
}

bool ChoiceAsksForSwitch(ViewNorthChoice choice, NorthMode inForce) {
    return (choice == ViewNorthChoice::True && inForce == NorthMode::Cartographic) ||
           (choice == ViewNorthChoice::Cartographic && inForce == NorthMode::True);
}

void ForgetViews() {
    CurrentView = CurrentViewRecord{};
    OpenedViews.clear();
}

} // namespace nordlint
