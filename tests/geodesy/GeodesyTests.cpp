#include "Geodesy/Degrees.hpp"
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

// Reference values. convergence: NaN when the site must be refused; grid: the projected image
// where it is known, to the centimetre. "Dms" is the worked example of the Křovák method in EPSG
// Guidance Note 7-2 (southing X 1 050 538.63 m, westing Y 568 991.00 m); the other grid values and
// the convergences are PROJ 9.1's (proj_trans, and proj_factors' meridian convergence with its sign
// turned), rounded.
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
            // Rounded to 4 decimals as n / 10000, which is the double nearest to the decimal: the
            // very bits of the literal.
            EXPECT_EQ(convergence, *c.convergence);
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

// The projection's steps written out literally from the method's defining constants (Bessel 1841:
// a, 1/f; S-JTSK: φ0, λ0, αc, S0, k0), to check the rearranged fast path against.
GridPoint TextbookKrovak(double latitude, double longitude) {
    const double a = 6377397.155, f = 1 / 299.1528128, e2 = 2 * f - f * f, e = std::sqrt(e2);
    const double phi0 = ToRadians(49.5), lambda0 = ToRadians(24 + 50.0 / 60),
                 alphaC = ToRadians(30 + 17.0 / 60 + 17.30311 / 3600);
    const double s0 = ToRadians(78.5), k0 = 0.9999;
    const double quarter = ToRadians(45);

    const double alpha = std::sqrt(1 + e2 * std::pow(std::cos(phi0), 4) / (1 - e2));
    const double u0 = std::asin(std::sin(phi0) / alpha);
    const double k = std::tan(u0 / 2 + quarter) *
                     std::pow((1 + e * std::sin(phi0)) / (1 - e * std::sin(phi0)), alpha * e / 2) /
                     std::pow(std::tan(phi0 / 2 + quarter), alpha);
    const double n = std::sin(s0);
    const double n0 = a * std::sqrt(1 - e2) / (1 - e2 * std::pow(std::sin(phi0), 2));
    const double rho0 = k0 * n0 / std::tan(s0);

    const double phi = ToRadians(latitude), lambda = ToRadians(longitude);
    const double u =
        2 * (std::atan(k * std::pow(std::tan(phi / 2 + quarter), alpha) /
                       std::pow((1 + e * std::sin(phi)) / (1 - e * std::sin(phi)), alpha * e / 2)) -
             quarter);
    const double deltaV = alpha * (lambda0 - lambda);
    const double s =
        std::asin(std::cos(alphaC) * std::sin(u) + std::sin(alphaC) * std::cos(u) * std::cos(deltaV));
    const double d = std::asin(std::cos(u) * std::sin(deltaV) / std::cos(s));
    const double theta = n * d;
    const double rho =
        rho0 * std::pow(std::tan(s0 / 2 + quarter), n) / std::pow(std::tan(s / 2 + quarter), n);
    return GridPoint{-rho * std::sin(theta), -rho * std::cos(theta)};
}

