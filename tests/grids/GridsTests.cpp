// The grid reader, the Czech route step by step against its published values, and the rule that
// picks a route where both countries' grids cover a point.

#include "Geodesy/Krovak.hpp"
#include "Host/Grids/GeoGrid.hpp"
#include "Host/Grids/Helmert.hpp"
#include "Host/Grids/HelmertBlock.hpp"
#include "Host/Grids/ModifiedKrovak.hpp"
#include "Host/Grids/NationalRoutes.hpp"
#include "Host/Grids/TiffLibrary.hpp"
#include "tests/grids/GridFolder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

// The routes' Helmerts take the cosine of the longitude from its sine with the sign of |λ| against
// 90°: far from the area, beyond 90°, a point keeps its side of the globe one point at a time and in
// a block alike, and the reverse brings it back. (Within 0.2 m there: the small-angle reverse is not
// quite the inverse, and its gap grows with the distance from the area, where RoutePrecedence holds
// it to millimetres.)
TEST(RouteHelmerts, FarLongitudesKeepTheirSideBothWays) {
    std::vector<double> lat, lon, height;
    for (const double latitude : {-60.0, 0.0, 45.0}) {
        for (const double longitude : {-179.5, -120.0, -90.5, 90.5, 120.0, 179.5}) {
            lat.push_back(latitude);
            lon.push_back(longitude);
            height.push_back(300.0);
        }
    }
    const std::size_t n = lat.size();
    for (const HelmertParameters* h : {&kEtrs89ToJtsk03, &kSjtsk05ToEtrs89}) {
        std::vector<double> tLat(n), tLon(n);
        HelmertBlock(*h, false, lat.data(), lon.data(), height.data(), tLat.data(), tLon.data(), n);
        for (std::size_t i = 0; i < n; ++i) {
            const GeographicPoint one = HelmertForward(*h, GeographicPoint{lat[i], lon[i]}, height[i]);
            EXPECT_LT(
                GroundMetres(lat[i], one.latitude - lat[i], std::remainder(one.longitude - lon[i], 360.0)),
                1000.0)
                << lat[i] << ", " << lon[i];
            EXPECT_LT(
                GroundMetres(lat[i], tLat[i] - one.latitude, std::remainder(tLon[i] - one.longitude, 360.0)),
                1e-6)
                << lat[i] << ", " << lon[i];
            const GeographicPoint back = HelmertReverse(*h, one, height[i]);
            EXPECT_LT(
                GroundMetres(lat[i], back.latitude - lat[i], std::remainder(back.longitude - lon[i], 360.0)),
                0.2)
                << lat[i] << ", " << lon[i];
        }
    }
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

// Where both countries' grids cover a point the Czech table decides: the Czech route wherever it has
// data, the Slovak one elsewhere in Slovakia's area, the caller's Helmert outside both. `apart` is
// the least distance between the two routes' answers where both apply (ours, measured at these
// points: 0.05-0.34 m over Moravia), to show that the choice matters there.
struct PrecedenceCase {
    const char* name;
    double latitude, longitude; // ETRS89
    NationalRoute route;
    bool slovakCovers; // the JTSK03 route would apply too
};

const PrecedenceCase kPrecedenceCases[] = {
    {"Brno", 49.1951, 16.6068, NationalRoute::Czech, false}, // west of Slovakia's area of use
    {"Olomouc", 49.5938, 17.2509, NationalRoute::Czech, true},
    {"Zlin", 49.2265, 17.6707, NationalRoute::Czech, true},
    {"UherskeHradiste", 49.07, 17.46, NationalRoute::Czech, true},
    {"Hodonin", 48.85, 17.13, NationalRoute::Czech, true},
    {"SkalicaInTheCzechTablesMargin", 48.845, 17.226, NationalRoute::Czech, true},
    {"Myjava", 48.75, 17.57, NationalRoute::Slovak, true},
    {"Trencin", 48.89, 18.04, NationalRoute::Slovak, true},
    {"Bratislava", 48.1486, 17.1077, NationalRoute::Slovak, true},
    {"Kosice", 48.7164, 21.2611, NationalRoute::Slovak, true},
    {"Prague", 50.0755, 14.4378, NationalRoute::Czech, false},
    {"Vienna", 48.2082, 16.3738, NationalRoute::None, false},
    {"Budapest", 47.4979, 19.0402, NationalRoute::None, false},
};

void PrintTo(const PrecedenceCase& c, std::ostream* os) {
    *os << c.name;
}

class RoutePrecedence : public ::testing::TestWithParam<PrecedenceCase> {};

TEST_P(RoutePrecedence, CzechTableDecidesThenSlovakGrid) {
    const PrecedenceCase& c = GetParam();
    const GeographicPoint etrs89{c.latitude, c.longitude};
    GeographicPoint sjtsk{}, slovak{};
    ASSERT_EQ(Grids().ToSjtsk(etrs89, 0.0, sjtsk), c.route);
    ASSERT_EQ(Grids().ToSjtskBy(NationalRoute::Slovak, etrs89, 0.0, slovak), c.slovakCovers);
    if (c.route == NationalRoute::None)
        return;
    if (c.route == NationalRoute::Czech && c.slovakCovers) {
        const GridPoint a = ProjectKrovak(sjtsk.latitude, sjtsk.longitude);
        const GridPoint b = ProjectKrovak(slovak.latitude, slovak.longitude);
        const double apart = std::hypot(a.east - b.east, a.north - b.north);
        EXPECT_GT(apart, 0.04); // docs/cli.md: 0.05-0.34 m at these points
        EXPECT_LT(apart, 0.35);
    }
    // The way back takes the same route and comes home within the Helmerts' round trip: about 5 mm
    // for the Czech route's reversed EPSG:5226, about 1 cm for the Slovak one, whose way back is
    // EPSG's own 8367 (by EPSG's remark 8365 is not reversible at the millimetre), as cs2cs's is.
    GeographicPoint back{};
    EXPECT_EQ(Grids().ToEtrs89(sjtsk, 0.0, back), c.route);
    const double roundTrip = c.route == NationalRoute::Czech ? 0.006 : 0.012;
    EXPECT_LT(GroundMetres(c.latitude, back.latitude - c.latitude, back.longitude - c.longitude), roundTrip);
}

INSTANTIATE_TEST_SUITE_P(Sites, RoutePrecedence, ::testing::ValuesIn(kPrecedenceCases),
                         [](const ::testing::TestParamInfo<PrecedenceCase>& info) {
                             return info.param.name;
                         });

// The verbs take points in blocks, the Helmerts and projections in the vector maths: over both
// countries and their surroundings (every route, and points off both) the blocks give the one-point
// functions' routes and points within 1e-6 m, both ways, with heights and without.
TEST(RouteBlocks, AgreeWithOnePointFunctions) {
    std::vector<double> lat, lon, height;
    for (double la = 47.5; la < 51.3; la += 0.0173) {
        for (double lo = 11.8; lo < 22.9; lo += 0.0291) {
            lat.push_back(la);
            lon.push_back(lo);
            height.push_back(100.0 + 1000.0 * (la - 47.5) / 3.8);
        }
    }
    const std::size_t n = lat.size();
    for (const bool withHeights : {false, true}) {
        const double* h = withHeights ? height.data() : nullptr;
        std::vector<double> east(n, 0.0), north(n, 0.0), bLat(n), bLon(n);
        std::vector<NationalRoute> routes(n), back(n);
        Grids().ToSjtskGridBlock(lat.data(), lon.data(), h, east.data(), north.data(), routes.data(), n);
        std::size_t counted[3] = {0, 0, 0};
        double worst = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            GeographicPoint s{};
            ASSERT_EQ(Grids().ToSjtsk(GeographicPoint{lat[i], lon[i]}, withHeights ? height[i] : 0.0, s),
                      routes[i])
                << lat[i] << ' ' << lon[i];
            ++counted[static_cast<int>(routes[i])];
            if (routes[i] == NationalRoute::None) {
                east[i] = -700000.0; // any grid point, for the way back below
                north[i] = -1100000.0;
                continue;
            }
            const GridPoint g = ProjectKrovak(s.latitude, s.longitude);
            worst = std::max(worst, std::hypot(g.east - east[i], g.north - north[i]));
        }
        EXPECT_LT(worst, 1e-6) << "metres, to S-JTSK";
        EXPECT_GT(counted[0], 1000u);
        EXPECT_GT(counted[1], 1000u);
        EXPECT_GT(counted[2], 1000u);

        Grids().ToEtrs89FromGridBlock(east.data(), north.data(), h, bLat.data(), bLon.data(), back.data(), n);
        double worstBack = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            GeographicPoint e{};
            const NationalRoute route =
                Grids().ToEtrs89(UnprojectKrovak(east[i], north[i]), withHeights ? height[i] : 0.0, e);
            ASSERT_EQ(route, back[i]) << east[i] << ' ' << north[i];
            if (route != NationalRoute::None)
                worstBack = std::max(worstBack,
                                     GroundMetres(e.latitude, e.latitude - bLat[i], e.longitude - bLon[i]));
        }
        EXPECT_LT(worstBack, 1e-6) << "metres, to ETRS89";
    }
}

