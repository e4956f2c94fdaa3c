#include "Geodesy/GridConvergence.hpp"

#include "Geodesy/Degrees.hpp"
#include "Geodesy/KrovakTerms.hpp"

#include <cmath>
#include <limits>

namespace nordlint {

namespace {

// Length of the northward step whose grid image gives the direction of true north.
constexpr double kNorthStep = 0.001;

bool InAcceptedArea(double latitude, double longitude) {
    return latitude >= kConvergenceMinLatitude && latitude <= kConvergenceMaxLatitude &&
           longitude >= kConvergenceMinLongitude && longitude <= kConvergenceMaxLongitude;
}

} // namespace

double GridConvergence(double latitude, double longitude) {
    if (!std::isfinite(latitude) || !std::isfinite(longitude) || !InAcceptedArea(latitude, longitude)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    // Both points lie on one meridian, so they share the longitude terms. The step may leave the
    // area at its northern edge; that is fine, the projection is defined there.
    const krovak::Constants& c = krovak::GetConstants();
    const krovak::SphereLongitude meridian = krovak::ToSphereLongitude(c, ToRadians(longitude));
    const GridPoint here =
        krovak::ToGrid(c, krovak::ToSphereLatitude(c, std::sin(ToRadians(latitude))), meridian);
    const GridPoint north =
        krovak::ToGrid(c, krovak::ToSphereLatitude(c, std::sin(ToRadians(latitude + kNorthStep))), meridian);

    const double degrees = ToDegrees(std::atan2(north.east - here.east, north.north - here.north));
    return std::floor(degrees * 10000.0 + 0.5) / 10000.0;
}

} // namespace nordlint
