#include "North/ViewChoices.hpp"

#include "HostOps/ReportMessage.hpp"
#include "North/AddOnDataText.hpp"
#include "North/NorthRecord.hpp"
#include "North/NorthSwitch.hpp"
#include "North/ReportTexts.hpp"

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

TableRead TryReadViewNorthTable(ViewNorthTable& table) {
    table.clear();
    AddOnDataRead read(TableName());
    switch (read.Result()) {
    case EntryRead::Unreadable:
        return TableRead::Unreadable;
    case EntryRead::OtherVersion:
        return TableRead::NotOurs;
    case EntryRead::None:
        return TableRead::Known;
    case EntryRead::Found:
        break;
    }
    // An empty text holds no choice that could be lost.
    if (read.Text().empty() || ParseViewNorthTable(GS::ByteString(read.Text()), table))
        return TableRead::Known;
    return TableRead::NotOurs;
}

void ReportViewTableNotRead(TableRead read, bool alert) {
    ReportMessage(read == TableRead::NotOurs ? reports::ViewTableNotOurs : reports::ViewTableUnreadable,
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
    RecordFault fault = RecordFault::None;
    if (!TryReadNorthState(recorded, fault)) {
        ReportRecordNotRead(fault, false);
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
