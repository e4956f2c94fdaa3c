#include "Geodesy/GridConvergence.hpp"
#include "Geodesy/Krovak.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

namespace nordlint {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

double FromDms(double degrees, double minutes, double seconds) {
    return degrees + minutes / 60.0 + seconds / 3600.0;
}

// Published reference values. convergence: NaN when the site must be refused; grid: the
// projected image where it is known, to the centimetre.
struct ReferenceCase {
    const char* name;
    double latitude;
    double longitude;
    std::optional<double> convergence;
    std::optional<GridPoint> grid;
};

const ReferenceCase kReferenceCases[] = {
    {"Dms", FromDms(50, 12, 32.442), FromDms(16, 50, 59.179), std::nullopt,
     GridPoint{-568991.00, -1050538.63}},
    {"Prague", 50.0755, 14.4378, 7.8206, GridPoint{-741907.19, -1044567.91}},
    {"Brno", 49.1951, 16.6068, 6.1695, std::nullopt},
    {"Ostrava", 49.8209, 18.2625, 4.9163, std::nullopt},
    {"Bratislava", 48.1486, 17.1077, 5.7877, std::nullopt},
    {"Kosice", 48.7164, 21.2611, 2.6676, std::nullopt},
    {"Cheb", 50.0796, 12.3739, 9.4067, std::nullopt},
    {"CornerSouthWest", 47.7, 12.0, 9.6644, std::nullopt},
    {"CornerNorthWest", 51.1, 12.0, 9.6973, std::nullopt},
    {"CornerSouthEast", 47.7, 22.6, 1.6665, std::nullopt},
    {"CornerNorthEast", 51.1, 22.6, 1.6582, std::nullopt},
    {"JustSouth", 47.69999, 15.0, kNaN, std::nullopt},
    {"JustNorth", 51.10001, 15.0, kNaN, std::nullopt},
    {"JustWest", 49.0, 11.99999, kNaN, std::nullopt},
    {"JustEast", 49.0, 22.60001, kNaN, std::nullopt},
    {"FarNorth", 52.0, 15.0, kNaN, std::nullopt},
    {"FarEast", 49.0, 23.0, kNaN, std::nullopt},
    {"NaNLatitude", kNaN, 15.0, kNaN, std::nullopt},
    {"NaNLongitude", 49.0, kNaN, kNaN, std::nullopt},
    {"PlusInfLatitude", kInf, 15.0, kNaN, std::nullopt},
    {"MinusInfLatitude", -kInf, 15.0, kNaN, std::nullopt},
    {"PlusInfLongitude", 49.0, kInf, kNaN, std::nullopt},
    {"MinusInfLongitude", 49.0, -kInf, kNaN, std::nullopt},
};

void PrintTo(const ReferenceCase& c, std::ostream* os) {
    *os << c.name;
}

class GeodesyReference : public testing::TestWithParam<ReferenceCase> {};

TEST_P(GeodesyReference, MatchesPublishedValue) {
    const ReferenceCase& c = GetParam();
    if (c.convergence) {
        const double convergence = GridConvergence(c.latitude, c.longitude);
        if (std::isnan(*c.convergence)) {
            EXPECT_TRUE(std::isnan(convergence)) << convergence;
        } else {
            // Already rounded to 4 decimals, so it must be that decimal up to representation.
            EXPECT_NEAR(convergence, *c.convergence, 1e-12);
        }
    }
    if (c.grid) {
        const GridPoint p = ProjectKrovak(c.latitude, c.longitude);
        EXPECT_NEAR(p.east, c.grid->east, 0.005);
        EXPECT_NEAR(p.north, c.grid->north, 0.005);
    }
}

INSTANTIATE_TEST_SUITE_P(Sites, GeodesyReference, testing::ValuesIn(kReferenceCases),
                         [](const testing::TestParamInfo<ReferenceCase>& info) { return info.param.name; });

// The projection's steps written out literally, to check the rearranged fast path against.
GridPoint TextbookKrovak(double latitude, double longitude) {
    const double deg = 0.017453292519943295;
    const double a = 6377397.155, e2 = 0.006674372231802145, e = std::sqrt(e2);
    const double phi0 = 49.5 * deg, lambda0 = 0.43342343091192514, alphaC = 0.5286277629901536;
    const double s0 = 78.5 * deg, k0 = 0.9999;

    const double alpha = std::sqrt(1 + e2 * std::pow(std::cos(phi0), 4) / (1 - e2));
    const double u0 = std::asin(std::sin(phi0) / alpha);
    const double k = std::tan(u0 / 2 + 45 * deg) *
                     std::pow((1 + e * std::sin(phi0)) / (1 - e * std::sin(phi0)), alpha * e / 2) /
                     std::pow(std::tan(phi0 / 2 + 45 * deg), alpha);
    const double n = std::sin(s0);
    const double n0 = a * std::sqrt(1 - e2) / (1 - e2 * std::pow(std::sin(phi0), 2));
    const double rho0 = k0 * n0 / std::tan(s0);

    const double phi = latitude * deg, lambda = longitude * deg;
    const double u =
        2 * (std::atan(k * std::pow(std::tan(phi / 2 + 45 * deg), alpha) /
                       std::pow((1 + e * std::sin(phi)) / (1 - e * std::sin(phi)), alpha * e / 2)) -
             45 * deg);
    const double deltaV = alpha * (lambda0 - lambda);
    const double s =
        std::asin(std::cos(alphaC) * std::sin(u) + std::sin(alphaC) * std::cos(u) * std::cos(deltaV));
    const double d = std::asin(std::cos(u) * std::sin(deltaV) / std::cos(s));
    const double theta = n * d;
    const double rho =
        rho0 * std::pow(std::tan(s0 / 2 + 45 * deg), n) / std::pow(std::tan(s / 2 + 45 * deg), n);
    return GridPoint{-rho * std::sin(theta), -rho * std::cos(theta)};
}

double TextbookConvergence(double latitude, double longitude) {
    const GridPoint here = TextbookKrovak(latitude, longitude);
    const GridPoint north = TextbookKrovak(latitude + 0.001, longitude);
    return std::atan2(north.east - here.east, north.north - here.north) / 0.017453292519943295;
}

// A dense grid over and around the area: the rearranged formulas must not drift from the literal
// ones anywhere, and the convergence must be the literal angle rounded half up.
TEST(GeodesyFastPath, AgreesWithLiteralFormulas) {
    double worstProjection = 0.0;
    for (double latitude = 46.5; latitude <= 52.3; latitude += 0.0731) {
        for (double longitude = 10.5; longitude <= 24.1; longitude += 0.0917) {
            const GridPoint fast = ProjectKrovak(latitude, longitude);
            const GridPoint literal = TextbookKrovak(latitude, longitude);
            worstProjection = std::max(
                {worstProjection, std::abs(fast.east - literal.east), std::abs(fast.north - literal.north)});

            const double convergence = GridConvergence(latitude, longitude);
            if (std::isnan(convergence)) {
                continue; // outside, covered by the reference table
            }
            const double literalAngle = TextbookConvergence(latitude, longitude);
            ASSERT_NEAR(convergence, std::floor(literalAngle * 10000 + 0.5) / 10000, 1e-12)
                << latitude << ", " << longitude << " literal " << literalAngle;
        }
    }
    EXPECT_LT(worstProjection, 1e-6);
}

// The derived constants are set up on first use; concurrent first callers must all see them.
TEST(GeodesyThreads, ConcurrentFirstCallsAgree) {
    const ReferenceCase& prague = kReferenceCases[1];
    std::vector<double> results(8, kNaN);
    std::vector<std::thread> threads;
    for (double& result : results) {
        threads.emplace_back(
            [&result, &prague] { result = GridConvergence(prague.latitude, prague.longitude); });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    for (double result : results) {
        EXPECT_NEAR(result, *prague.convergence, 1e-12);
    }
}

} // namespace
} // namespace nordlint
