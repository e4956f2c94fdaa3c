// Turning the project between cartographic and true north, and setting the cartographic angle.
#pragma once

#include "GS/Allocator.hpp"
#include "North/NorthRecord.hpp"

namespace nordlint {

struct NorthPlan {
    bool ok = false;
    double newNorth = 0.0; // degrees, normalised
    NorthState state;      // stored once the host took the new north
    GS::ByteString error;  // UTF-8, when !ok
};

NorthPlan PlanNorthToggle(double currentNorth, const NorthState& recorded, double latitude, double longitude);
// Changes the north, stores the record and says what happened. When the record cannot be stored
// the north is put back; whatever it ends with, north and record agree or the report says how
// they differ. False unless the plan was applied and recorded.
bool ApplyNorthPlan(const NorthPlan& plan, double previousNorth, const NorthState& previous, bool alert);

// `interactive`: a user command (menu, checkbox, popup) rather than a view's stored choice.
void ToggleNorth(bool interactive);
void SetCartographicNorth(double angle);

// Who found the record unusable: a switch, or a view's choice that was stored all the same and
// whose switch is the one not made.
enum class RecordReader { Switch, StoredViewChoice };

// The north record gave nothing to go by (`fault` says why): nothing is switched. `alert` when the
// user asked. A damaged record is then shown as what it reads as: cartographic north.
void ReportRecordNotRead(RecordFault fault, bool alert, RecordReader reader = RecordReader::Switch);

} // namespace nordlint
