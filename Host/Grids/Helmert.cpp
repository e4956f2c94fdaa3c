/*
 * Holds the ellipsoids and national parameter sets and transforms single points with them. Both
 * functions build a setup for their direction and leave the arithmetic to the shared core.
 */
#include "Host/Grids/Helmert.hpp"

#include "Host/Grids/HelmertCore.hpp"

namespace nordlint::host {

namespace {

// With f = 1 / inverseFlattening this is e² = f(2 − f); 298.257222101 gives about 0.00669438.
constexpr Ellipsoid FromInverseFlattening(double a, double inverseFlattening) {
    return Ellipsoid{a, (2.0 - 1.0 / inverseFlattening) / inverseFlattening};
}

} // namespace

const Ellipsoid kBesselEllipsoid = FromInverseFlattening(6377397.155, 299.1528128);
const Ellipsoid kGrs80Ellipsoid = FromInverseFlattening(6378137.0, 298.257222101);

const HelmertParameters kEtrs89ToJtsk03{&kGrs80Ellipsoid, &kBesselEllipsoid, -485.014055,
                                        -169.473618,      -483.842943,       7.78625453,
                                        4.39770887,       4.10248899,        0.0};
// Not the exact negative of the set above (485.021 against 485.014055), so reversing that one
// gives slightly different coordinates.
const HelmertParameters kJtsk03ToEtrs89{&kBesselEllipsoid, &kGrs80Ellipsoid, 485.021,   169.465, 483.839,
                                        -7.786342,         -4.397554,        -4.102655, 0.0};
const HelmertParameters kSjtsk05ToEtrs89{&kBesselEllipsoid, &kGrs80Ellipsoid, 572.213, 85.334, 461.94,
                                         -4.9732,           -1.529,           -5.2484, 3.5378};

GeographicPoint HelmertForward(const HelmertParameters& h, GeographicPoint p, double height) {
    GeographicPoint out{};
    helmert::Transform(helmert::MakeSetup(h, false), p.latitude, p.longitude, height, out.latitude,
                       out.longitude);
    return out;
}

// Here `p` and `height` refer to the set's target ellipsoid, and the result to its source.
GeographicPoint HelmertReverse(const HelmertParameters& h, GeographicPoint p, double height) {
    GeographicPoint out{};
    helmert::Transform(helmert::MakeSetup(h, true), p.latitude, p.longitude, height, out.latitude,
                       out.longitude);
    return out;
}

} // namespace nordlint::host
