// The per-view north choices in the project and the in-memory record of which view is in front.
#pragma once

#include "GS/UniString.hpp"
#include "North/NorthRecord.hpp"
#include "North/ViewNorthTable.hpp"

namespace nordlint {

using WindowKey = GS::ByteString;

struct CurrentViewRecord {
    ViewKey viewKey; // empty when the active window shows no view opened from the View Map
    GS::UniString viewName;
};

struct OpenedView {
    ViewKey viewKey;
    GS::UniString viewName;
};

using OpenedViewMap = GS::Map<WindowKey, OpenedView, ByteWiseLess>;

// Process-wide; touched on the host's main thread only.
extern CurrentViewRecord CurrentView;
extern OpenedViewMap OpenedViews;

// Never fails: the empty table when nothing valid is stored, also when the host failed to hand
// the table over. For showing a choice, and for a view's own opening, which then switches nothing.
// Reads the project afresh.
ViewNorthTable ReadViewNorthTable();
// What a read for changing the table found. Anything but Known leaves the table empty, and a
// table written over it would erase every other view's choice.
enum class TableRead {
    Known,      // the stored table, or none stored (only the host's no-entry answer says that)
    Unreadable, // the host failed to say what it holds
    NotOurs,    // stored under another data version or behind a header this add-on never writes:
                // a later version's table, say, which this one must leave as it is
};
TableRead TryReadViewNorthTable(ViewNorthTable& table);
// The table was not Known, so the person's choice was neither stored nor applied.
void ReportViewTableNotRead(TableRead read, bool alert);
// An empty table removes the entry. Reports nothing; false when the host did not take it.
bool WriteViewNorthTable(const ViewNorthTable& table);

// A choice asks for a switch when it names the north that is not in force; Keep never does.
bool ChoiceAsksForSwitch(ViewNorthChoice choice, NorthMode inForce);

// Switches the north (non-interactively) when the current view's stored choice asks for the
// other north than the record says is in force.
void ApplyViewNorthChoice();

// Empties both in-memory records, releasing their memory.
void ForgetViews();

} // namespace nordlint
