// Building blocks of the Křovák projection, shared by the one-point functions, the convergence and
// the block functions that take many points at once. The method and its step numbers follow EPSG
// Guidance Note 7-2 (coordinate operation method 9819, Krovak). Everything here is inline and free
// of branches so that a loop over points can be vectorised.
#pragma once

#include "Geodesy/Krovak.hpp"

#include <cmath>

// The loops over blocks of points are vectorised only where every step is inlined into them.
#if defined(__GNUC__)
#define NORDLINT_GEODESY_INLINE inline __attribute__((always_inline))
#else
#define NORDLINT_GEODESY_INLINE inline
#endif

namespace nordlint::krovak {

// Up to this latitude, either sign, step 1 goes the fast way. Nearer a pole 1 ∓ sin φ cancels:
// against a long-double reference the fast form is off by micrometres at 89.99° and by centimetres
// at 89.999999°, and within about 1e-6° of 90° sin φ rounds to 1 and it gives NaN. Up to 85° it is
// as close as the textbook form (tens of nanometres), which keeps that accuracy to the poles.
inline constexpr double kFastLatitudeLimit = 85.0;

// Everything the per-point formulas need that depends only on the projection's constants, already
// folded into the shape the formulas below use.
struct Constants {
    double e;
    double e2;
    double alpha;
    double k;
    double kSquared;      // k²
    double alphaMinusOne; // α − 1
    double halfAlpha;     // α/2
    double alphaE;        // α·e
    double cosConeAxis;   // cos αc
    double sinConeAxis;   // sin αc
    double n;
    double nMinusOne;      // n − 1
    double halfN;          // n/2
    double halfNMinusHalf; // (n − 1)/2
    double rhoScale;       // ρ0 · tan(S0/2 + 45°)^n
    double lambda0;        // radians
    double semiMajorAxis;  // of the Bessel ellipsoid, metres
    // The way back.
    double twoOverNMinusTwo;     // 2/n − 2
    double oneOverNMinusOne;     // 1/n − 1
    double twoOverAlphaMinusTwo; // 2/α − 2
};

const Constants& GetConstants();

// atanh(x) for |x| ≤ e (≈ 0.082) by its series, x + x³/3 + x⁵/5 + …: x² ≤ 0.0067, and the terms
// after x¹⁷/17 lie below 1e-18 of x. Cheaper than a logarithm, and free of its call.
NORDLINT_GEODESY_INLINE double AtanhOfSmall(double x) {
    // In powers of y = x², paired so that the terms do not wait for each other (Estrin's scheme).
    const double y = x * x, y2 = y * y, y4 = y2 * y2;
    const double sum = (1.0 + y * (1.0 / 3.0)) + y2 * (1.0 / 5.0 + y * (1.0 / 7.0)) +
                       y4 * ((1.0 / 9.0 + y * (1.0 / 11.0)) + y2 * (1.0 / 13.0 + y * (1.0 / 15.0))) +
                       y4 * y4 * (1.0 / 17.0);
    return x * sum;
}

// exp(x) for |x| ≤ 0.1 by its Taylor series to x¹⁰/10!; the rest lies below 3e-19 of the result.
constexpr double kExpOfSmallLimit = 0.1;

NORDLINT_GEODESY_INLINE double ExpOfSmall(double x) {
    const double x2 = x * x, x4 = x2 * x2;
    return (1.0 + x) + x2 * (1.0 / 2.0 + x * (1.0 / 6.0)) +
           x4 * ((1.0 / 24.0 + x * (1.0 / 120.0)) + x2 * (1.0 / 720.0 + x * (1.0 / 5040.0))) +
           x4 * x4 * ((1.0 / 40320.0 + x * (1.0 / 362880.0)) + x2 * (1.0 / 3628800.0));
}

// The same for |x| ≤ 0.11 with one term more, to x¹¹/11!; the rest lies below 7e-21 of the result,
// and in double it lies within 4e-16 of exp(x) relative (two units of its last place) (tested against
// binary128). The block of the way back takes it beyond kExpOfSmallLimit, where points near the area's far
// corners fall (up to 0.104), and keeps ExpOfSmall's bits within it.
constexpr double kExpOfWiderLimit = 0.11;

NORDLINT_GEODESY_INLINE double ExpOfWider(double x) {
    const double x2 = x * x, x4 = x2 * x2;
    return (1.0 + x) + x2 * (1.0 / 2.0 + x * (1.0 / 6.0)) +
           x4 * ((1.0 / 24.0 + x * (1.0 / 120.0)) + x2 * (1.0 / 720.0 + x * (1.0 / 5040.0))) +
           x4 * x4 *
               ((1.0 / 40320.0 + x * (1.0 / 362880.0)) + x2 * (1.0 / 3628800.0 + x * (1.0 / 39916800.0)));
}

// sin(x + d) and cos(x + d) from sin x and cos x, for |d| ≤ 0.07, with sin d and cos d − 1 by their
// Taylor series to d¹¹ and d¹²; the rest lies below 1e-20.
struct SineCosine {
    double sin;
    double cos;
};

NORDLINT_GEODESY_INLINE SineCosine TurnBySmall(double sinX, double cosX, double d) {
    const double d2 = d * d, d4 = d2 * d2, d8 = d4 * d4;
    const double sinD = d * ((1.0 - d2 * (1.0 / 6.0)) + d4 * (1.0 / 120.0 - d2 * (1.0 / 5040.0)) +
                             d8 * (1.0 / 362880.0 - d2 * (1.0 / 39916800.0)));
    const double cosDMinusOne =
        d2 * ((-0.5 + d2 * (1.0 / 24.0)) + d4 * (-1.0 / 720.0 + d2 * (1.0 / 40320.0)) +
              d8 * (-1.0 / 3628800.0 + d2 * (1.0 / 479001600.0)));
    return SineCosine{sinX + (sinX * cosDMinusOne + cosX * sinD), cosX + (cosX * cosDMinusOne - sinX * sinD)};
}

// The textbook steps use tan(x/2 + 45°) and then take a power of it. With
// tan(x/2 + 45°)² = (1 + sin x)/(1 − sin x) such a power is a power of a quotient of sines, and
// neither U nor S needs to be formed: their sines and cosines follow algebraically. Each exponent
// is close to 1 or ½ (α = 1.0006, n/2 = 0.49), so q^p = q·exp((p − 1)·ln q) or √q·exp((p − ½)·ln q)
// with a small argument: one logarithm and a short series, no exp. The ellipsoid's factor
// ((1 + e·sin φ)/(1 − e·sin φ))^(α·e/2) = exp(α·e·atanh(e·sin φ)) joins the same series. Each
// rewriting changes the result only by rounding, except near the poles, where 1 ∓ sin φ keeps few
// digits (see ProjectKrovak).

struct SphereLatitude {
    double sinU;
    double cosU;
};

// w² = tan(U/2 + 45°)² = k²·tan(φ/2 + 45°)^(2α) / ((1 + e·sin φ)/(1 − e·sin φ))^(α·e), from sin φ; with
// q = tan(φ/2 + 45°)², that is k²·q·exp((α − 1)·ln q − 2·α·e·atanh(e·sin φ)). The argument of the
// series stays below 0.02 up to 85° of latitude.
NORDLINT_GEODESY_INLINE double ConformalTangentSquared(const Constants& c, double sinPhi) {
    const double q = (1.0 + sinPhi) / (1.0 - sinPhi);
    return c.kSquared * q *
           ExpOfSmall(c.alphaMinusOne * std::log(q) - 2.0 * c.alphaE * AtanhOfSmall(c.e * sinPhi));
}

// Step 1 from w²: U = 2·atan(w) − 90°, hence sin U = (w² − 1)/(w² + 1) and cos U = 2w/(w² + 1).
NORDLINT_GEODESY_INLINE SphereLatitude FromConformalTangentSquared(double w2) {
    const double r = 1.0 / (w2 + 1.0);
    return SphereLatitude{(w2 - 1.0) * r, 2.0 * std::sqrt(w2) * r};
}

NORDLINT_GEODESY_INLINE SphereLatitude ToSphereLatitude(const Constants& c, double sinPhi) {
    return FromConformalTangentSquared(ConformalTangentSquared(c, sinPhi));
}

struct SphereLongitude {
    double sinDeltaV;
    double cosDeltaV;
};

// Step 2, ΔV = α·(λ0 − λ), λ in radians.
NORDLINT_GEODESY_INLINE SphereLongitude ToSphereLongitude(const Constants& c, double lambda) {
    const double deltaV = c.alpha * (c.lambda0 - lambda);
    return SphereLongitude{std::sin(deltaV), std::cos(deltaV)};
}

// The same with cos ΔV = √(1 − sin²ΔV), which holds for |ΔV| ≤ 90°, that is up to 89.9° of longitude
// from λ0; a loop over many points then needs no sine and cosine of one angle, which is not
// vectorised. For |λ − λ0| up to kLongitudeBySine (radians) √ keeps all but the last bit or two.
constexpr double kLongitudeBySine = 1.4; // about 80°

NORDLINT_GEODESY_INLINE SphereLongitude ToSphereLongitudeBySine(const Constants& c, double lambda) {
    const double sinDeltaV = std::sin(c.alpha * (c.lambda0 - lambda));
    return SphereLongitude{sinDeltaV, std::sqrt((1.0 - sinDeltaV) * (1.0 + sinDeltaV))};
}

// Step 3: sin S.
NORDLINT_GEODESY_INLINE double SinS(const Constants& c, const SphereLatitude& u, const SphereLongitude& v) {
    return c.cosConeAxis * u.sinU + c.sinConeAxis * u.cosU * v.cosDeltaV;
}

// Step 6's series argument, (n − 1)/2·ln((1 − sin S)/(1 + sin S)), stays within kExpOfSmallLimit
// for S up to about 88°: over the area S lies near S0 = 78.5°.
struct ConeRadius {
    double rho;
    double seriesArgument; // beyond ±kExpOfSmallLimit `rho` is not to be used
};

// ρ = ρ0·tan(S0/2 + 45°)^n / tan(S/2 + 45°)^n = rhoScale·y^(n/2), y = (1 − sin S)/(1 + sin S).
NORDLINT_GEODESY_INLINE ConeRadius ConeRadiusBySeries(const Constants& c, double sinS) {
    const double y = (1.0 - sinS) / (1.0 + sinS);
    const double x = c.halfNMinusHalf * std::log(y);
    return ConeRadius{c.rhoScale * std::sqrt(y) * ExpOfSmall(x), x};
}

// Steps 4 to 7: the cone's polar coordinates ρ, θ and from them the grid point. θ = n·D differs from
// D by (1 − n)·D, at most 0.032 rad since |D| ≤ 90°, so sin θ and cos θ follow from sin D and cos D
// by a short series instead of two more calls. The longest chain of calls in a projection is
// sin φ → log → asin; ρ's log runs beside the asin. The result is not to be used when ρ's series did not
// apply (its argument beyond ±kExpOfSmallLimit); ToGrid then takes the long way, a block of points
// hands the point to ToGrid.
struct GridPointBySeries {
    double east;
    double north;
    double seriesArgument; // as ConeRadius's
    double sinD;           // beyond ±kSinDBySine (or NaN) the point is not to be used either
};

// Up to this |sin D| (D within about 64° of the cone's axis meridian) D = asin(sin D) and cos D =
// √(1 − sin²D) keep their digits; nearer ±90° the ratio that gives sin D may round above 1, and
// asin's slope turns each of its rounding errors into up to decimetres. Over the area |D| stays
// below 10°.
constexpr double kSinDBySine = 0.9;

NORDLINT_GEODESY_INLINE GridPointBySeries ToGridBySeries(const Constants& c, const SphereLatitude& u,
                                                         const SphereLongitude& v) {
    const double sinS = SinS(c, u, v);
    const double cosS = std::sqrt((1.0 - sinS) * (1.0 + sinS)); // S lies in [−90°, 90°]
    const double sinD = u.cosU * v.sinDeltaV / cosS;
    const double cosD = std::sqrt((1.0 - sinD) * (1.0 + sinD));
    const SineCosine theta = TurnBySmall(sinD, cosD, c.nMinusOne * std::asin(sinD));
    const ConeRadius rho = ConeRadiusBySeries(c, sinS);
    return GridPointBySeries{-rho.rho * theta.sin, -rho.rho * theta.cos, rho.seriesArgument, sinD};
}

// The steps for any point, where the series above do not hold (Krovak.cpp).
GridPoint ToGridTheLongWay(const Constants& c, const SphereLatitude& u, const SphereLongitude& v);

NORDLINT_GEODESY_INLINE GridPoint ToGrid(const Constants& c, const SphereLatitude& u,
                                         const SphereLongitude& v) {
    const GridPointBySeries fast = ToGridBySeries(c, u, v);
    if (std::abs(fast.seriesArgument) <= kExpOfSmallLimit && std::abs(fast.sinD) <= kSinDBySine) {
        return GridPoint{fast.east, fast.north};
    }
    return ToGridTheLongWay(c, u, v);
}

// The way back (EPSG Guidance Note 7-2, the reverse of method 9819), in the same rewritten form.
// From the cone's polar coordinates: tan(S/2 + 45°)^n = rhoScale/ρ gives t = tan(S/2 + 45°)² =
// z^(2/n) with z = rhoScale/ρ, that is z²·exp((2/n − 2)·ln z), and sin S = (t − 1)/(t + 1).
// D = θ/n differs from θ by (1/n − 1)·θ, at most 0.065 rad, and sin θ, cos θ are −east/ρ, −north/ρ.
struct SphereFromGrid {
    double sinU;
    double cosU;
    double lambda; // radians
    bool bySeries; // false: t's series did not apply, and nothing here is to be used
};

// ρ of the grid point and the argument of t's series, (2/n − 2)·ln z: beyond ±kExpOfSmallLimit the
// series does not apply, which the one-point way knows before it computes the rest.
struct ConeFromGrid {
    double rho;
    double z;
    double seriesArgument;
};

NORDLINT_GEODESY_INLINE ConeFromGrid ConeFromGridPoint(const Constants& c, double east, double north) {
    const double rho = std::sqrt(east * east + north * north);
    const double z = c.rhoScale / rho;
    return ConeFromGrid{rho, z, c.twoOverNMinusTwo * std::log(z)};
}

// `wider`: t's series reaches kExpOfWiderLimit (ExpOfWider beyond kExpOfSmallLimit), as the block
// takes it; the one-point way keeps to kExpOfSmallLimit.
NORDLINT_GEODESY_INLINE SphereFromGrid FromGridBySeries(const Constants& c, double east, double north,
                                                        bool wider = false) {
    const ConeFromGrid cone = ConeFromGridPoint(c, east, north);
    const double rho = cone.rho, z = cone.z, x = cone.seriesArgument;
    const double theta = std::atan2(-east, -north);
    const SineCosine d = TurnBySmall(-east / rho, -north / rho, c.oneOverNMinusOne * theta);
    // Within kExpOfSmallLimit ExpOfSmall's bits, as the one-point way has them; chosen by a factor
    // of 1 or 0 rather than a branch, which would keep the block's loop from being vectorised.
    const double small = std::abs(x) <= kExpOfSmallLimit ? 1.0 : 0.0;
    const double t = z * z * (wider ? small * ExpOfSmall(x) + (1.0 - small) * ExpOfWider(x) : ExpOfSmall(x));
    const double sinS = 1.0 - 2.0 / (t + 1.0);
    const double cosS = std::sqrt((1.0 - sinS) * (1.0 + sinS));
    const double sinU = c.cosConeAxis * sinS - c.sinConeAxis * cosS * d.cos;
    const double cosU = std::sqrt((1.0 - sinU) * (1.0 + sinU));
    const double deltaV = std::asin(cosS * d.sin / cosU);
    return SphereFromGrid{sinU, cosU, c.lambda0 - deltaV / c.alpha,
                          std::abs(x) <= (wider ? kExpOfWiderLimit : kExpOfSmallLimit)};
}

// The same the long way, for any finite point: pow and the sine and cosine of D.
SphereFromGrid FromGridByPower(const Constants& c, double east, double north);

// Iterations of the latitude below: each cuts the error of sin φ by about e²·cos²φ (< 0.0067), and
// the first guess is off by less than e²; seven leave less than 1e-18.
constexpr int kLatitudeIterations = 7;

// sin φ from U: tan(φ/2 + 45°) = (tan(U/2 + 45°)/k)^(1/α)·((1 + e·sin φ)/(1 − e·sin φ))^(e/2), solved by
// fixed-point iteration. With v = tan(U/2 + 45°)/k and g = v^(2/α) = v²·exp((2/α − 2)·ln v), whose
// argument is below 0.01 up to 85° of latitude, tan(φ/2 + 45°)² = g·exp(2e·atanh(e·sin φ)) and
// sin φ = (q − 1)/(q + 1) for that square q; no call inside the loop.
// (g, the part that does not change from one step to the next, is shared with the Newton form below.)
NORDLINT_GEODESY_INLINE double LatitudeEquationG(const Constants& c, double sinU, double cosU) {
    const double v = (1.0 + sinU) / (cosU * c.k);
    return v * v * ExpOfSmall(c.twoOverAlphaMinusTwo * std::log(v));
}

NORDLINT_GEODESY_INLINE double SinLatitudeFromSphere(const Constants& c, double sinU, double cosU) {
    const double g = LatitudeEquationG(c, sinU, cosU);
    double sinPhi = 1.0 - 2.0 / (g + 1.0);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC unroll 8
#endif
    for (int i = 0; i < kLatitudeIterations; ++i) {
        const double q = g * ExpOfSmall(2.0 * c.e * AtanhOfSmall(c.e * sinPhi));
        sinPhi = 1.0 - 2.0 / (q + 1.0);
    }
    return sinPhi;
}

// The same by Newton's method on s = F(s), F the step of the loop above: F′(s) = 4e²·q/((q + 1)²·(1 − e²s²)),
// and each step squares the error (the first guess's, below e², falls below 1e-6, 1e-14, 1e-29),
// so three steps take the place of seven. For the blocks of points; within the last bits or two of
// the loop's result.
constexpr int kLatitudeNewtonSteps = 3;

NORDLINT_GEODESY_INLINE double SinLatitudeFromSphereByNewton(const Constants& c, double sinU, double cosU) {
    const double g = LatitudeEquationG(c, sinU, cosU);
    double sinPhi = 1.0 - 2.0 / (g + 1.0);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC unroll 4
#endif
    for (int i = 0; i < kLatitudeNewtonSteps; ++i) {
        const double q = g * ExpOfSmall(2.0 * c.e * AtanhOfSmall(c.e * sinPhi));
        const double r = 1.0 / (q + 1.0);
        const double slope = 4.0 * c.e2 * q * r * r / (1.0 - c.e2 * sinPhi * sinPhi);
        sinPhi -= (sinPhi - (1.0 - 2.0 * r)) / (1.0 - slope);
    }
    return sinPhi;
}

} // namespace nordlint::krovak