// The reader: the file's nodes as the GeoTIFF tie point names them (a raster of points, first node
// at the tie point itself), the interpolation the file names, and bad files refused with a reason.
TEST(GeoGridReading, NodesSitWhereTheTiePointSays) {
    GeoGrid geoid;
    std::string error;
    ASSERT_TRUE(geoid.Load(nordlint::testing::GridFolder() / NationalGrids::kCzechQuasigeoid, error))
        << error;
    EXPECT_EQ(geoid.Interpolation(), GridInterpolation::Bilinear);
    EXPECT_EQ(geoid.Bands(), 1u);
    // CR-2005's first node: 11.7 E, 51.2 N (its tie point), spacing 0.025° × 1/60°.
    EXPECT_DOUBLE_EQ(geoid.FirstX(), 11.7);
    EXPECT_NEAR(geoid.FirstY(), 51.2, 1e-9);
    double n0 = 0.0, n1 = 0.0, mid = 0.0;
    ASSERT_TRUE(geoid.Sample(12.0, 50.5, &n0));
    ASSERT_TRUE(geoid.Sample(12.025, 50.5, &n1));
    ASSERT_TRUE(geoid.Sample(12.0125, 50.5, &mid));
    EXPECT_NEAR(mid, (n0 + n1) / 2.0, 1e-9); // halfway between two nodes of a row, bilinear
    EXPECT_FALSE(geoid.Sample(11.69, 50.5, &n0));
    EXPECT_FALSE(geoid.Sample(std::nan(""), 50.5, &n0));

    GeoGrid table;
    ASSERT_TRUE(table.Load(nordlint::testing::GridFolder() / NationalGrids::kCzechTable, error)) << error;
    EXPECT_EQ(table.Interpolation(), GridInterpolation::Biquadratic);
    EXPECT_EQ(table.Bands(), 2u);
    double offsets[2];
    // Its corner lies outside Czechia, where the table has no data.
    EXPECT_FALSE(table.Sample(table.FirstX(), table.FirstY(), offsets));
}

