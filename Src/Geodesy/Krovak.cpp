#include "Geodesy/Krovak.hpp"

#include "Geodesy/KrovakTerms.hpp"

#include <cmath>

namespace nordlint {

namespace krovak {

namespace {

// Bessel 1841 ellipsoid and the S-JTSK parameters of the projection.
constexpr double kSemiMajorAxis = 6377397.155;
constexpr double kEccentricitySquared = 0.006674372231802145;
constexpr double kCentreLatitude = 49.5 * kDegree;
constexpr double kCentreLongitude = (24.0 + 50.0 / 60.0) * kDegree;
constexpr double kConeAxisColatitude = (30.0 + 17.0 / 60.0 + 17.30311 / 3600.0) * kDegree;
constexpr double kPseudoStandardParallel = 78.5 * kDegree;
constexpr double kPseudoParallelScale = 0.9999;

Constants ComputeConstants() {
    const double e2 = kEccentricitySquared;
    const double e = std::sqrt(e2);
    const double sinPhi0 = std::sin(kCentreLatitude);
    const double cosPhi0 = std::cos(kCentreLatitude);

    const double alpha = std::sqrt(1.0 + e2 * std::pow(cosPhi0, 4) / (1.0 - e2));
    const double u0 = std::asin(sinPhi0 / alpha);
    const double k = std::tan(u0 / 2.0 + 45.0 * kDegree) *
                     std::pow((1.0 + e * sinPhi0) / (1.0 - e * sinPhi0), alpha * e / 2.0) /
                     std::pow(std::tan(69.75 * kDegree), alpha);
    const double n = std::sin(kPseudoStandardParallel);
    const double n0 = kSemiMajorAxis * std::sqrt(1.0 - e2) / (1.0 - e2 * sinPhi0 * sinPhi0);
    const double rho0 = kPseudoParallelScale * n0 / std::tan(kPseudoStandardParallel);

    Constants c{};
    c.e = e;
    c.alpha = alpha;
    c.lnK = std::log(k);
    c.halfAlpha = alpha / 2.0;
    c.halfAlphaE = alpha * e / 2.0;
    c.cosConeAxis = std::cos(kConeAxisColatitude);
    c.sinConeAxis = std::sin(kConeAxisColatitude);
    c.n = n;
    c.halfN = n / 2.0;
    c.rhoScale = rho0 * std::pow(std::tan(84.25 * kDegree), n);
    c.lambda0 = kCentreLongitude;
    return c;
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
    return krovak::ToGrid(c, krovak::ToSphereLatitude(c, std::sin(latitude * krovak::kDegree)),
                          krovak::ToSphereLongitude(c, longitude * krovak::kDegree));
}

} // namespace nordlint
