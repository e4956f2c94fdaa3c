#include "Geodesy/Degrees.hpp"
#include "Geodesy/GridConvergence.hpp"
#include "Geodesy/Krovak.hpp"
#include "Geodesy/KrovakBlock.hpp"
#include "Geodesy/KrovakScale.hpp"
#include "Geodesy/KrovakTerms.hpp"

#include <gtest/gtest.h>

#if defined(NORDLINT_TEST_QUAD)
#include <quadmath.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

namespace nordlint {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The images of the poles, PROJ 9.1's (proj_trans), to the centimetre.
const GridPoint kNorthPoleImage{0.0, -3420287.04};
const GridPoint kSouthPoleImage{0.0, -44306739.17};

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
// a, 1/f; S-JTSK: φ0, λ0, αc, S0, k0), to check the rearranged fast path against. In long double
// (80 bits on x86) the same steps show how much of a difference is the double evaluation's own.
// The maths the literal steps call, for each of the types they run in: std's, and where the test
// is built with libquadmath (gcc, x86-64) its 113-bit binary128 too.
using std::asin, std::atan, std::atan2, std::cos, std::floor, std::pow, std::sin, std::sqrt, std::tan;
#if defined(NORDLINT_TEST_QUAD)
using Quad = __float128;
[[maybe_unused]] Quad asin(Quad x) {
    return asinq(x);
}
[[maybe_unused]] Quad atan(Quad x) {
    return atanq(x);
}
[[maybe_unused]] Quad atan2(Quad y, Quad x) {
    return atan2q(y, x);
}
[[maybe_unused]] Quad cos(Quad x) {
    return cosq(x);
}
[[maybe_unused]] Quad floor(Quad x) {
    return floorq(x);
}
[[maybe_unused]] Quad pow(Quad x, Quad y) {
    return powq(x, y);
}
[[maybe_unused]] Quad sin(Quad x) {
    return sinq(x);
}
[[maybe_unused]] Quad sqrt(Quad x) {
    return sqrtq(x);
}
[[maybe_unused]] Quad tan(Quad x) {
    return tanq(x);
}
#endif

// The most precise of them here.
#if defined(NORDLINT_TEST_QUAD)
using Precise = Quad;
#else
using Precise = long double;
#endif

template <typename Real> Real PiIn() {
    return static_cast<Real>(3.14159265358979323846264338327950288L);
}
#if defined(NORDLINT_TEST_QUAD)
template <> Quad PiIn<Quad>() {
    return 4 * atanq(1); // M_PIq, whose suffix strict C++ does not take
}
#endif

template <typename Real> struct TextbookGrid {
    Real east;
    Real north;
};

template <typename Real> TextbookGrid<Real> TextbookKrovakIn(Real latitude, Real longitude) {
    const Real pi = PiIn<Real>();
    const auto rad = [pi](Real degrees) { return degrees * pi / 180; };
    const Real a = static_cast<Real>(6377397.155L), f = 1 / static_cast<Real>(299.1528128L),
               e2 = 2 * f - f * f, e = sqrt(e2);
    const Real phi0 = rad(static_cast<Real>(49.5L)), lambda0 = rad(24 + static_cast<Real>(50.0L) / 60),
               alphaC = rad(30 + static_cast<Real>(17.0L) / 60 + static_cast<Real>(17.30311L) / 3600);
    const Real s0 = rad(static_cast<Real>(78.5L)), k0 = static_cast<Real>(0.9999L);
    const Real quarter = rad(45);

    const Real alpha = sqrt(1 + e2 * pow(cos(phi0), 4) / (1 - e2));
    const Real u0 = asin(sin(phi0) / alpha);
    const Real k = tan(u0 / 2 + quarter) * pow((1 + e * sin(phi0)) / (1 - e * sin(phi0)), alpha * e / 2) /
                   pow(tan(phi0 / 2 + quarter), alpha);
    const Real n = sin(s0);
    const Real n0 = a * sqrt(1 - e2) / (1 - e2 * pow(sin(phi0), 2));
    const Real rho0 = k0 * n0 / tan(s0);

    const Real phi = rad(latitude), lambda = rad(longitude);
    const Real u = 2 * (atan(k * pow(tan(phi / 2 + quarter), alpha) /
                             pow((1 + e * sin(phi)) / (1 - e * sin(phi)), alpha * e / 2)) -
                        quarter);
    const Real deltaV = alpha * (lambda0 - lambda);
    const Real s = asin(cos(alphaC) * sin(u) + sin(alphaC) * cos(u) * cos(deltaV));
    // The ratio may round beyond ±1 where it touches 1, in any precision.
    const Real ratio = cos(u) * sin(deltaV) / cos(s);
    const Real d = asin(ratio > 1 ? Real(1) : ratio < -1 ? Real(-1) : ratio);
    const Real theta = n * d;
    const Real rho = rho0 * pow(tan(s0 / 2 + quarter), n) / pow(tan(s / 2 + quarter), n);
    return TextbookGrid<Real>{-rho * sin(theta), -rho * cos(theta)};
}

GridPoint TextbookKrovak(double latitude, double longitude) {
    const TextbookGrid<double> g = TextbookKrovakIn(latitude, longitude);
    return GridPoint{g.east, g.north};
}

// The literal convergence, unrounded, in degrees.
template <typename Real>
Real TextbookConvergenceIn(Real latitude, Real longitude, Real step = static_cast<Real>(0.001L)) {
    const TextbookGrid<Real> here = TextbookKrovakIn(latitude, longitude);
    const TextbookGrid<Real> north = TextbookKrovakIn(latitude + step, longitude);
    const Real pi = PiIn<Real>();
    return atan2(north.east - here.east, north.north - here.north) * 180 / pi;
}

double TextbookConvergence(double latitude, double longitude) {
    return TextbookConvergenceIn(latitude, longitude);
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

// The convergence over 1 501 × 1 501 sites spanning the whole area, its edges included, against the
// literal algorithm: within 1e-8° of it in double everywhere, and rounded the same as the literal
// algorithm evaluated exactly. Where double and long double evaluations of the literal steps round
// differently (the double one loses up to 2e-9° to its own rounding), the long double one decides.
TEST(GeodesyConvergenceSeries, MatchesTheLiteralAlgorithmOverTheWholeArea) {
    constexpr int kSide = 1501;
    double worst = 0.0;
    int decidedInLongDouble = 0, nearBoundary = 0, doubleRoundsOtherwise = 0;
    for (int i = 0; i < kSide; ++i) {
        for (int j = 0; j < kSide; ++j) {
            const double latitude =
                std::min(kConvergenceMinLatitude +
                             (kConvergenceMaxLatitude - kConvergenceMinLatitude) * i / (kSide - 1),
                         kConvergenceMaxLatitude);
            const double longitude =
                std::min(kConvergenceMinLongitude +
                             (kConvergenceMaxLongitude - kConvergenceMinLongitude) * j / (kSide - 1),
                         kConvergenceMaxLongitude);
            const double literal = TextbookConvergence(latitude, longitude);
            const double angle = GridConvergenceAngle(latitude, longitude, kConvergenceStep);
            worst = std::max(worst, std::abs(angle - literal));
            const double rounded = GridConvergence(latitude, longitude);
            ASSERT_EQ(rounded, RoundConvergence(angle)) << latitude << ", " << longitude;
            if (rounded != RoundConvergence(literal)) {
                ++decidedInLongDouble;
                const long double exact = TextbookConvergenceIn<long double>(latitude, longitude);
                const double exactRounded = static_cast<double>(std::floor(exact * 10000 + 0.5L)) / 10000.0;
                ASSERT_EQ(rounded, exactRounded) << latitude << ", " << longitude << " literal " << literal;
            }
            // Within 1e-9° of a rounding boundary: as the steps in binary128 round (or long double).
            const double fromBoundary = std::abs(angle * 10000 - (std::floor(angle * 10000) + 0.5)) / 10000;
            if (fromBoundary < 1e-9) {
                ++nearBoundary;
                const Precise precise = TextbookConvergenceIn<Precise>(latitude, longitude);
                const double preciseRounded =
                    static_cast<double>(floor(precise * 10000 + static_cast<Precise>(0.5))) / 10000.0;
                ASSERT_EQ(rounded, preciseRounded) << latitude << ", " << longitude;
                doubleRoundsOtherwise += RoundConvergence(literal) != preciseRounded ? 1 : 0;
            }
        }
    }
    EXPECT_LT(worst, 1e-8);
    // Only sites within the double evaluation's noise of a rounding boundary.
    EXPECT_LT(decidedInLongDouble, 20);
    // What GridConvergence.hpp says of such sites: ours rounds as the precise steps, the steps in
    // double do not always.
    EXPECT_GT(nearBoundary, 10);
    EXPECT_GT(doubleRoundsOtherwise, 0);
#if defined(__GLIBC__) && defined(__x86_64__) && defined(NORDLINT_TEST_QUAD)
    EXPECT_EQ(nearBoundary, 50);
    EXPECT_EQ(doubleRoundsOtherwise, 7);
#endif
    RecordProperty("sites_near_a_boundary", nearBoundary);
    RecordProperty("double_rounds_otherwise", doubleRoundsOtherwise);
}

// Against the literal steps in long double the series lose almost nothing (1.1e-12° measured over
// the whole area); a coarser grid keeps the test quick. Where long double has no more digits than
// double there is nothing to compare beyond the test above.
TEST(GeodesyConvergenceSeries, AgreesWithTheLiteralAlgorithmInLongDouble) {
    if (std::numeric_limits<long double>::digits <= std::numeric_limits<double>::digits) {
        GTEST_SKIP() << "long double is no wider than double here";
    }
    constexpr int kSide = 101;
    double worst = 0.0;
    for (int i = 0; i < kSide; ++i) {
        for (int j = 0; j < kSide; ++j) {
            const double latitude = kConvergenceMinLatitude +
                                    (kConvergenceMaxLatitude - kConvergenceMinLatitude) * i / (kSide - 1);
            const double longitude = kConvergenceMinLongitude +
                                     (kConvergenceMaxLongitude - kConvergenceMinLongitude) * j / (kSide - 1);
            const long double exact = TextbookConvergenceIn<long double>(latitude, longitude);
            worst =
                std::max(worst, static_cast<double>(std::abs(
                                    GridConvergenceAngle(latitude, longitude, kConvergenceStep) - exact)));
        }
    }
    EXPECT_LT(worst, 1e-11);
}

// The 0.001° step's chord against the true convergence (the step's limit, here a step of 1e-7°):
// about 1e-5°, as the header says, and never enough to move the 4th decimal by more than one.
TEST(GeodesyConvergenceSeries, StepLiesAboutATenThousandthOfADegreeFromTheTrueConvergence) {
    double worst = 0.0;
    for (double latitude = kConvergenceMinLatitude; latitude <= kConvergenceMaxLatitude; latitude += 0.17) {
        for (double longitude = kConvergenceMinLongitude; longitude <= kConvergenceMaxLongitude;
             longitude += 0.53) {
            const double chord = GridConvergenceAngle(latitude, longitude, kConvergenceStep);
            const double tangent = GridConvergenceAngle(latitude, longitude, 1e-7);
            const double finer = GridConvergenceAngle(latitude, longitude, 1e-8);
            ASSERT_NEAR(tangent, finer, 1e-9) << latitude << ", " << longitude; // the limit is reached
            worst = std::max(worst, std::abs(chord - tangent));
        }
    }
    EXPECT_GT(worst, 5e-6);
    EXPECT_LT(worst, 1.2e-5);
}

// The way back. Round trips over the area and around it, and the worked example of EPSG Guidance
// Note 7-2 backwards (its grid values are given to the centimetre, about 1e-7°).
TEST(GeodesyInverse, RoundTripsOverTheAreaAndAround) {
    double worstDegrees = 0.0, worstMetres = 0.0;
    for (double latitude = 46.5; latitude <= 52.3; latitude += 0.0731) {
        for (double longitude = 10.5; longitude <= 24.1; longitude += 0.0917) {
            const GridPoint g = ProjectKrovak(latitude, longitude);
            const GeographicPoint back = UnprojectKrovak(g.east, g.north);
            worstDegrees = std::max(
                {worstDegrees, std::abs(back.latitude - latitude), std::abs(back.longitude - longitude)});
            const GridPoint again = ProjectKrovak(back.latitude, back.longitude);
            worstMetres =
                std::max({worstMetres, std::abs(again.east - g.east), std::abs(again.north - g.north)});
        }
    }
    EXPECT_LT(worstDegrees, 1e-11);
    EXPECT_LT(worstMetres, 1e-6);
}

struct InverseCase {
    const char* name;
    double east;
    double north;
    bool finite;
    std::optional<GeographicPoint> expected; // to 2e-7°
    bool projectsBack;                       // ProjectKrovak gives the point again
};

// Beyond the area the projection is not one to one: the image of the north pole (θ = 0, S = 90° − αc)
// is also that of 29.4° N on the central meridian, the nearer point, which the way back gives. At
// the cone's apex the forward steps divide by cos S = 0.
const InverseCase kInverseCases[] = {
    {"GuidanceNoteExample", -568991.00, -1050538.63, true,
     GeographicPoint{FromDms(50, 12, 32.442), FromDms(16, 50, 59.179)}, true},
    {"NorthPoleImage", kNorthPoleImage.east, kNorthPoleImage.north, true, std::nullopt, true},
    {"FarWest", -2.5e6, -1.3e6, true, std::nullopt, true},
    {"FarSouth", -5.0e5, -4.0e6, true, std::nullopt, true},
    {"ConeApex", 0.0, 0.0, true, std::nullopt, false},
    {"NaNEast", kNaN, -1.0e6, false, std::nullopt, false},
    {"InfiniteNorth", -7.0e5, -kInf, false, std::nullopt, false},
};

void PrintTo(const InverseCase& c, std::ostream* os) {
    *os << c.name;
}

class GeodesyInverseCases : public testing::TestWithParam<InverseCase> {};

TEST_P(GeodesyInverseCases, GivesThePointOrNaN) {
    const InverseCase& c = GetParam();
    const GeographicPoint p = UnprojectKrovak(c.east, c.north);
    if (!c.finite) {
        EXPECT_TRUE(std::isnan(p.latitude) && std::isnan(p.longitude)) << p.latitude << ", " << p.longitude;
        return;
    }
    ASSERT_TRUE(std::isfinite(p.latitude) && std::isfinite(p.longitude)) << p.latitude << ", " << p.longitude;
    EXPECT_LE(std::abs(p.latitude), 90.0);
    if (c.expected) {
        EXPECT_NEAR(p.latitude, c.expected->latitude, 2e-7);
        EXPECT_NEAR(p.longitude, c.expected->longitude, 2e-7);
    }
    if (!c.projectsBack) {
        return;
    }
    const GridPoint g = ProjectKrovak(p.latitude, p.longitude);
    EXPECT_NEAR(g.east, c.east, 1e-3 + 1e-12 * std::abs(c.east));
    EXPECT_NEAR(g.north, c.north, 1e-3 + 1e-12 * std::abs(c.north));
}

INSTANTIATE_TEST_SUITE_P(Points, GeodesyInverseCases, testing::ValuesIn(kInverseCases),
                         [](const testing::TestParamInfo<InverseCase>& info) { return info.param.name; });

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

namespace nordlint {
namespace {

// The block functions against the one-point ones, over the area with a wide margin (the vector
// path) and at points that must take the one-point way (poles, far longitudes, the cone's apex,
// values that are not finite), in one block so that both paths meet in every chunk.
TEST(GeodesyBlocks, AgreeWithTheOnePointFunctions) {
    std::vector<double> latitude, longitude;
    for (double lat = 44.0; lat <= 55.0; lat += 0.0373) {
        for (double lon = 8.0; lon <= 27.0; lon += 0.0911) {
            latitude.push_back(lat);
            longitude.push_back(lon);
        }
    }
    const double odd[][2] = {{90.0, 14.0},   {-90.0, 14.0}, {89.0, 14.0},
                             {-86.0, 100.0}, {50.0, 120.0}, {50.0, -70.0},
                             {kNaN, 14.0},   {50.0, kInf},  {59.7575985631, 24.8333333333}};
    for (std::size_t i = 0; i < sizeof odd / sizeof odd[0]; ++i) {
        const std::size_t at = (i * 977) % latitude.size();
        latitude.insert(latitude.begin() + static_cast<std::ptrdiff_t>(at), odd[i][0]);
        longitude.insert(longitude.begin() + static_cast<std::ptrdiff_t>(at), odd[i][1]);
    }
    const std::size_t n = latitude.size();
    std::vector<double> east(n), north(n), convergence(n), backLatitude(n), backLongitude(n), scale(n);
    ProjectKrovakBlock(latitude.data(), longitude.data(), east.data(), north.data(), n);
    KrovakScaleFactorBlock(latitude.data(), longitude.data(), scale.data(), n);
    GridConvergenceBlock(latitude.data(), longitude.data(), convergence.data(), n);
    UnprojectKrovakBlock(east.data(), north.data(), backLatitude.data(), backLongitude.data(), n);
    const auto same = [](double a, double b, double tolerance) {
        return (std::isnan(a) && std::isnan(b)) || std::abs(a - b) <= tolerance;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const GridPoint g = ProjectKrovak(latitude[i], longitude[i]);
        ASSERT_TRUE(same(east[i], g.east, 1e-6) && same(north[i], g.north, 1e-6))
            << latitude[i] << ", " << longitude[i] << ": " << east[i] << " " << north[i] << " against "
            << g.east << " " << g.north;
        // Rounded: within the area the two may differ only where the unrounded values straddle a
        // boundary, which over this grid they do not.
        ASSERT_TRUE(same(convergence[i], GridConvergence(latitude[i], longitude[i]), 0.0))
            << latitude[i] << ", " << longitude[i];
        const double k = KrovakScaleFactor(latitude[i], longitude[i]);
        ASSERT_TRUE(same(scale[i], k, 2e-15 * k)) << latitude[i] << ", " << longitude[i];
        const GeographicPoint p = UnprojectKrovak(east[i], north[i]);
        ASSERT_TRUE(same(backLatitude[i], p.latitude, 1e-9) && same(backLongitude[i], p.longitude, 1e-9))
            << east[i] << ", " << north[i];
    }
}

} // namespace
} // namespace nordlint

namespace nordlint {
namespace {

// The projection's edges over the globe. Where the steps' ratio for sin D touches 1 (D = ±90°, a
// curve far from the area), it may round above 1 in double; the projection still gives the point
// that the steps give in higher precision, and the block gives the one-point answer there too.
// The reference is the literal steps in binary128 where the test has it (gcc's libquadmath), in
// long double otherwise, with the longitude taken within ±180° of the central meridian.
// Whether Precise is binary128. Only that keeps the micrometre where D reaches ±90°, asin's slope
// there being unbounded.
#if defined(NORDLINT_TEST_QUAD)
constexpr bool kHaveBinary128 = true;
#else
constexpr bool kHaveBinary128 = false;
#endif

GridPoint PreciseKrovak(double latitude, double longitude) {
    const double centre = 24.0 + 50.0 / 60.0;
    Precise lon = static_cast<Precise>(longitude);
    if (lon - static_cast<Precise>(centre) > 180) {
        lon -= 360;
    } else if (lon - static_cast<Precise>(centre) < -180) {
        lon += 360;
    }
    const TextbookGrid<Precise> g = TextbookKrovakIn(static_cast<Precise>(latitude), lon);
    return GridPoint{static_cast<double>(g.east), static_cast<double>(g.north)};
}

// Points where the ratio rounds above 1 in double (found by a scan along this parallel), and a
// global grid, both ways through the block and one by one.
std::vector<std::pair<double, double>> GlobePoints() {
    std::vector<std::pair<double, double>> points;
    for (double lat = -90.0; lat <= 90.0; lat += 0.73) {
        for (double lon = -180.0; lon <= 180.0; lon += 0.91) {
            points.emplace_back(lat, lon);
        }
    }
    for (int i = -2000; i <= 2000; ++i) {
        points.emplace_back(41.25, -34.346485658 + i * 1e-9);
    }
    for (const double lat : {-60.0, -30.0, 0.0, 20.0, 41.25, 70.0}) {
        for (int i = -100; i <= 100; ++i) {
            points.emplace_back(lat, 24.0 + 50.0 / 60.0 - 180.0 + i * 1e-7);
            points.emplace_back(lat, 24.0 + 50.0 / 60.0 + 180.0 - 360.0 + i * 1e-7);
        }
    }
    return points;
}

// Beyond this distance from the cone's apex (S below about −80°, towards the point opposite the
// cone's axis) 1 + sin S keeps few digits in double, and the result lies up to 1.5e-13 of its
// distance from the higher precision's (2e-13 at 6e8 m); nearer, the bound below holds.
constexpr double kConditionedRadius = 1e8;

TEST(KrovakGlobe, MatchesTheStepsInHigherPrecisionAndTheBlockMatchesTheOnePointWay) {
    const std::vector<std::pair<double, double>> points = GlobePoints();
    const std::size_t n = points.size();
    std::vector<double> lat(n), lon(n), east(n), north(n);
    for (std::size_t i = 0; i < n; ++i) {
        lat[i] = points[i].first;
        lon[i] = points[i].second;
    }
    ProjectKrovakBlock(lat.data(), lon.data(), east.data(), north.data(), n);
    double worstRelative = 0.0, worstBlock = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const GridPoint p = ProjectKrovak(lat[i], lon[i]);
        ASSERT_TRUE(std::isfinite(p.east) && std::isfinite(p.north)) << lat[i] << ", " << lon[i];
        worstBlock = std::max(worstBlock, std::hypot(east[i] - p.east, north[i] - p.north));
        if (!kHaveBinary128) {
            continue; // near D = ±90° long double's asin loses millimetres of its own
        }
        const GridPoint precise = PreciseKrovak(lat[i], lon[i]);
        const double rho = std::hypot(precise.east, precise.north);
        const double d = std::hypot(p.east - precise.east, p.north - precise.north);
        if (rho > kConditionedRadius) {
            continue;
        }
        // A micrometre, or some units of the last place of coordinates up to 3e8 m.
        ASSERT_LT(d, 1e-6 + 1e-13 * rho) << lat[i] << ", " << lon[i] << ": " << p.east << " " << p.north
                                         << " against " << precise.east << " " << precise.north;
        worstRelative = std::max(worstRelative, d / std::max(rho, 1.0));
    }
    EXPECT_LT(worstBlock, 1e-6);
    RecordProperty("worst_relative", std::to_string(worstRelative));
}

// The worked figure: 41.25 N, 34.346485658 W, whose ratio rounds above 1 (PROJ 9.1.1 gives no
// number there either), projected as the steps in higher precision give it.
TEST(KrovakGlobe, WhereTheRatioRoundsAboveOne) {
    const GridPoint p = ProjectKrovak(41.25, -34.346485658);
    EXPECT_NEAR(p.east, -4600545.962, 0.0005);
    EXPECT_NEAR(p.north, -145122.648, 0.0005);
    if (kHaveBinary128) {
        const GridPoint precise = PreciseKrovak(41.25, -34.346485658);
        EXPECT_NEAR(p.east, precise.east, 1e-6);
        EXPECT_NEAR(p.north, precise.north, 1e-6);
    }
}

// The longitude is taken within ±180° of the central meridian: λ and λ ± 360° are one point.
struct WrapCase {
    const char* name;
    double latitude, longitude, sameAs;
};

const WrapCase kWrapCases[] = {
    {"DateLine", 50.0, 180.0, -180.0},
    {"JustBeyondTheAntimeridianOfTheCentre", 50.0, -155.2, 204.8},
    {"FarWest", -20.0, -170.0, 190.0},
    {"ManyTurns", 30.0, 14.0 + 3600.0, 14.0},
};

void PrintTo(const WrapCase& c, std::ostream* os) {
    *os << c.name;
}

class KrovakWrap : public testing::TestWithParam<WrapCase> {};

TEST_P(KrovakWrap, LongitudesATurnApartAreOnePoint) {
    const WrapCase& c = GetParam();
    const GridPoint a = ProjectKrovak(c.latitude, c.longitude), b = ProjectKrovak(c.latitude, c.sameAs);
    EXPECT_NEAR(a.east, b.east, 1e-6);
    EXPECT_NEAR(a.north, b.north, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Longitudes, KrovakWrap, testing::ValuesIn(kWrapCases),
                         [](const testing::TestParamInfo<WrapCase>& info) { return info.param.name; });

// The poles' own images invert to the poles, at the central meridian as PROJ 9.1.1 gives them.
TEST(KrovakInversePoles, ThePolesImagesGiveThePoles) {
    for (const GridPoint& image : {kSouthPoleImage, GridPoint{0.0, -44306739.171}}) {
        const GeographicPoint p = UnprojectKrovak(image.east, image.north);
        EXPECT_NEAR(p.latitude, -90.0, 1e-7) << image.north;
        EXPECT_NEAR(p.longitude, 24.0 + 50.0 / 60.0, 1e-9) << image.north;
    }
    const GridPoint south = ProjectKrovak(-90.0, 14.0);
    const GeographicPoint back = UnprojectKrovak(south.east, south.north);
    EXPECT_EQ(back.latitude, -90.0);
}

} // namespace
} // namespace nordlint

namespace nordlint {
namespace {

// The edges are mended outside the accepted area only: over it every bit of the projection and of
// the convergence is what it was before (the hash of the code before the mends, over the same
// 1 001 × 1 001 sites). The bits are glibc's maths library's on x86-64; elsewhere it rounds its own
// way. (The block functions follow the one-point ones within 1e-6 m, see GeodesyBlocks.)
constexpr std::uint64_t kAcceptedAreaHash = 7172099695633491017ULL;

#if defined(NORDLINT_TEST_QUAD)
// The way back's block takes t's series to kExpOfWiderLimit: within its header's bound of exp in
// binary128 (libquadmath's expq) over the whole range, densely near both ends.
TEST(GeodesySeries, WiderExpWithinItsBoundOfBinary128) {
    double worst = 0.0;
    for (int i = -110000; i <= 110000; ++i) {
        const double x = i * (krovak::kExpOfWiderLimit / 110000.0);
        const Quad exact = expq(static_cast<Quad>(x));
        const double relative =
            std::abs(static_cast<double>((static_cast<Quad>(krovak::ExpOfWider(x)) - exact) / exact));
        worst = std::max(worst, relative);
    }
    EXPECT_LT(worst, 4e-16);
}
#endif

// The blocks' latitude by Newton's method lies within two units of the last place of the loop's,
// up to 85° of latitude either way (beyond, the block hands the point to the one-point way).
TEST(GeodesySeries, NewtonsLatitudeIsTheLoops) {
    const krovak::Constants& c = krovak::GetConstants();
    double worst = 0.0;
    for (int i = -85000; i <= 85000; ++i) {
        const krovak::SphereLatitude u = krovak::ToSphereLatitude(c, std::sin(ToRadians(i * 1e-3)));
        const double loop = krovak::SinLatitudeFromSphere(c, u.sinU, u.cosU);
        const double newton = krovak::SinLatitudeFromSphereByNewton(c, u.sinU, u.cosU);
        worst = std::max(worst, std::abs(newton - loop) / std::numeric_limits<double>::epsilon());
    }
    EXPECT_LE(worst, 2.0);
}

TEST(GeodesyAcceptedArea, EveryBitAsBeforeTheEdgeMends) {
#if !defined(__GLIBC__) || !defined(__x86_64__)
    GTEST_SKIP() << "the bits recorded are those of glibc's maths library on x86-64";
#endif
    constexpr int kSide = 1001;
    std::uint64_t hash = 1469598103934665603ULL; // FNV-1a
    const auto mix = [&hash](double value) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        for (int b = 0; b < 8; ++b) {
            hash = (hash ^ ((bits >> (8 * b)) & 0xFF)) * 1099511628211ULL;
        }
    };
    for (int i = 0; i < kSide; ++i) {
        for (int j = 0; j < kSide; ++j) {
            const double lat = kConvergenceMinLatitude +
                               (kConvergenceMaxLatitude - kConvergenceMinLatitude) * i / (kSide - 1);
            const double lon = kConvergenceMinLongitude +
                               (kConvergenceMaxLongitude - kConvergenceMinLongitude) * j / (kSide - 1);
            const GridPoint g = ProjectKrovak(lat, lon);
            mix(g.east);
            mix(g.north);
            mix(GridConvergence(lat, lon));
        }
    }
    EXPECT_EQ(hash, kAcceptedAreaHash) << std::hex << hash;
}

} // namespace
} // namespace nordlint

namespace nordlint {
namespace {

// GridConvergenceAngle for each step it takes, against the same chord from the textbook steps in
// binary128 (long double where the test has no binary128) and against the true convergence (from
// two chords there), as its header says; beyond its longest step it gives NaN.
struct StepCase {
    const char* name;
    double step;
    double toChord;     // at most, degrees
    double leanPerStep; // the chord's lean from the true convergence, degrees per degree of step
};

const StepCase kStepCases[] = {
    {"Nano", 1e-9, 1.5e-13, 9.8e-3},
    {"TenthMicro", 1e-7, 1.5e-13, 9.8e-3},
    {"Thousandth", 1e-3, 1.5e-13, 9.8e-3},
    {"Hundredth", 1e-2, 1.5e-13, 9.8e-3},
    {"ThreeHundredths", 3e-2, 1.5e-13, 9.8e-3},
    {"Longest", kMaxConvergenceStep, 1e-12, 9.8e-3},
};

void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

class ConvergenceSteps : public testing::TestWithParam<StepCase> {};

TEST_P(ConvergenceSteps, AsTheHeaderSays) {
    const StepCase& c = GetParam();
    double toChord = 0.0, lean = 0.0;
    for (double lat = kConvergenceMinLatitude; lat <= kConvergenceMaxLatitude; lat += 0.37) {
        for (double lon = kConvergenceMinLongitude; lon <= kConvergenceMaxLongitude; lon += 0.71) {
            const double ours = GridConvergenceAngle(lat, lon, c.step);
            const Precise chord = TextbookConvergenceIn<Precise>(lat, lon, static_cast<Precise>(c.step));
            // The chord leans in proportion to its step: two chords give the tangent, their
            // next term lying below 1e-12°.
            const Precise h = static_cast<Precise>(2e-5);
            const Precise tangent = 2 * TextbookConvergenceIn<Precise>(lat, lon, h) -
                                    TextbookConvergenceIn<Precise>(lat, lon, 2 * h);
            toChord = std::max(toChord, std::abs(static_cast<double>(ours - chord)));
            lean = std::max(lean, std::abs(static_cast<double>(ours - tangent)));
        }
    }
    if (kHaveBinary128) {
        EXPECT_LT(toChord, c.toChord);
    }
    // Long double's own two chords give the tangent to some 5e-11° only.
    EXPECT_LT(lean, c.leanPerStep * c.step + (kHaveBinary128 ? 3e-12 : 5e-11));
    EXPECT_GT(lean, 0.9 * c.leanPerStep * c.step);
}

INSTANTIATE_TEST_SUITE_P(Steps, ConvergenceSteps, testing::ValuesIn(kStepCases),
                         [](const testing::TestParamInfo<StepCase>& info) { return info.param.name; });

TEST(ConvergenceSteps, NoAngleBeyondTheLongestStep) {
    for (const double step : {std::nextafter(kMaxConvergenceStep, 1.0), 1.0, 5.0, 0.0, -1e-3, kNaN, kInf}) {
        EXPECT_TRUE(std::isnan(GridConvergenceAngle(50.0, 15.0, step))) << step;
    }
}

} // namespace
} // namespace nordlint
