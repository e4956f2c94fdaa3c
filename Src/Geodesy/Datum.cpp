#include "Geodesy/Datum.hpp"

#include "Geodesy/Degrees.hpp"

#include <cmath>
#include <limits>

namespace nordlint {

namespace {

struct Ellipsoid {
    double a;  // semi-major axis, metres
    double e2; // first eccentricity squared
};

constexpr Ellipsoid FromInverseFlattening(double a, double inverseFlattening) {
    return Ellipsoid{a, (2.0 - 1.0 / inverseFlattening) / inverseFlattening};
}

// Bessel 1841 (EPSG 7004) and GRS 1980 (EPSG 7019).
constexpr Ellipsoid kBessel = FromInverseFlattening(6377397.155, 299.1528128);
constexpr Ellipsoid kGrs80 = FromInverseFlattening(6378137.0, 298.257222101);

constexpr double kArcSecond = DegreesToRadians / 3600.0;

// EPSG transformation 4827, S-JTSK to ETRS89 (4): translations in metres, rotations in arc seconds
// (position vector convention), scale difference in parts per million.
struct Helmert {
    double tx, ty, tz;
    double rx, ry, rz;
    double ppm;
};
constexpr Helmert kSjtskToEtrs89{485.0, 169.5, 483.8, 7.786, 4.398, 4.103, 0.0};

struct Cartesian {
    double x, y, z;
};

Cartesian ToCartesian(const Ellipsoid& el, double latitude, double longitude) {
    const double phi = ToRadians(latitude), lambda = ToRadians(longitude);
    const double sinPhi = std::sin(phi), cosPhi = std::cos(phi);
    const double nu = el.a / std::sqrt(1.0 - el.e2 * sinPhi * sinPhi);
    return Cartesian{nu * cosPhi * std::cos(lambda), nu * cosPhi * std::sin(lambda),
                     nu * (1.0 - el.e2) * sinPhi};
}

// Bowring's formula for the start, then the usual fixed-point steps, each of which gains about
// e² (three digits): two leave nothing a double can show near the surface.
GeographicPoint ToGeographic(const Ellipsoid& el, const Cartesian& c) {
    const double p = std::hypot(c.x, c.y);
    const double b = el.a * std::sqrt(1.0 - el.e2);
    const double ep2 = el.e2 / (1.0 - el.e2);
    const double u = std::atan2(c.z * el.a, p * b);
    const double sinU = std::sin(u), cosU = std::cos(u);
    double phi = std::atan2(c.z + ep2 * b * sinU * sinU * sinU, p - el.e2 * el.a * cosU * cosU * cosU);
    for (int i = 0; i < 2; ++i) {
        const double sinPhi = std::sin(phi);
        const double nu = el.a / std::sqrt(1.0 - el.e2 * sinPhi * sinPhi);
        phi = std::atan2(c.z + el.e2 * nu * sinPhi, p);
    }
    return GeographicPoint{ToDegrees(phi), ToDegrees(std::atan2(c.y, c.x))};
}

// The small-angle rotation matrix R of the position vector convention: X′ = T + (1 + s)·R·X.
Cartesian Rotate(const Helmert& h, const Cartesian& v, bool transposed) {
    const double rx = h.rx * kArcSecond, ry = h.ry * kArcSecond, rz = h.rz * kArcSecond;
    const double sign = transposed ? -1.0 : 1.0;
    return Cartesian{v.x - sign * rz * v.y + sign * ry * v.z, sign * rz * v.x + v.y - sign * rx * v.z,
                     -sign * ry * v.x + sign * rx * v.y + v.z};
}

Cartesian Forward(const Helmert& h, const Cartesian& v) {
    const Cartesian r = Rotate(h, v, false);
    const double scale = 1.0 + h.ppm * 1e-6;
    return Cartesian{h.tx + scale * r.x, h.ty + scale * r.y, h.tz + scale * r.z};
}

// The reverse as EPSG (and PROJ) take it for the small-angle form: the transposed matrix.
Cartesian Reverse(const Helmert& h, const Cartesian& v) {
    const double scale = 1.0 + h.ppm * 1e-6;
    return Rotate(h, Cartesian{(v.x - h.tx) / scale, (v.y - h.ty) / scale, (v.z - h.tz) / scale}, true);
}

GeographicPoint NotAPoint() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return GeographicPoint{nan, nan};
}

} // namespace

GeographicPoint Etrs89ToSjtsk(double latitude, double longitude) {
    if (!std::isfinite(latitude) || !std::isfinite(longitude)) {
        return NotAPoint();
    }
    return ToGeographic(kBessel, Reverse(kSjtskToEtrs89, ToCartesian(kGrs80, latitude, longitude)));
}

GeographicPoint SjtskToEtrs89(double latitude, double longitude) {
    if (!std::isfinite(latitude) || !std::isfinite(longitude)) {
        return NotAPoint();
    }
    return ToGeographic(kGrs80, Forward(kSjtskToEtrs89, ToCartesian(kBessel, latitude, longitude)));
}

} // namespace nordlint
