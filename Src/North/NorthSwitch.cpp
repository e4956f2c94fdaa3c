#include "North/NorthSwitch.hpp"

#include "Geodesy/GridConvergence.hpp"
#include "HostOps/HostOps.hpp"
#include "HostOps/ReportMessage.hpp"
#include "North/Angles.hpp"
#include "North/DecimalText.hpp"
#include "North/NorthChanged.hpp"
#include "North/NorthWriter.hpp"
#include "North/ReportTexts.hpp"

#include <cmath>

namespace nordlint {
namespace {

bool ReadPlace(PlaceRecord& place) {
    place = hostops::Zeroed<PlaceRecord>();
    return hostops::GetPlace(place) == NoError;
}

GS::ByteString NorthLine(const NorthPlan& plan, double previousNorth, const NorthState& previous) {
    GS::ByteString line;
    if (plan.state.mode == NorthMode::True) {
        line += reports::TrueNorthIs + FormatAngle(plan.newNorth) + reports::FromCartographic +
                FormatAngle(plan.state.cartographicNorth) + reports::MinusConvergence +
                FormatAngle(plan.state.convergence) + reports::SwitchLineEnd;
    } else if (previous.mode == NorthMode::True) {
        line += reports::CartographicNorthIs + FormatAngle(plan.newNorth) + reports::FromTrue +
                FormatAngle(previousNorth) + reports::PlusConvergence + FormatAngle(previous.convergence) +
                reports::SwitchLineEnd;
    } else {
        line += reports::CartographicNorthIs + FormatAngle(plan.newNorth) + reports::PlainLineEnd;
    }
    return line;
}

// The north stayed changed and the record could not follow it: the next switch would go the
// wrong way, so the user is told where the north is and where it belongs.
GS::ByteString StuckLine(double newNorth, double previousNorth) {
    return GS::ByteString(reports::StuckNorthAt) + FormatAngle(newNorth) + reports::StuckBecause +
           FormatAngle(NormalizeAngle(previousNorth)) + reports::StuckEnd;
}

} // namespace

void ReportRecordNotRead(RecordFault fault, bool alert, RecordReader reader) {
    const bool absurd = fault == RecordFault::Absurd;
    if (reader == RecordReader::StoredViewChoice)
        ReportMessage(absurd ? reports::ChoiceStoredRecordAbsurd : reports::ChoiceStoredRecordUnreadable,
                      alert);
    else
        ReportMessage(absurd ? reports::RecordAbsurd : reports::RecordUnreadable, alert);
    // A damaged record shows as cartographic north wherever it was shown as something else.
    if (fault == RecordFault::Absurd)
        NotifyNorthChanged(NorthChange::Mode);
}

NorthPlan PlanNorthToggle(double currentNorth, const NorthState& recorded, double latitude,
                          double longitude) {
    NorthPlan plan;
    if (!std::isfinite(currentNorth)) {
        plan.error = reports::NorthUnreadable;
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
        plan.error = reports::OutsideAreaLatitude + FixedText(latitude, 4) + reports::OutsideAreaLongitude +
                     FixedText(longitude, 4) + reports::OutsideAreaEnd;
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
        ReportMessage(reports::NorthUnreadable, alert);
        return false;
    }
    // Between the host taking the new north and the record following it nothing may throw (out
    // of memory, say), or the two would be left out of step: every text and the record itself
    // are made before the north is touched.
    const PreparedNorthState record = PrepareNorthState(plan.state);
    const ReportLine done = MakeReportLine(NorthLine(plan, previousNorth, previous));
    const ReportLine notChanged = MakeReportLine(reports::NorthNotChanged);
    const ReportLine sunNotBack = MakeReportLine(reports::SunNotBack);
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
            ReportMessage(reports::LockedByView, false);
        NotifyNorthChanged(NorthChange::Angle);
        return;
    }
    PlaceRecord place;
    if (!ReadPlace(place)) {
        ReportMessage(reports::PlaceUnreadable, true);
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
        ReportMessage(reports::NorthUnreadable, true);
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
        plan.error = reports::InvalidAngle;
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
