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
    c.alpha = alpha;
    c.k = k;
    c.lnK = std::log(k);
    c.halfAlpha = alpha / 2.0;
    c.halfAlphaE = alpha * e / 2.0;
    c.cosConeAxis = std::cos(ToRadians(kConeAxisColatitude));
    c.sinConeAxis = std::sin(ToRadians(kConeAxisColatitude));
    c.n = n;
    c.halfN = n / 2.0;
    c.rhoScale = rho0 * std::pow(TanHalfPlusQuarter(kPseudoStandardParallel), n);
    c.lambda0 = ToRadians(kCentreLongitude);
    return c;
}

// Up to this latitude, either sign, step 1 goes the fast way. Nearer a pole 1 ∓ sin φ cancels:
// against a long-double reference the fast form is off by micrometres at 89.99° and by centimetres
// at 89.999999°, and within about 1e-6° of 90° sin φ rounds to 1 and it gives NaN. Up to 85° it is
// as close as the textbook form (tens of nanometres), which keeps that accuracy to the poles.
constexpr double kFastLatitudeLimit = 85.0;

// Step 1 as the textbook writes it, φ in radians.
SphereLatitude ToSphereLatitudeByTangent(const Constants& c, double phi) {
    const double eSinPhi = c.e * std::sin(phi);
    const double w = c.k * std::pow(std::tan(phi / 2.0 + ToRadians(45.0)), c.alpha) /
                     std::pow((1.0 + eSinPhi) / (1.0 - eSinPhi), c.halfAlphaE);
    const double u = 2.0 * (std::atan(w) - ToRadians(45.0));
    return SphereLatitude{std::sin(u), std::cos(u)};
}

} // namespace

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
    if (!(absLatitude <= 90.0)) {
        // No point of the ellipsoid; also catches NaN and infinities.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return GridPoint{nan, nan};
    }
    const krovak::SphereLatitude u = absLatitude <= krovak::kFastLatitudeLimit
                                         ? krovak::ToSphereLatitude(c, std::sin(ToRadians(latitude)))
                                         : krovak::ToSphereLatitudeByTangent(c, ToRadians(latitude));
    return krovak::ToGrid(c, u, krovak::ToSphereLongitude(c, ToRadians(longitude)));
}

} // namespace nordlint
