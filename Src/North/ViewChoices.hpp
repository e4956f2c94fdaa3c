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
// For changing the table: false (table empty) when the host failed to say what it holds, which is
// not the same as "no table": only the host's no-entry answer is that. A table written over a
// failed read would erase every other view's choice.
bool TryReadViewNorthTable(ViewNorthTable& table);
// The table could not be read, so the person's choice was neither stored nor applied.
void ReportViewTableUnreadable(bool alert);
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
