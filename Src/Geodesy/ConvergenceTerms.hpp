// The convergence's angle without projecting the second point from scratch. Both points lie on one
// meridian, a small step h apart, so every quantity of the second point is the first's plus a
// difference of order h, and each difference follows from the first point's values by an exact
// identity whose only transcendental part is a function of a small argument (about 1e-5 for the
// 0.001° step), summed by a short series. No difference is formed by subtracting two nearly
// equal large values, so the direction of the step's image keeps nearly all its digits: the angle
// is the one of projecting both points and subtracting them, without that subtraction's loss.
//
// libm calls: sin φ, log, sin ΔV, asin, atan2. Meant for the area only (see ToSphereLongitudeBySine).
#pragma once

#include "Geodesy/KrovakTerms.hpp"

#include <cmath>

namespace nordlint::krovak {

// atanh, expm1, asin and the sine and cosine less one, for |x| below about 1e-3: the series are cut
// where the next term lies below 1e-19 of the result.
NORDLINT_GEODESY_INLINE double AtanhOfTiny(double x) {
    const double x2 = x * x;
    return x * (1.0 + x2 * (1.0 / 3.0 + x2 * (1.0 / 5.0)));
}
NORDLINT_GEODESY_INLINE double Expm1OfTiny(double x) {
    return x * (1.0 + x * (0.5 + x * (1.0 / 6.0 + x * (1.0 / 24.0 + x * (1.0 / 120.0)))));
}
NORDLINT_GEODESY_INLINE double AsinOfTiny(double x) {
    const double x2 = x * x;
    return x * (1.0 + x2 * (1.0 / 6.0 + x2 * (3.0 / 40.0)));
}
NORDLINT_GEODESY_INLINE double SinOfTiny(double x) {
    const double x2 = x * x;
    return x * (1.0 - x2 * (1.0 / 6.0 - x2 * (1.0 / 120.0)));
}
NORDLINT_GEODESY_INLINE double CosMinusOneOfTiny(double x) {
    const double x2 = x * x;
    return -x2 * (0.5 - x2 * (1.0 / 24.0 - x2 * (1.0 / 720.0)));
}

// The step, as the sine of h and cos h − 1 (= −2·sin²(h/2), without cancellation).
struct NorthStep {
    double sinH;
    double cosHMinusOne;
};

NORDLINT_GEODESY_INLINE NorthStep MakeNorthStep(double stepRadians) {
    const double half = std::sin(stepRadians / 2.0);
    return NorthStep{std::sin(stepRadians), -2.0 * half * half};
}

// The direction, in radians clockwise from grid north, of the image of the step from φ to φ + h
// along the meridian λ (both radians): atan2(E′ − E, N′ − N).
NORDLINT_GEODESY_INLINE double StepDirection(const Constants& c, const NorthStep& step, double phi,
                                             double lambda) {
    // sin φ′ = sin φ·cos h + cos φ·sin h.
    const double s = std::sin(phi);
    const double cosPhi = std::sqrt((1.0 - s) * (1.0 + s));
    const double ds = s * step.cosHMinusOne + cosPhi * step.sinH;
    const double s2 = s + ds;

    // Step 1. ln w = ln k + α·atanh(sin φ) − α·e·atanh(e·sin φ); atanh a − atanh b = atanh((a − b)/(1 − ab)).
    const double w = std::sqrt(ConformalTangentSquared(c, s));
    const double dLnW =
        c.alpha * AtanhOfTiny(ds / (1.0 - s * s2)) - c.alphaE * AtanhOfTiny(c.e * ds / (1.0 - c.e2 * s * s2));
    const double dw = w * Expm1OfTiny(dLnW);
    const double w2 = w + dw;
    const double den = w * w + 1.0, den2 = w2 * w2 + 1.0;
    const double sinU = (w * w - 1.0) / den, cosU = 2.0 * w / den;
    // sin U = 1 − 2/(w² + 1), cos U = 2w/(w² + 1): their differences over the common denominator.
    const double dSinU = 2.0 * dw * (w2 + w) / (den * den2);
    const double dCosU = 2.0 * dw * (1.0 - w * w2) / (den * den2);

    // Steps 2 and 3.
    const SphereLongitude v = ToSphereLongitudeBySine(c, lambda); // the area lies within 13° of λ0
    const double sinS = c.cosConeAxis * sinU + c.sinConeAxis * cosU * v.cosDeltaV;
    const double dSinS = c.cosConeAxis * dSinU + c.sinConeAxis * dCosU * v.cosDeltaV;
    const double sinS2 = sinS + dSinS;
    const double cosS = std::sqrt((1.0 - sinS) * (1.0 + sinS));
    const double cosS2 = std::sqrt((1.0 - sinS2) * (1.0 + sinS2));
    const double dCosS = -dSinS * (sinS + sinS2) / (cosS + cosS2);

    // Step 4: sin D = a. sin(D′ − D) = a′·cos D − a·cos D′ = (a′ − a)·(cos D + a·(a′ + a)/(cos D + cos D′)).
    const double a = cosU * v.sinDeltaV / cosS;
    const double da = v.sinDeltaV * (dCosU * cosS - cosU * dCosS) / (cosS * cosS2);
    const double a2 = a + da;
    const double cosD = std::sqrt((1.0 - a) * (1.0 + a));
    const double cosD2 = std::sqrt((1.0 - a2) * (1.0 + a2));
    const double dD = AsinOfTiny(da * (cosD + a * (a2 + a) / (cosD + cosD2)));

    // Steps 5 and 6: θ = n·D; ρ′/ρ = exp(−n·(atanh sin S′ − atanh sin S)).
    const double theta = c.n * std::asin(a);
    const double dTheta = c.n * dD;
    const double dRhoRatio = Expm1OfTiny(-c.n * AtanhOfTiny(dSinS / (1.0 - sinS * sinS2)));

    // Step 7. With (E, N) = −ρ·(sin θ, cos θ): (E′ − E, N′ − N) = −ρ·(A·r̂ + B·t̂), r̂ = (sin θ, cos θ) at
    // θ clockwise from grid north and t̂ at θ + 90°, where A = (ρ′/ρ)·cos Δθ − 1 and B = (ρ′/ρ)·sin Δθ.
    // ρ drops out of the direction.
    const double a0 = dRhoRatio + (1.0 + dRhoRatio) * CosMinusOneOfTiny(dTheta);
    const double b0 = (1.0 + dRhoRatio) * SinOfTiny(dTheta);
    return theta + std::atan2(-b0, -a0);
}

} // namespace nordlint::krovak
