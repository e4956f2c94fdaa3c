/*
 * Turns a site and a short step north into radians, takes the direction of the step's grid image
 * from the krovak helpers and returns it in degrees, with quiet NaN for refused input.
 */
#include "Geodesy/GridConvergence.hpp"

#include "Geodesy/ConvergenceTerms.hpp"
#include "Geodesy/Degrees.hpp"

#include <cmath>
#include <limits>

namespace nordlint {

namespace {

bool InAcceptedArea(double latitude, double longitude) {
    return latitude >= kConvergenceMinLatitude && latitude <= kConvergenceMaxLatitude &&
           longitude >= kConvergenceMinLongitude && longitude <= kConvergenceMaxLongitude;
}

} // namespace

double GridConvergenceAngle(double latitude, double longitude, double stepDegrees) {
    // Negating the whole range test also refuses a NaN step, which fails both comparisons;
    // `stepDegrees <= 0.0 || stepDegrees > kMaxConvergenceStep` would let it through.
    if (!(stepDegrees > 0.0 && stepDegrees <= kMaxConvergenceStep)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    const krovak::NorthStep step = krovak::MakeNorthStep(ToRadians(stepDegrees));
    return ToDegrees(
        krovak::StepDirection(krovak::GetConstants(), step, ToRadians(latitude), ToRadians(longitude)));
}

double GridConvergence(double latitude, double longitude) {
    if (!std::isfinite(latitude) || !std::isfinite(longitude) || !InAcceptedArea(latitude, longitude)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    // The step may leave the area at its northern edge; that is fine, the projection is defined there.
    static const krovak::NorthStep step = krovak::MakeNorthStep(ToRadians(kConvergenceStep));
    // The fixed step's terms are built once, by the first call that passes the checks, and shared
    // by later ones.
    return RoundConvergence(ToDegrees(
        krovak::StepDirection(krovak::GetConstants(), step, ToRadians(latitude), ToRadians(longitude))));
}

} // namespace nordlint
