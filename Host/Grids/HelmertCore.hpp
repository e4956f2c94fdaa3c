// The Helmert transformation's one point, inline and without branches, for the one-point functions
// (Helmert.cpp) and the block ones (HelmertBlock.cpp, whose loop the build vectorises): both give
// the same numbers.
#pragma once

#include "Geodesy/Degrees.hpp"
#include "Host/Grids/Helmert.hpp"

#include <cmath>

namespace nordlint::host::helmert {

constexpr double kArcSecond = DegreesToRadians / 3600.0;

// One direction of a transformation as plain numbers: X′ = post + k·R·(m·X + pre), which is the
// forward way (m 1, pre 0, k 1 + s, post T) or the reverse of the small-angle form (m 1/(1 + s),
// pre −T/(1 + s), k 1, post 0, R transposed).
struct Setup {
    double fromA, fromE2, toA, toE2, toB, toEp2;
    double m, preX, preY, preZ, k, postX, postY, postZ;
    double rx, ry, rz; // radians, position vector convention
};

inline Setup MakeSetup(const HelmertParameters& h, bool reverse) {
    const Ellipsoid& from = reverse ? *h.target : *h.source;
    const Ellipsoid& to = reverse ? *h.source : *h.target;
    const double scale = 1.0 + h.ppm * 1e-6;
    // The coordinate frame rotation is the position vector one with the angles' signs turned; the
    // reverse takes its transpose, which turns them back.
    const double sign = reverse ? 1.0 : -1.0;
    Setup s{};
    s.fromA = from.a;
    s.fromE2 = from.e2;
    s.toA = to.a;
    s.toE2 = to.e2;
    s.toB = to.a * std::sqrt(1.0 - to.e2);
    s.toEp2 = to.e2 / (1.0 - to.e2);
    s.m = reverse ? 1.0 / scale : 1.0;
    s.preX = reverse ? -h.tx / scale : 0.0;
    s.preY = reverse ? -h.ty / scale : 0.0;
    s.preZ = reverse ? -h.tz / scale : 0.0;
    s.k = reverse ? 1.0 : scale;
    s.postX = reverse ? 0.0 : h.tx;
    s.postY = reverse ? 0.0 : h.ty;
    s.postZ = reverse ? 0.0 : h.tz;
    s.rx = sign * h.rx * kArcSecond;
    s.ry = sign * h.ry * kArcSecond;
    s.rz = sign * h.rz * kArcSecond;
    return s;
}

// Latitude and longitude (degrees) at `height` on the source side to those on the target side.
// The cosines follow from the sines (|φ| ≤ 90°, the sign of cos λ from |λ| against 90°) and the
// later sines from their tangents' parts, so that the compiler joins no sine and cosine of one angle
// into a call that has no vector form; only the results need atan2.
inline void Transform(const Setup& s, double latitude, double longitude, double height, double& outLatitude,
                      double& outLongitude) {
    const double sinPhi = std::sin(ToRadians(latitude)), sinLambda = std::sin(ToRadians(longitude));
    const double cosPhi = std::sqrt((1.0 - sinPhi) * (1.0 + sinPhi));
    const double cosLambda =
        std::copysign(std::sqrt((1.0 - sinLambda) * (1.0 + sinLambda)), 90.0 - std::abs(longitude));
    const double nu = s.fromA / std::sqrt(1.0 - s.fromE2 * sinPhi * sinPhi);
    const double x = s.m * ((nu + height) * cosPhi * cosLambda) + s.preX;
    const double y = s.m * ((nu + height) * cosPhi * sinLambda) + s.preY;
    const double z = s.m * ((nu * (1.0 - s.fromE2) + height) * sinPhi) + s.preZ;
    const double X = s.postX + s.k * (x - s.rz * y + s.ry * z);
    const double Y = s.postY + s.k * (s.rz * x + y - s.rx * z);
    const double Z = s.postZ + s.k * (-s.ry * x + s.rx * y + z);
    // Bowring's start and two fixed-point steps, each of which gains about e² (three digits).
    const double p = std::sqrt(X * X + Y * Y);
    const double zu = Z * s.toA, pu = p * s.toB; // tan u = zu / pu
    const double ru = std::sqrt(zu * zu + pu * pu);
    const double sinU = zu / ru, cosU = pu / ru;
    double num = Z + s.toEp2 * s.toB * sinU * sinU * sinU;
    double across = p - s.toE2 * s.toA * cosU * cosU * cosU;
    double sinLat = num / std::sqrt(num * num + across * across);
    num = Z + s.toE2 * (s.toA / std::sqrt(1.0 - s.toE2 * sinLat * sinLat)) * sinLat;
    across = p;
    sinLat = num / std::sqrt(num * num + across * across);
    num = Z + s.toE2 * (s.toA / std::sqrt(1.0 - s.toE2 * sinLat * sinLat)) * sinLat;
    outLatitude = ToDegrees(std::atan2(num, p));
    outLongitude = ToDegrees(std::atan2(Y, X));
}

} // namespace nordlint::host::helmert
