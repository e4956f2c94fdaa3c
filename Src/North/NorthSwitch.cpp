#include "NorthSwitch.hpp"

#include "AddOnMain/MenuCheck.hpp"
#include "Angles.hpp"
#include "CLocale.hpp"
#include "Geodesy/GridConvergence.hpp"
#include "HostOps/HostOps.hpp"
#include "NorthWriter.hpp"
#include "Palette/PaletteControl.hpp"

#include <cmath>
#include <cstring>

namespace nordlint {
namespace {

constexpr const char* kPrefix = "tolvo. Nordlint: ";
constexpr const char* kLockedByView =
    "tolvo. Nordlint: sever podle zobrazení nelze změnit (Umístění není k dispozici, v Teamworku je třeba ho "
    "rezervovat).";
constexpr const char* kPlaceUnreadable = "tolvo. Nordlint: Umístění projektu se nepodařilo přečíst.";
constexpr const char* kNorthNotChanged = "tolvo. Nordlint: sever projektu se nepodařilo změnit.";

bool ReadPlace(PlaceRecord& place) {
    std::memset(&place, 0, sizeof place);
    return hostops::GetPlace(place) == NoError;
}

GS::ByteString NorthLine(const NorthPlan& plan, double previousNorth, const NorthState& previous) {
    GS::ByteString line = kPrefix;
    if (plan.state.mode == NorthMode::True) {
        line += "skutečný sever " + FormatAngle(plan.newNorth) + " (kartografický " +
                FormatAngle(plan.state.cartographicNorth) + " − meridiánová konvergence " +
                FormatAngle(plan.state.convergence) + ").";
    } else if (previous.mode == NorthMode::True) {
        line += "kartografický sever " + FormatAngle(plan.newNorth) + " (skutečný " + FormatAngle(previousNorth) +
                " + meridiánová konvergence " + FormatAngle(previous.convergence) + ").";
    } else {
        line += "kartografický sever " + FormatAngle(plan.newNorth) + ".";
    }
    return line;
}

} // namespace

void ReportMessage(const GS::ByteString& textUtf8, bool alert) {
    hostops::WriteReport(GS::UniString(textUtf8.data(), textUtf8.size(), GS::CC_UTF8), alert);
}

void ReportMessage(const char* textUtf8, bool alert) { hostops::WriteReport(GS::UniString(textUtf8, GS::CC_UTF8), alert); }

NorthPlan PlanNorthToggle(double currentNorth, const NorthState& recorded, double latitude, double longitude) {
    NorthPlan plan;
    if (!std::isfinite(currentNorth)) {
        plan.error = "Sever projektu se nepodařilo přečíst.";
        return plan;
    }
    if (recorded.mode == NorthMode::True) {
        // Back by the recorded convergence, wherever the site is now.
        plan.ok = true;
        plan.newNorth = NormalizeAngle(currentNorth + recorded.convergence);
        plan.state = NorthState{NorthMode::Cartographic, 0.0, plan.newNorth};
        return plan;
    }
    double c = GridConvergence(latitude, longitude);
    if (std::isnan(c)) {
        char text[256];
        FormatC(text, sizeof text,
                "Poloha projektu (%.4f° s. š., %.4f° v. d.) je mimo ČR a SR – meridiánovou konvergenci S-JTSK nelze "
                "určit. Zkontroluj polohu v Umístění projektu.",
                latitude, longitude);
        plan.error = text;
        return plan;
    }
    plan.ok = true;
    plan.newNorth = NormalizeAngle(currentNorth - c);
    plan.state = NorthState{NorthMode::True, c, NormalizeAngle(currentNorth)};
    return plan;
}

bool ApplyNorthPlan(const NorthPlan& plan, double previousNorth, const NorthState& previous, bool alert) {
    if (!plan.ok) {
        ReportMessage(kPrefix + plan.error, alert);
        return false;
    }
    const bool turns = std::fabs(NormalizeAngle(plan.newNorth) - NormalizeAngle(previousNorth)) > 1e-9;
    if (turns && ChangeProjectNorth(plan.newNorth) != NoError) {
        ReportMessage(kNorthNotChanged, alert);
        return false;
    }
    if (!WriteNorthState(plan.state)) {
        // A north without its record would switch the wrong way next time: put the north back
        // and say that it did not change.
        if (turns)
            ChangeProjectNorth(previousNorth);
        ReportMessage(kNorthNotChanged, alert);
        return false;
    }
    ReportMessage(NorthLine(plan, previousNorth, previous), false);
    return true;
}

void ToggleNorth(bool interactive) {
    if (hostops::CanChangePlace(interactive) != NoError) {
        if (!interactive)
            ReportMessage(kLockedByView, false);
        RefreshPaletteIfVisible();
        return;
    }
    PlaceRecord place;
    if (!ReadPlace(place)) {
        ReportMessage(kPlaceUnreadable, true);
        return;
    }
    NorthState previous = ReadNorthState();
    double currentNorth = ToDegrees(place.north);
    NorthPlan plan = PlanNorthToggle(currentNorth, previous, place.latitude, place.longitude);
    ApplyNorthPlan(plan, currentNorth, previous, interactive);
    SetMenuItemChecked(TrueNorthMenuId, ReadNorthState().mode == NorthMode::True, 1);
    RefreshPaletteIfVisible();
}

void SetCartographicNorth(double angle) {
    PlaceRecord place;
    if (hostops::CanChangePlace(true) != NoError || !ReadPlace(place)) {
        RefreshPaletteIfVisible();
        return;
    }
    NorthState previous = ReadNorthState();
    double currentNorth = ToDegrees(place.north);
    double currentCartographic = previous.mode == NorthMode::True ? NormalizeAngle(currentNorth + previous.convergence)
                                                                  : NormalizeAngle(currentNorth);
    if (std::fabs(NormalizeAngle(angle) - currentCartographic) < 1e-9)
        return;

    NorthPlan plan;
    if (!std::isfinite(angle)) {
        plan.error = "Neplatný úhel severu.";
    } else {
        plan.ok = true;
        plan.state = previous;
        plan.state.cartographicNorth = NormalizeAngle(angle);
        if (previous.mode == NorthMode::Cartographic) {
            plan.newNorth = NormalizeAngle(angle);
        } else {
            // Outside the area the convergence recorded when true north was switched on stays.
            double c = GridConvergence(place.latitude, place.longitude);
            if (std::isnan(c))
                c = previous.convergence;
            else
                plan.state.convergence = c;
            plan.newNorth = NormalizeAngle(NormalizeAngle(angle) - c);
        }
    }
    ApplyNorthPlan(plan, currentNorth, previous, true);
    RefreshPaletteIfVisible();
}

} // namespace nordlint
