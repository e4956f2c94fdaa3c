// The grid reader, the Czech route step by step against its published values, and the rule that
// picks a route where both countries' grids cover a point.

#include "Geodesy/Krovak.hpp"
#include "Host/Grids/GeoGrid.hpp"
#include "Host/Grids/ModifiedKrovak.hpp"
#include "Host/Grids/NationalRoutes.hpp"
#include "tests/grids/GridFolder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace nordlint::host {
namespace {

const NationalGrids& Grids() {
    static const NationalGrids grids = [] {
        NationalGrids g;
        std::string error;
        if (!g.Load(nordlint::testing::GridFolder(), error))
            ADD_FAILURE() << error;
        return g;
    }();
    return grids;
}

constexpr double kMetresPerDegree = 111320.0;

double GroundMetres(double latitude, double dLatitude, double dLongitude) {
    return std::hypot(dLatitude * kMetresPerDegree,
                      dLongitude * kMetresPerDegree * std::cos(latitude * M_PI / 180.0));
}

// Step 2 alone: EPSG Guidance Note 7-2's worked example of the Modified Krovák, φ 50°12′32.442″ N,
// λ 16°50′59.179″ E on S-JTSK/05, gives E −5 568 990.91, N −6 050 538.71 (within 1 cm).
TEST(CzechRoute, ModifiedKrovakMatchesGuidanceNoteExample) {
    const GeographicPoint p{50.0 + 12.0 / 60.0 + 32.442 / 3600.0, 16.0 + 50.0 / 60.0 + 59.179 / 3600.0};
    const GridPoint g = ProjectModifiedKrovak(p);
    EXPECT_NEAR(g.east, -5568990.91, 0.01);
    EXPECT_NEAR(g.north, -6050538.71, 0.01);
    const GeographicPoint back = UnprojectModifiedKrovak(g);
    EXPECT_LT(GroundMetres(p.latitude, back.latitude - p.latitude, back.longitude - p.longitude), 1e-4);
}

// Steps 1 and 2 the way back: ČÚZK's online transformation service (as quoted in PROJ's pull
// request 4021) gives EPSG:5516 −5 568 990.91 −6 050 538.71 as ETRS89 φ 50.208297081,
// λ 16.848326835; the tolerance is 5 mm.
TEST(CzechRoute, HelmertAndProjectionMatchCuzkService) {
    const GeographicPoint etrs89 =
        NationalGrids::Sjtsk05ToEtrs89(UnprojectModifiedKrovak(GridPoint{-5568990.91, -6050538.71}), 0.0);
    EXPECT_LT(GroundMetres(50.2, etrs89.latitude - 50.208297081, etrs89.longitude - 16.848326835), 0.005)
        << etrs89.latitude << ' ' << etrs89.longitude;
}

// The whole route: ETRS89 φ 50, λ 15, h 100 m gives S-JTSK −703 011.900 −1 058 147.294 and Baltic
// 1957 height 55.562 m (PROJ 9.4 with this table and CR-2005, as quoted in PROJ's pull request
// 4044); 5 mm each.
TEST(CzechRoute, WholeRouteWithHeightMatchesPublishedPoint) {
    GeographicPoint sjtsk{};
    ASSERT_EQ(Grids().ToSjtsk(GeographicPoint{50.0, 15.0}, 100.0, sjtsk), NationalRoute::Czech);
    const GridPoint g = ProjectKrovak(sjtsk.latitude, sjtsk.longitude);
    EXPECT_NEAR(g.east, -703011.900, 0.005);
    EXPECT_NEAR(g.north, -1058147.294, 0.005);
    double undulation = 0.0;
    ASSERT_TRUE(Grids().QuasigeoidHeight(GeographicPoint{50.0, 15.0}, NationalRoute::Czech, undulation));
    EXPECT_NEAR(100.0 - undulation, 55.562, 0.005);

    GeographicPoint back{};
    ASSERT_EQ(Grids().ToEtrs89(sjtsk, 100.0, back), NationalRoute::Czech);
    EXPECT_LT(GroundMetres(50.0, back.latitude - 50.0, back.longitude - 15.0), 0.006);
}

} // namespace
} // namespace nordlint::host
