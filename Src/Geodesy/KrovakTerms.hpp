#pragma once

// Building blocks of the Křovák projection, shared by ProjectKrovak and by the convergence, which
// projects two points of one meridian and so needs the longitude terms only once. The method and
// its step numbers follow EPSG Guidance Note 7-2 (coordinate operation method 9819, Krovak).

#include "Geodesy/Krovak.hpp"

#include <cmath>

namespace nordlint::krovak {

// Everything the per-point formulas need that depends only on the projection's constants, already
// folded into the shape the formulas below use.
struct Constants {
    double e;
    double alpha;
    double k;
    double lnK;         // ln k
    double halfAlpha;   // α/2
    double halfAlphaE;  // α·e/2
    double cosConeAxis; // cos αc
    double sinConeAxis; // sin αc
    double n;
    double halfN;    // n/2
    double rhoScale; // ρ0 · tan(S0/2 + 45°)^n
    double lambda0;  // radians
};

const Constants& GetConstants();

// The textbook steps use tan(x/2 + 45°) and then take a power of it. With
// ln tan(x/2 + 45°) = ½·ln((1 + sin x)/(1 − sin x)) every power becomes one exp of a sum of logs, and
// neither U nor S needs to be formed: their sines and cosines follow algebraically. That saves about
// half of the transcendental calls without changing the result beyond rounding, except near the
// poles, where 1 ∓ sin φ keeps few digits (see ProjectKrovak).

struct SphereLatitude {
    double sinU;
    double cosU;
};

// Step 1, from sin φ: w = tan(U/2 + 45°) = k·tan(φ/2 + 45°)^α / ((1 + e·sin φ)/(1 − e·sin φ))^(α·e/2);
// U = 2·atan(w) − 90°, hence sin U = (w² − 1)/(w² + 1) and cos U = 2w/(w² + 1).
inline SphereLatitude ToSphereLatitude(const Constants& c, double sinPhi) {
    const double eSinPhi = c.e * sinPhi;
    const double lnW = c.lnK + c.halfAlpha * std::log((1.0 + sinPhi) / (1.0 - sinPhi)) -
                       c.halfAlphaE * std::log((1.0 + eSinPhi) / (1.0 - eSinPhi));
    const double w = std::exp(lnW);
    const double wSquaredPlusOne = w * w + 1.0;
    return SphereLatitude{(w * w - 1.0) / wSquaredPlusOne, 2.0 * w / wSquaredPlusOne};
}

struct SphereLongitude {
    double sinDeltaV;
    double cosDeltaV;
};

// Step 2, ΔV = α·(λ0 − λ), λ in radians.
inline SphereLongitude ToSphereLongitude(const Constants& c, double lambda) {
    const double deltaV = c.alpha * (c.lambda0 - lambda);
    return SphereLongitude{std::sin(deltaV), std::cos(deltaV)};
}

// Steps 3 to 7: the cone's polar coordinates ρ, θ and from them the grid point.
inline GridPoint ToGrid(const Constants& c, const SphereLatitude& u, const SphereLongitude& v) {
    const double sinS = c.cosConeAxis * u.sinU + c.sinConeAxis * u.cosU * v.cosDeltaV;
    const double cosS = std::sqrt((1.0 - sinS) * (1.0 + sinS)); // S lies in [−90°, 90°]
    const double d = std::asin(u.cosU * v.sinDeltaV / cosS);
    const double theta = c.n * d;
    // ρ = ρ0·tan(S0/2 + 45°)^n / tan(S/2 + 45°)^n
    const double rho = c.rhoScale * std::exp(c.halfN * std::log((1.0 - sinS) / (1.0 + sinS)));
    return GridPoint{-rho * std::sin(theta), -rho * std::cos(theta)};
}

} // namespace nordlint::krovak
