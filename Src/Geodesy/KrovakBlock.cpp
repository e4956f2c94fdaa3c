#include "Geodesy/KrovakBlock.hpp"

#include "Geodesy/VectorMath.hpp"

#include "Geodesy/ConvergenceTerms.hpp"
#include "Geodesy/Degrees.hpp"
#include "Geodesy/GridConvergence.hpp"
#include "Geodesy/Krovak.hpp"
#include "Geodesy/KrovakScale.hpp"
#include "Geodesy/KrovakTerms.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace nordlint {

namespace {

// Points go through the vector loops in chunks of this many, with a flag each for the one-point way.
constexpr std::size_t kChunk = 256;

// One point each. The loops below call only these: a variable declared in the body of an OpenMP
// SIMD loop becomes an array with a slot per lane, and a structure there keeps the loop from being
// vectorised; inlined from a function its parts are plain values again.
NORDLINT_GEODESY_INLINE void ProjectPoint(const krovak::Constants& c, double lat, double lon, double& east,
                                          double& north, std::int64_t& scalar) {
    const krovak::SphereLatitude u = krovak::ToSphereLatitude(c, std::sin(ToRadians(lat)));
    const krovak::SphereLongitude v = krovak::ToSphereLongitudeBySine(c, ToRadians(lon));
    const krovak::GridPointBySeries g = krovak::ToGridBySeries(c, u, v);
    east = g.east;
    north = g.north;
    // NaN fails every comparison, so it lands on the one-point way as well. The tests are joined
    // by '&', with no branch between them, as the loop's lanes need.
    const bool latitudeFits = std::abs(lat) <= krovak::kFastLatitudeLimit;
    const bool longitudeFits = std::abs(ToRadians(lon) - c.lambda0) <= krovak::kLongitudeBySine;
    const bool seriesFits = std::abs(g.seriesArgument) <= krovak::kExpOfSmallLimit;
    const bool sineFits = std::abs(g.sinD) <= krovak::kSinDBySine;
    scalar = !(latitudeFits & longitudeFits & seriesFits & sineFits);
}

NORDLINT_GEODESY_INLINE void UnprojectPoint(const krovak::Constants& c, double east, double north,
                                            double& latitude, double& longitude, std::int64_t& scalar) {
    const krovak::SphereFromGrid s = krovak::FromGridBySeries(c, east, north, true);
    latitude = ToDegrees(std::asin(krovak::SinLatitudeFromSphereByNewton(c, s.sinU, s.cosU)));
    longitude = ToDegrees(s.lambda);
    scalar = !(s.bySeries & (std::abs(latitude) <= krovak::kFastLatitudeLimit));
}

// KrovakScaleFactor's formula (see there) with cos φ = √(1 − sin²φ) and cos ΔV alone, no sine and
// cosine of one angle, which is not vectorised; the same within the last bits.
NORDLINT_GEODESY_INLINE void ScalePoint(const krovak::Constants& c, double lat, double lon, double& scale,
                                        std::int64_t& scalar) {
    const double sinPhi = std::sin(ToRadians(lat));
    const double cosPhi = std::sqrt((1.0 - sinPhi) * (1.0 + sinPhi));
    const krovak::SphereLatitude u = krovak::ToSphereLatitude(c, sinPhi);
    const double cosDeltaV = std::cos(c.alpha * (c.lambda0 - ToRadians(lon)));
    const double sinS = c.cosConeAxis * u.sinU + c.sinConeAxis * u.cosU * cosDeltaV;
    const double cosS = std::sqrt((1.0 - sinS) * (1.0 + sinS));
    const krovak::ConeRadius rho = krovak::ConeRadiusBySeries(c, sinS);
    const double primeVertical = c.semiMajorAxis / std::sqrt(1.0 - c.e2 * sinPhi * sinPhi);
    scale = c.n * rho.rho * c.alpha * u.cosU / (primeVertical * cosPhi * cosS);
    const bool latitudeFits = std::abs(lat) <= krovak::kFastLatitudeLimit;
    const bool longitudeFits = std::abs(ToRadians(lon) - c.lambda0) <= krovak::kLongitudeBySine;
    const bool seriesFits = std::abs(rho.seriesArgument) <= krovak::kExpOfSmallLimit;
    scalar = !(latitudeFits & longitudeFits & seriesFits);
}

NORDLINT_GEODESY_INLINE void ConvergencePoint(const krovak::Constants& c, const krovak::NorthStep& step,
                                              double lat, double lon, double& convergence,
                                              std::int64_t& outside) {
    convergence = ToDegrees(krovak::StepDirection(c, step, ToRadians(lat), ToRadians(lon)));
    // Outside the area (and for NaN) GridConvergence gives NaN; inside it the series hold.
    outside = !((lat >= kConvergenceMinLatitude) & (lat <= kConvergenceMaxLatitude) &
                (lon >= kConvergenceMinLongitude) & (lon <= kConvergenceMaxLongitude));
}

NORDLINT_BLOCK_TARGETS
void ProjectChunk(const krovak::Constants& constants, const double* __restrict latitude,
                  const double* __restrict longitude, double* __restrict east, double* __restrict north,
                  std::int64_t* __restrict scalar, std::size_t count) {
    const krovak::Constants c = constants; // a copy no store can alias
    NORDLINT_SIMD_LOOP
    for (std::size_t i = 0; i < count; ++i) {
        ProjectPoint(c, latitude[i], longitude[i], east[i], north[i], scalar[i]);
    }
}

NORDLINT_BLOCK_TARGETS
void UnprojectChunk(const krovak::Constants& constants, const double* __restrict east,
                    const double* __restrict north, double* __restrict latitude, double* __restrict longitude,
                    std::int64_t* __restrict scalar, std::size_t count) {
    const krovak::Constants c = constants;
    NORDLINT_SIMD_LOOP
    for (std::size_t i = 0; i < count; ++i) {
        UnprojectPoint(c, east[i], north[i], latitude[i], longitude[i], scalar[i]);
    }
}

NORDLINT_BLOCK_TARGETS
void ConvergenceChunk(const krovak::Constants& constants, const krovak::NorthStep& northStep,
                      const double* __restrict latitude, const double* __restrict longitude,
                      double* __restrict convergence, std::int64_t* __restrict outside, std::size_t count) {
    const krovak::Constants c = constants;
    const krovak::NorthStep step = northStep;
    NORDLINT_SIMD_LOOP
    for (std::size_t i = 0; i < count; ++i) {
        ConvergencePoint(c, step, latitude[i], longitude[i], convergence[i], outside[i]);
    }
}

// RoundConvergence, or NaN outside the area: a loop of its own, since a select in the loop above
// keeps it from being vectorised for AVX2 and the baseline. Its floor is one instruction from AVX2 on.
NORDLINT_BLOCK_TARGETS
void RoundConvergenceChunk(double* __restrict convergence, const std::int64_t* __restrict outside,
                           std::size_t count) {
    NORDLINT_SIMD_LOOP
    for (std::size_t i = 0; i < count; ++i) {
        convergence[i] =
            outside[i] != 0 ? std::numeric_limits<double>::quiet_NaN() : RoundConvergence(convergence[i]);
    }
}

NORDLINT_BLOCK_TARGETS
void ScaleChunk(const krovak::Constants& constants, const double* __restrict latitude,
                const double* __restrict longitude, double* __restrict scale, std::int64_t* __restrict scalar,
                std::size_t count) {
    const krovak::Constants c = constants;
    NORDLINT_SIMD_LOOP
    for (std::size_t i = 0; i < count; ++i) {
        ScalePoint(c, latitude[i], longitude[i], scale[i], scalar[i]);
    }
}

} // namespace

