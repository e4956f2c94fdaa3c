// The Slovak route and both quasigeoids against PROJ (Debian's proj-bin, 9.1.1 here), with the four
// grid files in a PROJ data folder of the test's own: PROJ 9.1 knows the Slovak operations
// (EPSG:8365, 8364, 8361) and picks them when their grids are there. Skipped where PROJ is not
// installed.

#include "Geodesy/Krovak.hpp"
#include "Host/Grids/NationalRoutes.hpp"
#include "tests/grids/GridFolder.hpp"
#include "tests/support/FindInPath.hpp"
#include "tests/support/ProjDataFolder.hpp"
#include "tests/support/RunPeer.hpp"
#include "tests/support/ScratchDir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace nordlint::host {
namespace {

using nordlint::testing::FindInPath;
using nordlint::testing::RunPeer;
using nordlint::testing::ScratchDir;

constexpr double kMetresPerDegree = 111320.0;

double GroundMetres(double latitude, double dLatitude, double dLongitude) {
    return std::hypot(dLatitude * kMetresPerDegree,
                      dLongitude * kMetresPerDegree * std::cos(latitude * M_PI / 180.0));
}

std::string Fixed(double value, int decimals) {
    char buffer[64];
    return std::string(
        buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals).ptr);
}

// The numbers of each line.
std::vector<std::vector<double>> ReadRows(const std::string& text) {
    std::vector<std::vector<double>> rows;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<double> row;
        const char* at = line.data();
        const char* const end = at + line.size();
        while (at < end) {
            while (at < end && (*at == ' ' || *at == '\t'))
                ++at;
            double v = NAN;
            const auto r = std::from_chars(at, end, v);
            if (r.ec != std::errc())
                break;
            row.push_back(v);
            at = r.ptr;
        }
        rows.push_back(row);
    }
    return rows;
}

// A PROJ data folder of the test's own: links to PROJ's own files and to our four grids.
class PeerWithGrids : public ::testing::Test {
protected:
    void SetUp() override {
        cs2cs = FindInPath("cs2cs");
        cct = FindInPath("cct");
        if (cs2cs.empty() || cct.empty())
            GTEST_SKIP() << "PROJ's cs2cs and cct are not installed (Debian: proj-bin)";
        const std::filesystem::path data = scratch / "proj-data";
        std::vector<std::filesystem::path> files;
        for (const char* name : {NationalGrids::kCzechTable, NationalGrids::kCzechQuasigeoid,
                                 NationalGrids::kSlovakShift, NationalGrids::kSlovakQuasigeoid})
            files.push_back(nordlint::testing::GridFolder() / name);
        ASSERT_TRUE(nordlint::testing::MakeProjDataFolder(data, files, scratch.Path()))
            << "no PROJ data folder (projinfo --searchpaths) to link, or the links failed";
        settings = {"PROJ_DATA=" + data.string(), "PROJ_NETWORK=OFF"};
        std::string error;
        ASSERT_TRUE(grids.Load(nordlint::testing::GridFolder(), error)) << error;
    }

    // PROJ's answer, one row of numbers per line of `input`.
    std::vector<std::vector<double>> Peer(std::vector<std::string> words, const std::string& input) {
        std::string out;
        EXPECT_TRUE(RunPeer(std::move(words), input, settings, scratch.Path(), out));
        return ReadRows(out);
    }

    // Points on a lattice over Slovakia's area (of EPSG:8365) that the rule sends along `route`.
    std::vector<GeographicPoint> PointsOf(NationalRoute route) const {
        std::vector<GeographicPoint> points;
        for (double lat = 47.74; lat < 49.6; lat += 0.0371) {
            for (double lon = 16.85; lon < 22.55; lon += 0.0517) {
                GeographicPoint s{};
                if (grids.ToSjtsk(GeographicPoint{lat, lon}, 0.0, s) == route)
                    points.push_back(GeographicPoint{lat, lon});
            }
        }
        return points;
    }

    ScratchDir scratch{"nordlint-grids-peer"};
    std::string cs2cs, cct;
    std::vector<std::string> settings;
    NationalGrids grids;
};

// The JTSK03 route both ways within 1 mm of cs2cs EPSG:4258 EPSG:5514 (and back) with the grid.
TEST_F(PeerWithGrids, SlovakRouteAgreesWithCs2csWithinAMillimetre) {
    const std::vector<GeographicPoint> points = PointsOf(NationalRoute::Slovak);
    ASSERT_GT(points.size(), 3000u);
    std::string input, grid;
    std::vector<GridPoint> ours;
    for (const GeographicPoint& p : points) {
        input += Fixed(p.latitude, 10) + ' ' + Fixed(p.longitude, 10) + '\n';
        GeographicPoint s{};
        grids.ToSjtsk(p, 0.0, s);
        ours.push_back(ProjectKrovak(s.latitude, s.longitude));
        grid += Fixed(ours.back().east, 6) + ' ' + Fixed(ours.back().north, 6) + '\n';
    }
    const auto theirs = Peer({cs2cs, "-f", "%.6f", "EPSG:4258", "EPSG:5514"}, input);
    ASSERT_EQ(theirs.size(), points.size());
    double worst = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i)
        worst = std::max(worst, std::hypot(ours[i].east - theirs[i][0], ours[i].north - theirs[i][1]));
    EXPECT_LT(worst, 0.001) << "worst metres, ETRS89 to S-JTSK";

    const auto back = Peer({cs2cs, "-f", "%.11f", "EPSG:5514", "EPSG:4258"}, grid);
    ASSERT_EQ(back.size(), points.size());
    double worstBack = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        GeographicPoint e{};
        ASSERT_EQ(grids.ToEtrs89(UnprojectKrovak(ours[i].east, ours[i].north), 0.0, e),
                  NationalRoute::Slovak);
        worstBack =
            std::max(worstBack, GroundMetres(e.latitude, e.latitude - back[i][0], e.longitude - back[i][1]));
    }
    EXPECT_LT(worstBack, 0.001) << "worst metres, S-JTSK to ETRS89";
}

