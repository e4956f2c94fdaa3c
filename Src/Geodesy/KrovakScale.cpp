#include "Geodesy/KrovakScale.hpp"

#include "Geodesy/Degrees.hpp"
#include "Geodesy/KrovakTerms.hpp"

#include <cmath>
#include <limits>

namespace nordlint {

// The projection is three conformal steps (EPSG Guidance Note 7-2, method 9819): the ellipsoid to
// the Gaussian sphere of radius R, a turn of that sphere (no change of scale), and a Lambert cone
// on it. Along a parallel the first scales by R·α·cos U/(N·cos φ), since ΔV = α·Δλ; the cone by
// n·ρ/(R·cos S), since its angle θ = n·D. R drops out:
//   k = n·ρ·α·cos U / (N·cos φ·cos S),  N = a/√(1 − e²·sin²φ).
double KrovakScaleFactor(double latitude, double longitude) {
    if (!(std::abs(latitude) < 90.0) || !std::isfinite(longitude)) {
        return std::numeric_limits<double>::quiet_NaN(); // the poles' scale is that of a single point
    }
    const krovak::Constants& c = krovak::GetConstants();
    const double phi = ToRadians(latitude);
    const double sinPhi = std::sin(phi), cosPhi = std::cos(phi);
    // U the rewritten way where it is as close as the textbook's (see ProjectKrovak); nearer the poles
    // as the textbook writes it, where cos U/cos φ stays exact while 1 − sin φ loses its digits.
    krovak::SphereLatitude sphere{};
    if (std::abs(latitude) <= krovak::kFastLatitudeLimit) {
        sphere = krovak::ToSphereLatitude(c, sinPhi);
    } else {
        const double eSinPhi = c.e * sinPhi;
        const double w = c.k * std::pow(std::tan(phi / 2.0 + ToRadians(45.0)), c.alpha) /
                         std::pow((1.0 + eSinPhi) / (1.0 - eSinPhi), c.alphaE / 2.0);
        const double u = 2.0 * (std::atan(w) - ToRadians(45.0));
        sphere = krovak::SphereLatitude{std::sin(u), std::cos(u)};
    }
    const krovak::SphereLongitude v = krovak::ToSphereLongitude(c, ToRadians(longitude));
    const double sinS = krovak::SinS(c, sphere, v);
    const double cosS = std::sqrt((1.0 - sinS) * (1.0 + sinS));
    const krovak::ConeRadius bySeries = krovak::ConeRadiusBySeries(c, sinS);
    const double rho = std::abs(bySeries.seriesArgument) <= krovak::kExpOfSmallLimit
                           ? bySeries.rho
                           : c.rhoScale * std::exp(c.halfN * std::log((1.0 - sinS) / (1.0 + sinS)));
    const double primeVertical = c.semiMajorAxis / std::sqrt(1.0 - c.e2 * sinPhi * sinPhi); // N
    return c.n * rho * c.alpha * sphere.cosU / (primeVertical * cosPhi * cosS);
}

double BesselMeanRadius(double latitude) {
    const krovak::Constants& c = krovak::GetConstants();
    const double sinPhi = std::sin(ToRadians(latitude));
    const double w2 = 1.0 - c.e2 * sinPhi * sinPhi;
    // M = a(1 − e²)/W³ and N = a/W, W = √(1 − e²·sin²φ): √(M·N) = a·√(1 − e²)/W².
    return c.semiMajorAxis * std::sqrt(1.0 - c.e2) / w2;
}

} // namespace nordlint
