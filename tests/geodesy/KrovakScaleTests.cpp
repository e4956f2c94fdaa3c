// The Křovák point scale factor against PROJ: a table of PROJ's values kept here, and, where PROJ's
// library is installed (Debian: libproj-dev), its proj_factors over the whole area.

#include "Geodesy/KrovakScale.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <utility>

#ifdef NORDLINT_TESTS_WITH_PROJ
#include <proj.h>
#endif

namespace nordlint {
namespace {

struct ScaleCase {
    const char* name;
    double latitude, longitude;
    double scale; // PROJ 9.1.1, proj -V +proj=krovak +ellps=bessel: "Meridian scale (h)", 8 decimals
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.name;
}

const ScaleCase kScaleCases[] = {
    {"Prague", 50.0755, 14.4378, 0.99990348},    {"Brno", 49.1951, 16.6068, 0.99990077},
    {"Kosice", 48.7164, 21.2611, 0.99991148},    {"Bratislava", 48.1486, 17.1077, 1.00003204},
    {"SouthWestCorner", 47.7, 12.0, 1.00093301}, {"NorthEastCorner", 51.1, 22.6, 1.00116802},
};

class KrovakScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(KrovakScale, IsProjsToItsPrintedDigits) {
    const ScaleCase& c = GetParam();
    EXPECT_NEAR(KrovakScaleFactor(c.latitude, c.longitude), c.scale, 0.5e-8);
}

INSTANTIATE_TEST_SUITE_P(Sites, KrovakScale, ::testing::ValuesIn(kScaleCases),
                         [](const ::testing::TestParamInfo<ScaleCase>& info) { return info.param.name; });

// Nothing to scale beyond the poles, and a pole is a single point of the grid.
TEST(KrovakScaleEdges, NotANumberWhereThereIsNoScale) {
    const double nan = std::nan("");
    for (const auto& [latitude, longitude] :
         {std::pair{90.0, 14.0}, {-90.0, 14.0}, {90.5, 14.0}, {nan, 14.0}, {50.0, nan}, {50.0, INFINITY}}) {
        EXPECT_TRUE(std::isnan(KrovakScaleFactor(latitude, longitude))) << latitude << " " << longitude;
    }
    EXPECT_TRUE(std::isfinite(KrovakScaleFactor(89.9999, 14.0)));
}

// The Gaussian mean radius √(M·N) from its textbook parts, at both ends of the area.
TEST(KrovakScaleEdges, MeanRadiusIsTheRootOfTheTwoRadii) {
    constexpr double a = 6377397.155, f = 1.0 / 299.1528128, e2 = 2.0 * f - f * f; // Bessel 1841, EPSG 7004
    for (double latitude : {47.7, 49.5, 51.1}) {
        const double s = std::sin(latitude * 3.14159265358979323846 / 180.0);
        const double w = std::sqrt(1.0 - e2 * s * s);
        const double m = a * (1.0 - e2) / (w * w * w), n = a / w;
        EXPECT_NEAR(BesselMeanRadius(latitude), std::sqrt(m * n), 1e-6) << latitude;
    }
}

#ifdef NORDLINT_TESTS_WITH_PROJ
// PROJ's meridional and parallel scale (proj_factors, PROJ's own krovak) over 201 × 201 sites
// spanning the convergence's area and a margin: within 2e-9 everywhere.
TEST(KrovakScalePeer, AgreesWithProjFactorsOverTheArea) {
    PJ_CONTEXT* context = proj_context_create();
    PJ* krovak = proj_create(context, "+proj=krovak +ellps=bessel +no_defs");
    ASSERT_NE(krovak, nullptr);
    constexpr double kPi = 3.14159265358979323846;
    double worst = 0.0;
    for (int i = 0; i <= 200; ++i) {
        for (int j = 0; j <= 200; ++j) {
            const double latitude = 47.2 + 4.4 * i / 200.0, longitude = 11.5 + 11.6 * j / 200.0;
            const PJ_FACTORS f =
                proj_factors(krovak, proj_coord(longitude * kPi / 180.0, latitude * kPi / 180.0, 0, 0));
            const double ours = KrovakScaleFactor(latitude, longitude);
            worst = std::max({worst, std::abs(ours - f.meridional_scale), std::abs(ours - f.parallel_scale)});
        }
    }
    proj_destroy(krovak);
    proj_context_destroy(context);
    EXPECT_LT(worst, 2e-9);
}
#else
TEST(KrovakScalePeer, AgreesWithProjFactorsOverTheArea) {
    GTEST_SKIP() << "built without PROJ's library (Debian: libproj-dev)";
}
#endif

} // namespace
} // namespace nordlint