void ProjectKrovakBlock(const double* latitude, const double* longitude, double* east, double* north,
                        std::size_t count) {
    const krovak::Constants& c = krovak::GetConstants();
    std::int64_t scalar[kChunk]; // flags as wide as the values, which keeps the loops vectorisable
    for (std::size_t start = 0; start < count; start += kChunk) {
        const std::size_t n = std::min(kChunk, count - start);
        ProjectChunk(c, latitude + start, longitude + start, east + start, north + start, scalar, n);
        for (std::size_t i = 0; i < n; ++i) {
            if (scalar[i]) {
                const GridPoint g = ProjectKrovak(latitude[start + i], longitude[start + i]);
                east[start + i] = g.east;
                north[start + i] = g.north;
            }
        }
    }
}

void UnprojectKrovakBlock(const double* east, const double* north, double* latitude, double* longitude,
                          std::size_t count) {
    const krovak::Constants& c = krovak::GetConstants();
    std::int64_t scalar[kChunk]; // flags as wide as the values, which keeps the loops vectorisable
    for (std::size_t start = 0; start < count; start += kChunk) {
        const std::size_t n = std::min(kChunk, count - start);
        UnprojectChunk(c, east + start, north + start, latitude + start, longitude + start, scalar, n);
        for (std::size_t i = 0; i < n; ++i) {
            if (scalar[i]) {
                const GeographicPoint p = UnprojectKrovak(east[start + i], north[start + i]);
                latitude[start + i] = p.latitude;
                longitude[start + i] = p.longitude;
            }
        }
    }
}

void GridConvergenceBlock(const double* latitude, const double* longitude, double* convergence,
                          std::size_t count) {
    const krovak::Constants& c = krovak::GetConstants();
    const krovak::NorthStep step = krovak::MakeNorthStep(ToRadians(kConvergenceStep));
    std::int64_t outside[kChunk]; // flags as wide as the values, which keeps the loops vectorisable
    for (std::size_t start = 0; start < count; start += kChunk) {
        const std::size_t n = std::min(kChunk, count - start);
        ConvergenceChunk(c, step, latitude + start, longitude + start, convergence + start, outside, n);
        RoundConvergenceChunk(convergence + start, outside, n);
    }
}

void KrovakScaleFactorBlock(const double* latitude, const double* longitude, double* scale,
                            std::size_t count) {
    const krovak::Constants& c = krovak::GetConstants();
    std::int64_t scalar[kChunk]; // flags as wide as the values, which keeps the loops vectorisable
    for (std::size_t start = 0; start < count; start += kChunk) {
        const std::size_t n = std::min(kChunk, count - start);
        ScaleChunk(c, latitude + start, longitude + start, scale + start, scalar, n);
        for (std::size_t i = 0; i < n; ++i) {
            if (scalar[i]) {
                scale[start + i] = KrovakScaleFactor(latitude[start + i], longitude[start + i]);
            }
        }
    }
}

bool BlockMathIsVectorised() {
#if defined(NORDLINT_VECTOR_MATH)
    return true;
#else
    return false;
#endif
}

} // namespace nordlint
