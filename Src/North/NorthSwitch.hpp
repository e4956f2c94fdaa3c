// Turning the project between cartographic and true north, and setting the cartographic angle.
#pragma once

#include "GS/Allocator.hpp"
#include "NorthRecord.hpp"

namespace nordlint {

struct NorthPlan {
    bool ok = false;
    double newNorth = 0.0; // degrees, normalised
    NorthState state;      // stored once the host took the new north
    GS::ByteString error;  // UTF-8, when !ok
};

// Report line in the host's report; `alert` asks the host to show it to the user as well.
void ReportMessage(const GS::ByteString& textUtf8, bool alert);
void ReportMessage(const char* textUtf8, bool alert);

NorthPlan PlanNorthToggle(double currentNorth, const NorthState& recorded, double latitude, double longitude);
bool ApplyNorthPlan(const NorthPlan& plan, double previousNorth, const NorthState& previous, bool alert);

// `interactive`: a user command (menu, checkbox, popup) rather than a view's stored choice.
void ToggleNorth(bool interactive);
void SetCartographicNorth(double angle);

} // namespace nordlint
