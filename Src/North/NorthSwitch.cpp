#include "North/NorthSwitch.hpp"

#include "Geodesy/GridConvergence.hpp"
#include "HostOps/HostOps.hpp"
#include "HostOps/ReportMessage.hpp"
#include "North/Angles.hpp"
#include "North/DecimalText.hpp"
#include "North/NorthChanged.hpp"
#include "North/NorthWriter.hpp"

#include <cmath>

namespace nordlint {
namespace {

constexpr const char* kLockedByView =
    "sever podle zobrazení nelze změnit (Umístění není k dispozici, v Teamworku je třeba ho "
    "rezervovat).";
constexpr const char* kPlaceUnreadable = "Umístění projektu se nepodařilo přečíst.";
constexpr const char* kRecordUnreadable =
    "záznam severu se nepodařilo přečíst, sever projektu zůstal beze změny.";
constexpr const char* kRecordAbsurd =
    "sever projektu zůstal beze změny: údaj o tom, který sever platí, je v projektu poškozený "
    "(meridiánová konvergence nebo kartografický sever mimo možné meze). Sever nastavte ručně v "
    "Umístění projektu, nebo otevřete starší uloženou kopii projektu.";
constexpr const char* kNorthUnreadable = "Sever projektu se nepodařilo přečíst.";
constexpr const char* kNorthNotChanged = "sever projektu se nepodařilo změnit.";
constexpr const char* kSunNotBack = "sever projektu se nepodařilo změnit, ale slunce 3D zobrazení se "
                                    "nepodařilo vrátit do původní polohy. Zkontroluj ho.";

bool ReadPlace(PlaceRecord& place) {
    place = hostops::Zeroed<PlaceRecord>();
    return hostops::GetPlace(place) == NoError;
}

GS::ByteString NorthLine(const NorthPlan& plan, double previousNorth, const NorthState& previous) {
    GS::ByteString line;
    if (plan.state.mode == NorthMode::True) {
        line += "skutečný sever " + FormatAngle(plan.newNorth) + " (kartografický " +
                FormatAngle(plan.state.cartographicNorth) + " − meridiánová konvergence " +
                FormatAngle(plan.state.convergence) + ").";
    } else if (previous.mode == NorthMode::True) {
        line += "kartografický sever " + FormatAngle(plan.newNorth) + " (skutečný " +
                FormatAngle(previousNorth) + " + meridiánová konvergence " +
                FormatAngle(previous.convergence) + ").";
    } else {
        line += "kartografický sever " + FormatAngle(plan.newNorth) + ".";
    }
    return line;
}

// The north stayed changed and the record could not follow it: the next switch would go the
// wrong way, so the user is told where the north is and where it belongs.
GS::ByteString StuckLine(double newNorth, double previousNorth) {
    return GS::ByteString(
               "záznam severu se nepodařilo uložit a sever projektu se nepodařilo vrátit, zůstal na ") +
           FormatAngle(newNorth) + ". Nastav ho ručně zpět na " + FormatAngle(NormalizeAngle(previousNorth)) +
           " v Umístění projektu.";
}

} // namespace

void ReportRecordNotRead(RecordFault fault, bool alert) {
    ReportMessage(fault == RecordFault::Absurd ? kRecordAbsurd : kRecordUnreadable, alert);
    // A damaged record shows as cartographic north wherever it was shown as something else.
    if (fault == RecordFault::Absurd)
        NotifyNorthChanged(NorthChange::Mode);
}

NorthPlan PlanNorthToggle(double currentNorth, const NorthState& recorded, double latitude,
                          double longitude) {
    NorthPlan plan;
    if (!std::isfinite(currentNorth)) {
        plan.error = kNorthUnreadable;
        return plan;
    }
    // Folded first: a north of many turns would swallow the convergence whole.
    const double north = NormalizeAngle(currentNorth);
    if (recorded.mode == NorthMode::True) {
        // Back by the recorded convergence, wherever the site is now.
        plan.ok = true;
        plan.newNorth = NormalizeAngle(north + recorded.convergence);
        plan.state = NorthState{NorthMode::Cartographic, 0.0, plan.newNorth};
        return plan;
    }
    double c = GridConvergence(latitude, longitude);
    if (std::isnan(c)) {
        plan.error =
            "Poloha projektu (" + FixedText(latitude, 4) + "° s. š., " + FixedText(longitude, 4) +
            "° v. d.) je mimo ČR a SR – meridiánovou konvergenci S-JTSK nelze určit. Zkontroluj polohu v "
            "Umístění projektu.";
        return plan;
    }
    plan.ok = true;
    plan.newNorth = NormalizeAngle(north - c);
    plan.state = NorthState{NorthMode::True, c, north};
    return plan;
}

bool ApplyNorthPlan(const NorthPlan& plan, double previousNorth, const NorthState& previous, bool alert) {
    if (!plan.ok) {
        ReportMessage(plan.error, alert);
        return false;
    }
    // A north that is not a number never compares as changed: the record would be written and
    // the change reported over a north that never moved.
    if (!std::isfinite(previousNorth)) {
        ReportMessage(kNorthUnreadable, alert);
        return false;
    }
    // Between the host taking the new north and the record following it nothing may throw (out
    // of memory, say), or the two would be left out of step: every text and the record itself
    // are made before the north is touched.
    const PreparedNorthState record = PrepareNorthState(plan.state);
    const ReportLine done = MakeReportLine(NorthLine(plan, previousNorth, previous));
    const ReportLine notChanged = MakeReportLine(kNorthNotChanged);
    const ReportLine sunNotBack = MakeReportLine(kSunNotBack);
    const ReportLine stuck = MakeReportLine(StuckLine(plan.newNorth, previousNorth));

    const bool turns = !SameAngle(plan.newNorth, previousNorth);
    SunBefore sun;
    if (turns && ChangeProjectNorth(plan.newNorth, sun) != NoError) {
        ReportMessage(notChanged, alert);
        return false;
    }
    if (WriteNorthState(record)) {
        ReportMessage(done, false);
        return true;
    }
    if (!turns) {
        ReportMessage(notChanged, alert);
        return false;
    }
    // A north without its record would switch the wrong way next time: put the north back, and
    // the 3D sun as it was before the change.
    bool sunBack = true;
    if (RestoreProjectNorth(previousNorth, sun, sunBack) == NoError || HostHoldsNorth(previousNorth)) {
        ReportMessage(sunBack ? notChanged : sunNotBack, alert);
        return false;
    }
    // The north stays where it was set, so the record gets one more try to follow it. Failing
    // that, north and record differ and only the user can mend it: said with an alert whoever
    // asked, since the next switch would go the wrong way.
    if (WriteNorthState(record)) {
        ReportMessage(done, false);
        return true;
    }
    // Known here and nowhere else: kept, so that the next switch still goes the right way.
    KeepUnrecordedNorthState(plan.state, plan.newNorth);
    ReportMessage(stuck, true);
    return false;
}

void ToggleNorth(bool interactive) {
    if (hostops::CanChangePlace(interactive) != NoError) {
        if (!interactive)
            ReportMessage(kLockedByView, false);
        NotifyNorthChanged(NorthChange::Angle);
        return;
    }
    PlaceRecord place;
    if (!ReadPlace(place)) {
        ReportMessage(kPlaceUnreadable, true);
        return;
    }
    // Which way to switch comes from the record: one that cannot be read is not "no record".
    NorthState previous;
    RecordFault fault = RecordFault::None;
    if (!TryReadNorthState(previous, fault)) {
        ReportRecordNotRead(fault, interactive);
        return;
    }
    double currentNorth = ToDegrees(place.north);
    NorthPlan plan = PlanNorthToggle(currentNorth, previous, place.latitude, place.longitude);
    ApplyNorthPlan(plan, currentNorth, previous, interactive);
    NotifyNorthChanged(NorthChange::Mode);
}

void SetCartographicNorth(double angle) {
    PlaceRecord place;
    if (hostops::CanChangePlace(true) != NoError || !ReadPlace(place)) {
        NotifyNorthChanged(NorthChange::Angle);
        return;
    }
    NorthState previous;
    RecordFault fault = RecordFault::None;
    if (!TryReadNorthState(previous, fault)) {
        ReportRecordNotRead(fault, true);
        if (fault != RecordFault::Absurd)
            NotifyNorthChanged(NorthChange::Angle);
        return;
    }
    double currentNorth = ToDegrees(place.north);
    if (!std::isfinite(currentNorth)) {
        // No angle follows from a north that is not a number: nothing is set or recorded.
        ReportMessage(kNorthUnreadable, true);
        NotifyNorthChanged(NorthChange::Angle);
        return;
    }
    double currentCartographic = previous.mode == NorthMode::True
                                     ? NormalizeAngle(NormalizeAngle(currentNorth) + previous.convergence)
                                     : NormalizeAngle(currentNorth);
    if (SameAngle(angle, currentCartographic)) {
        // Nothing to change, but whoever shows the angle shows it as it is in force: 450 as 90.
        NotifyNorthChanged(NorthChange::Angle);
        return;
    }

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
    NotifyNorthChanged(NorthChange::Angle);
}

} // namespace nordlint
