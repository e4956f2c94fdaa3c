#include "Palette/ViewPopup.hpp"

#include "North/NorthRecord.hpp"
#include "North/NorthSwitch.hpp"
#include "North/ViewChoices.hpp"
#include "Palette/NordlintPalette.hpp"
#include "Palette/PaletteControl.hpp"

namespace nordlint {

void SetViewChoice() {
    if (thePalette == nullptr || thePalette->updating)
        return;
    const auto choice = static_cast<ViewNorthChoice>(thePalette->viewChoicePopup.GetSelectedItem() - 1);
    if (CurrentView.viewKey.empty())
        return;
    ViewNorthTable table;
    const TableRead read = TryReadViewNorthTable(table);
    if (read != TableRead::Known) {
        // Written over, the other views' choices would be gone. The popup goes back to what the
        // project shows.
        ReportViewTableNotRead(read, true);
        thePalette->Refresh();
        return;
    }
    if (choice == ViewNorthChoice::Keep)
        table.erase(CurrentView.viewKey);
    else
        table[CurrentView.viewKey] = choice;
    WriteViewNorthTable(table);

    // The choice stays stored whatever the switch does. Without a switch nothing is refreshed:
    // the popup shows the choice already. "Sever neměnit" never switches.
    if (choice == ViewNorthChoice::Keep)
        return;
    NorthState recorded;
    RecordFault fault = RecordFault::None;
    if (!TryReadNorthState(recorded, fault)) {
        // Which way to switch cannot be told from a record the host failed to give; the choice
        // itself is stored, and the person is told so.
        ReportRecordNotRead(fault, true, RecordReader::StoredViewChoice);
        return;
    }
    if (ChoiceAsksForSwitch(choice, recorded.mode))
        ToggleNorth(true);
}

} // namespace nordlint
