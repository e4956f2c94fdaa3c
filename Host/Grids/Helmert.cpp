#include "Host/Grids/Helmert.hpp"

#include "Geodesy/Degrees.hpp"

#include <cmath>

namespace nordlint::host {

namespace {

constexpr Ellipsoid FromInverseFlattening(double a, double inverseFlattening) {
    return Ellipsoid{a, (2.0 - 1.0 / inverseFlattening) / inverseFlattening};
}

constexpr double kArcSecond = DegreesToRadians / 3600.0;

struct Cartesian {
    double x, y, z;
};

Cartesian ToCartesian(const Ellipsoid& el, GeographicPoint p, double height) {
    const double phi = ToRadians(p.latitude), lambda = ToRadians(p.longitude);
    const double sinPhi = std::sin(phi), cosPhi = std::cos(phi);
    const double nu = el.a / std::sqrt(1.0 - el.e2 * sinPhi * sinPhi);
    return Cartesian{(nu + height) * cosPhi * std::cos(lambda), (nu + height) * cosPhi * std::sin(lambda),
                     (nu * (1.0 - el.e2) + height) * sinPhi};
}

// Bowring's start and fixed-point steps, each of which gains about e² (three digits); the height
// does not slow them.
GeographicPoint ToGeographic(const Ellipsoid& el, const Cartesian& c) {
    const double p = std::hypot(c.x, c.y);
    const double b = el.a * std::sqrt(1.0 - el.e2);
    const double ep2 = el.e2 / (1.0 - el.e2);
    const double u = std::atan2(c.z * el.a, p * b);
    const double sinU = std::sin(u), cosU = std::cos(u);
    double phi = std::atan2(c.z + ep2 * b * sinU * sinU * sinU, p - el.e2 * el.a * cosU * cosU * cosU);
    for (int i = 0; i < 3; ++i) {
        const double sinPhi = std::sin(phi);
        const double nu = el.a / std::sqrt(1.0 - el.e2 * sinPhi * sinPhi);
        phi = std::atan2(c.z + el.e2 * nu * sinPhi, p);
    }
    return GeographicPoint{ToDegrees(phi), ToDegrees(std::atan2(c.y, c.x))};
}

// The coordinate frame rotation: the position vector one with the angles' signs turned.
Cartesian Rotate(const HelmertParameters& h, const Cartesian& v, bool transposed) {
    const double sign = transposed ? 1.0 : -1.0;
    const double rx = sign * h.rx * kArcSecond, ry = sign * h.ry * kArcSecond, rz = sign * h.rz * kArcSecond;
    return Cartesian{v.x - rz * v.y + ry * v.z, rz * v.x + v.y - rx * v.z, -ry * v.x + rx * v.y + v.z};
}

} // namespace

const Ellipsoid kBesselEllipsoid = FromInverseFlattening(6377397.155, 299.1528128);
const Ellipsoid kGrs80Ellipsoid = FromInverseFlattening(6378137.0, 298.257222101);

const HelmertParameters kEtrs89ToJtsk03{&kGrs80Ellipsoid, &kBesselEllipsoid, -485.014055,
                                        -169.473618,      -483.842943,       7.78625453,
                                        4.39770887,       4.10248899,        0.0};
const HelmertParameters kJtsk03ToEtrs89{&kBesselEllipsoid, &kGrs80Ellipsoid, 485.021,   169.465, 483.839,
                                        -7.786342,         -4.397554,        -4.102655, 0.0};
const HelmertParameters kSjtsk05ToEtrs89{&kBesselEllipsoid, &kGrs80Ellipsoid, 572.213, 85.334, 461.94,
                                         -4.9732,           -1.529,           -5.2484, 3.5378};

GeographicPoint HelmertForward(const HelmertParameters& h, GeographicPoint p, double height) {
    const Cartesian r = Rotate(h, ToCartesian(*h.source, p, height), false);
    const double scale = 1.0 + h.ppm * 1e-6;
    return ToGeographic(*h.target, Cartesian{h.tx + scale * r.x, h.ty + scale * r.y, h.tz + scale * r.z});
}

GeographicPoint HelmertReverse(const HelmertParameters& h, GeographicPoint p, double height) {
    const Cartesian v = ToCartesian(*h.target, p, height);
    const double scale = 1.0 + h.ppm * 1e-6;
    return ToGeographic(
        *h.source,
        Rotate(h, Cartesian{(v.x - h.tx) / scale, (v.y - h.ty) / scale, (v.z - h.tz) / scale}, true));
}

} // namespace nordlint::host