// At Bratislava the route moves the point 1.03 m from PROJ's choice without the grid (the Helmert
// EPSG:4829), as cs2cs shows with and without it (PROJ 9.1.1: −573685.1846 −1280322.5129 against
// −573685.7118 −1280321.6299).
TEST_F(PeerWithGrids, SlovakRouteMovesBratislavaAMetreFromTheHelmert) {
    GeographicPoint s{};
    ASSERT_EQ(grids.ToSjtsk(GeographicPoint{48.1486, 17.1077}, 0.0, s), NationalRoute::Slovak);
    const GridPoint route = ProjectKrovak(s.latitude, s.longitude);
    const auto theirs = Peer({cs2cs, "-f", "%.6f", "EPSG:4258", "EPSG:5514"}, "48.1486 17.1077\n");
    std::string plain;
    ASSERT_TRUE(RunPeer({cs2cs, "-f", "%.6f", "EPSG:4258", "EPSG:5514"}, "48.1486 17.1077\n",
                        {"PROJ_NETWORK=OFF"}, scratch.Path(), plain));
    const auto helmert = ReadRows(plain);
    ASSERT_EQ(theirs.size(), 1u);
    ASSERT_EQ(helmert.size(), 1u);
    EXPECT_NEAR(route.east, theirs[0][0], 0.001);
    EXPECT_NEAR(route.north, theirs[0][1], 0.001);
    EXPECT_NEAR(std::hypot(route.east - helmert[0][0], route.north - helmert[0][1]), 1.03, 0.005);
}

// DVRM05: ETRS89 ellipsoidal heights to Baltic 1957 within 1 mm of cs2cs EPSG:4937 EPSG:5514+8357,
// which also checks the route with the height in its Helmert.
TEST_F(PeerWithGrids, SlovakHeightsAgreeWithCs2csWithinAMillimetre) {
    const std::vector<GeographicPoint> points = PointsOf(NationalRoute::Slovak);
    std::string input;
    for (std::size_t i = 0; i < points.size(); ++i)
        input += Fixed(points[i].latitude, 10) + ' ' + Fixed(points[i].longitude, 10) + ' ' +
                 Fixed(100.0 + static_cast<double>(i % 2000), 3) + '\n';
    const auto theirs = Peer({cs2cs, "-f", "%.6f", "EPSG:4937", "EPSG:5514+8357"}, input);
    ASSERT_EQ(theirs.size(), points.size());
    double worstHeight = 0.0, worstPlace = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double h = 100.0 + static_cast<double>(i % 2000);
        GeographicPoint s{};
        ASSERT_EQ(grids.ToSjtsk(points[i], h, s), NationalRoute::Slovak);
        const GridPoint g = ProjectKrovak(s.latitude, s.longitude);
        double n = 0.0;
        ASSERT_TRUE(grids.QuasigeoidHeight(points[i], NationalRoute::Slovak, n));
        worstHeight = std::max(worstHeight, std::abs(h - n - theirs[i][2]));
        worstPlace = std::max(worstPlace, std::hypot(g.east - theirs[i][0], g.north - theirs[i][1]));
    }
    EXPECT_LT(worstHeight, 0.001) << "worst metres in height";
    EXPECT_LT(worstPlace, 0.001) << "worst metres in place, with the height in the Helmert";
}

// CR-2005: within 1 mm of PROJ's +proj=vgridshift +grids=cz_cuzk_CR-2005.tif +multiplier=-1 over
// the points the rule sends along the Czech route.
TEST_F(PeerWithGrids, CzechHeightsAgreeWithVgridshiftWithinAMillimetre) {
    std::string input;
    std::vector<GeographicPoint> points;
    for (double lat = 48.56; lat < 51.06; lat += 0.0293) {
        for (double lon = 12.1; lon < 18.86; lon += 0.0411) {
            GeographicPoint s{};
            if (grids.ToSjtsk(GeographicPoint{lat, lon}, 0.0, s) == NationalRoute::Czech) {
                points.push_back(GeographicPoint{lat, lon});
                input += Fixed(lon, 10) + ' ' + Fixed(lat, 10) + " 300\n";
            }
        }
    }
    ASSERT_GT(points.size(), 5000u);
    const auto theirs = Peer({cct, "-d", "6", "+proj=pipeline", "+step", "+proj=unitconvert", "+xy_in=deg",
                              "+xy_out=rad", "+step", "+proj=vgridshift", "+grids=cz_cuzk_CR-2005.tif",
                              "+multiplier=-1", "+step", "+proj=unitconvert", "+xy_in=rad", "+xy_out=deg"},
                             input);
    ASSERT_EQ(theirs.size(), points.size());
    double worst = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        double n = 0.0;
        ASSERT_TRUE(grids.QuasigeoidHeight(points[i], NationalRoute::Czech, n));
        worst = std::max(worst, std::abs(300.0 - n - theirs[i][2]));
    }
    EXPECT_LT(worst, 0.001) << "worst metres in height";
}

} // namespace
} // namespace nordlint::host