double TextbookConvergence(double latitude, double longitude) {
    const GridPoint here = TextbookKrovak(latitude, longitude);
    const GridPoint north = TextbookKrovak(latitude + 0.001, longitude);
    return ToDegrees(std::atan2(north.east - here.east, north.north - here.north));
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

// The poles and beyond. Every latitude within ±90 is projected as the literal formula projects it
// (the rearranged one loses digits to 1 ∓ sin φ there and, within about 1e-6° of 90°, all of
// them); each pole has one image whatever the longitude, which PROJ 9.1 puts at the same place.
// Beyond ±90 there is no point to project, and the mirrored values of sin φ must not pass for one.
struct EdgeCase {
    const char* name;
    double latitude;
    double longitude;
    bool projected;                 // false: both coordinates NaN
    std::optional<GridPoint> image; // when known independently, to the centimetre
};

const GridPoint kNorthPoleImage{0.0, -3420287.04};
const GridPoint kSouthPoleImage{0.0, -44306739.17};

const EdgeCase kEdgeCases[] = {
    {"NorthPole", 90.0, 14.0, true, kNorthPoleImage},
    {"NorthPoleAtTheCentralMeridian", 90.0, 24.0 + 50.0 / 60.0, true, kNorthPoleImage},
    {"NorthPoleDateLineEast", 90.0, 180.0, true, kNorthPoleImage},
    {"NorthPoleDateLineWest", 90.0, -180.0, true, kNorthPoleImage},
    {"WithinAMillionthOfTheNorthPole", 89.9999995, -75.0, true, std::nullopt},
    {"AMillionthFromTheNorthPole", 89.999999, 14.0, true, std::nullopt},
    {"NearTheNorthPole", 89.99, 150.0, true, std::nullopt},
    {"LastFastLatitude", 85.0, 14.0, true, std::nullopt},
    {"FirstLiteralLatitude", std::nextafter(85.0, 90.0), 14.0, true, std::nullopt},
    {"SouthPole", -90.0, 14.0, true, kSouthPoleImage},
    {"SouthPoleOtherSide", -90.0, -166.0, true, kSouthPoleImage},
    {"WithinAMillionthOfTheSouthPole", -89.9999995, 30.0, true, std::nullopt},
    {"NearTheSouthPole", -89.99, -100.0, true, std::nullopt},
    {"JustBeyondTheNorthPole", std::nextafter(90.0, 91.0), 14.0, false, std::nullopt},
    {"BeyondTheNorthPole", 90.0000001, 14.0, false, std::nullopt},
    {"MirrorOf80North", 100.0, 15.0, false, std::nullopt},
    {"HalfTurn", 180.0, 15.0, false, std::nullopt},
    {"ThreeQuarterTurn", 270.0, 15.0, false, std::nullopt},
    {"JustBeyondTheSouthPole", std::nextafter(-90.0, -91.0), 14.0, false, std::nullopt},
    {"MirrorOf45South", -135.0, 15.0, false, std::nullopt},
    {"Huge", 1e300, 15.0, false, std::nullopt},
    {"NaNLatitude", kNaN, 15.0, false, std::nullopt},
    {"InfiniteLatitude", kInf, 15.0, false, std::nullopt},
    {"NaNLongitude", 49.0, kNaN, false, std::nullopt},
    {"InfiniteLongitude", 49.0, -kInf, false, std::nullopt},
};

void PrintTo(const EdgeCase& c, std::ostream* os) {
    *os << c.name;
}

class KrovakEdges : public testing::TestWithParam<EdgeCase> {};

TEST_P(KrovakEdges, ProjectsAsTheLiteralFormulaOrNotAtAll) {
    const EdgeCase& c = GetParam();
    const GridPoint p = ProjectKrovak(c.latitude, c.longitude);
    if (!c.projected) {
        EXPECT_TRUE(std::isnan(p.east) && std::isnan(p.north)) << p.east << ", " << p.north;
        return;
    }
    const GridPoint literal = TextbookKrovak(c.latitude, c.longitude);
    ASSERT_TRUE(std::isfinite(literal.east) && std::isfinite(literal.north));
    EXPECT_NEAR(p.east, literal.east, 1e-6);
    EXPECT_NEAR(p.north, literal.north, 1e-6);
    if (c.image) {
        EXPECT_NEAR(p.east, c.image->east, 0.005);
        EXPECT_NEAR(p.north, c.image->north, 0.005);
    }
}

INSTANTIATE_TEST_SUITE_P(PolesAndBeyond, KrovakEdges, testing::ValuesIn(kEdgeCases),
                         [](const testing::TestParamInfo<EdgeCase>& info) { return info.param.name; });

// The derived constants are set up on first use; concurrent first callers must all see them.
TEST(GeodesyThreads, ConcurrentFirstCallsAgree) {
    const ReferenceCase prague = kReferenceCases[1];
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