struct BadGridCase {
    const char* name;
    std::string bytes;
    const char* says;
};

std::string FileBytes(const char* name) {
    std::string bytes;
    std::ifstream in(nordlint::testing::GridFolder() / name, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return bytes;
}

class BadGrid : public ::testing::TestWithParam<BadGridCase> {};

TEST_P(BadGrid, IsRefusedWithItsReason) {
    const BadGridCase& c = GetParam();
    GeoGrid grid;
    std::string error;
    EXPECT_FALSE(grid.LoadBytes(c.bytes, "grid.tif", error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(grid.Columns(), 0u);
    double v = 0.0;
    EXPECT_FALSE(grid.Sample(0.0, 0.0, &v));
}

const BadGridCase kBadGrids[] = {
    {"Empty", "", "grid.tif: not a TIFF file"},
    {"Text", "P1;50.0755;14.4378\n", "not a TIFF file"},
    {"CutShort", FileBytes(NationalGrids::kCzechQuasigeoid).substr(0, 4000), "grid.tif: "},
};

INSTANTIATE_TEST_SUITE_P(Files, BadGrid, ::testing::ValuesIn(kBadGrids),
                         [](const ::testing::TestParamInfo<BadGridCase>& info) { return info.param.name; });

TEST(GeoGridReading, MissingFileIsNamed) {
    GeoGrid grid;
    std::string error;
    EXPECT_FALSE(grid.Load(nordlint::testing::GridFolder() / "no-such-grid.tif", error));
    EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
    EXPECT_NE(error.find("no-such-grid.tif"), std::string::npos) << error;
}

// libtiff is opened at the first grid read. Where it cannot be, every grid is refused with that
// reason, as a bad file is, and nothing is half read. (Its own process: the library is opened once,
// for good.)
TEST(GeoGridReading, WithoutLibtiffIsRefusedSayingSo) {
    OpenTiffAs("libnordlint-no-such-tiff.so.6");
    GeoGrid grid;
    std::string error;
    EXPECT_FALSE(grid.Load(nordlint::testing::GridFolder() / NationalGrids::kCzechQuasigeoid, error));
    EXPECT_NE(error.find(std::string(NationalGrids::kCzechQuasigeoid) +
                         ": cannot be read without libtiff (libnordlint-no-such-tiff.so.6 does not open)"),
              std::string::npos)
        << error;
    EXPECT_EQ(grid.Columns(), 0u);
}

} // namespace
} // namespace nordlint::host
