#include "Geodesy/Krovak.hpp"

#include "Geodesy/Degrees.hpp"
#include "Geodesy/KrovakTerms.hpp"

#include <cmath>
#include <limits>

namespace nordlint {

namespace krovak {

namespace {

// The Bessel 1841 ellipsoid (EPSG 7004) and the S-JTSK parameters of the projection (EPSG Guidance
// Note 7-2, the Křovák example). Angles in degrees; only these are written down, the rest is derived.
constexpr double kSemiMajorAxis = 6377397.155;
constexpr double kInverseFlattening = 299.1528128;
constexpr double kCentreLatitude = 49.5;                                       // φ0
constexpr double kCentreLongitude = 24.0 + 50.0 / 60.0;                        // λ0, 42°30′ east of Ferro
constexpr double kConeAxisColatitude = 30.0 + 17.0 / 60.0 + 17.30311 / 3600.0; // αc
constexpr double kPseudoStandardParallel = 78.5;                               // S0
constexpr double kPseudoParallelScale = 0.9999;                                // k0

constexpr double kFlattening = 1.0 / kInverseFlattening;
constexpr double kEccentricitySquared = 2.0 * kFlattening - kFlattening * kFlattening; // 0.006674372231802145

// tan(x/2 + 45°) for an angle x in degrees, the recurring term of the method.
double TanHalfPlusQuarter(double degrees) {
    return std::tan(ToRadians(degrees / 2.0 + 45.0));
}

Constants ComputeConstants() {
    const double e2 = kEccentricitySquared;
    const double e = std::sqrt(e2);
    const double sinPhi0 = std::sin(ToRadians(kCentreLatitude));
    const double cosPhi0 = std::cos(ToRadians(kCentreLatitude));

    const double alpha = std::sqrt(1.0 + e2 * std::pow(cosPhi0, 4) / (1.0 - e2));
    const double u0 = std::asin(sinPhi0 / alpha);
    const double k = std::tan(u0 / 2.0 + ToRadians(45.0)) *
                     std::pow((1.0 + e * sinPhi0) / (1.0 - e * sinPhi0), alpha * e / 2.0) /
                     std::pow(TanHalfPlusQuarter(kCentreLatitude), alpha);
    const double n = std::sin(ToRadians(kPseudoStandardParallel));
    const double n0 = kSemiMajorAxis * std::sqrt(1.0 - e2) / (1.0 - e2 * sinPhi0 * sinPhi0);
    const double rho0 = kPseudoParallelScale * n0 / std::tan(ToRadians(kPseudoStandardParallel));

    Constants c{};
    c.e = e;
    c.e2 = e2;
    c.alpha = alpha;
    c.k = k;
    c.kSquared = k * k;
    c.alphaMinusOne = alpha - 1.0;
    c.halfAlpha = alpha / 2.0;
    c.alphaE = alpha * e;
    c.cosConeAxis = std::cos(ToRadians(kConeAxisColatitude));
    c.sinConeAxis = std::sin(ToRadians(kConeAxisColatitude));
    c.n = n;
    c.nMinusOne = n - 1.0;
    c.halfN = n / 2.0;
    c.halfNMinusHalf = (n - 1.0) / 2.0;
    c.rhoScale = rho0 * std::pow(TanHalfPlusQuarter(kPseudoStandardParallel), n);
    c.lambda0 = ToRadians(kCentreLongitude);
    c.semiMajorAxis = kSemiMajorAxis;
    c.twoOverNMinusTwo = 2.0 / n - 2.0;
    c.oneOverNMinusOne = 1.0 / n - 1.0;
    c.twoOverAlphaMinusTwo = 2.0 / alpha - 2.0;
    return c;
}

// Step 1 as the textbook writes it, φ in radians.
SphereLatitude ToSphereLatitudeByTangent(const Constants& c, double phi) {
    const double eSinPhi = c.e * std::sin(phi);
    const double w = c.k * std::pow(std::tan(phi / 2.0 + ToRadians(45.0)), c.alpha) /
                     std::pow((1.0 + eSinPhi) / (1.0 - eSinPhi), c.alphaE / 2.0);
    const double u = 2.0 * (std::atan(w) - ToRadians(45.0));
    return SphereLatitude{std::sin(u), std::cos(u)};
}

} // namespace

GridPoint ToGridTheLongWay(const Constants& c, const SphereLatitude& u, const SphereLongitude& v) {
    const double sinS = SinS(c, u, v);
    const double cosS = std::sqrt((1.0 - sinS) * (1.0 + sinS));
    const double rho = c.rhoScale * std::exp(c.halfN * std::log((1.0 - sinS) / (1.0 + sinS)));
    const double sinD = u.cosU * v.sinDeltaV / cosS;
    if (std::abs(sinD) <= kSinDBySine) {
        const double cosD = std::sqrt((1.0 - sinD) * (1.0 + sinD));
        const SineCosine theta = TurnBySmall(sinD, cosD, c.nMinusOne * std::asin(sinD));
        return GridPoint{-rho * theta.sin, -rho * theta.cos};
    }
    // D from both its sine and its cosine, each times cos S: cos S·sin D = cos U·sin ΔV and
    // cos S·cos D = cos αc·cos U·cos ΔV − sin αc·sin U. The method's D = asin(sin D) lies within ±90°,
    // hence |cos D|; at the cone's apex (cos S = 0, ρ = 0) D is 0.
    const double d = std::atan2(u.cosU * v.sinDeltaV,
                                std::abs(c.cosConeAxis * u.cosU * v.cosDeltaV - c.sinConeAxis * u.sinU));
    const double theta = c.n * d;
    return GridPoint{-rho * std::sin(theta), -rho * std::cos(theta)};
}

// The way back where t's series does not apply: near the cone's apex or far from it.
SphereFromGrid FromGridByPower(const Constants& c, double east, double north) {
    const double rho = std::sqrt(east * east + north * north);
    const double theta = std::atan2(-east, -north);
    const double d = theta / c.n;
    const double t = std::pow(c.rhoScale / rho, 2.0 / c.n);
    const double sinS = 1.0 - 2.0 / (t + 1.0);
    const double cosS = std::sqrt((1.0 - sinS) * (1.0 + sinS));
    const double sinU = c.cosConeAxis * sinS - c.sinConeAxis * cosS * std::cos(d);
    const double cosU = std::sqrt((1.0 - sinU) * (1.0 + sinU));
    const double deltaV = std::asin(cosS * std::sin(d) / cosU);
    return SphereFromGrid{sinU, cosU, c.lambda0 - deltaV / c.alpha, true};
}

const Constants& GetConstants() {
    // Function-local so that callers from other translation units' static initialisers still see
    // it initialised; the initialisation is thread-safe and allocates nothing.
    static const Constants constants = ComputeConstants();
    return constants;
}

} // namespace krovak

GridPoint ProjectKrovak(double latitude, double longitude) {
    const krovak::Constants& c = krovak::GetConstants();
    const double absLatitude = std::abs(latitude);
    if (!(absLatitude <= 90.0) || !std::isfinite(longitude)) {
        // No point of the ellipsoid; also catches NaN and infinities.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return GridPoint{nan, nan};
    }
    const krovak::SphereLatitude u = absLatitude <= krovak::kFastLatitudeLimit
                                         ? krovak::ToSphereLatitude(c, std::sin(ToRadians(latitude)))
                                         : krovak::ToSphereLatitudeByTangent(c, ToRadians(latitude));
    // The longitude from the central meridian, taken within ±180° as PROJ takes it: without that
    // λ and λ ± 360° would be different points, since ΔV = α·(λ0 − λ) with α ≠ 1.
    double fromCentre = c.lambda0 - ToRadians(longitude);
    if (!(std::abs(fromCentre) <= Pi)) {
        fromCentre = std::remainder(fromCentre, 2.0 * Pi);
    }
    const double deltaV = c.alpha * fromCentre;
    return krovak::ToGrid(c, u, krovak::SphereLongitude{std::sin(deltaV), std::cos(deltaV)});
}

GeographicPoint UnprojectKrovak(double east, double north) {
    if (!std::isfinite(east) || !std::isfinite(north)) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return GeographicPoint{nan, nan};
    }
    const krovak::Constants& c = krovak::GetConstants();
    // Where t's series does not apply, the rest of it is not computed for nothing.
    const bool bySeries =
        std::abs(krovak::ConeFromGridPoint(c, east, north).seriesArgument) <= krovak::kExpOfSmallLimit;
    const krovak::SphereFromGrid s =
        bySeries ? krovak::FromGridBySeries(c, east, north) : FromGridByPower(c, east, north);
    if (!(s.cosU > 0.0)) {
        // A pole (of the sphere, hence of the ellipsoid), whose longitude is any: the central
        // meridian's, as PROJ gives it.
        return GeographicPoint{std::copysign(90.0, s.sinU), krovak::kCentreLongitude};
    }
    return GeographicPoint{ToDegrees(std::asin(krovak::SinLatitudeFromSphere(c, s.sinU, s.cosU))),
                           ToDegrees(s.lambda)};
}

} // namespace nordlint
