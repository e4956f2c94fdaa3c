// The datum transformations and the way back against PROJ: a table of PROJ's answers kept here, and,
// where PROJ's cs2cs and cct are installed (Debian: proj-bin), many points run through them and
// through ours: PROJ's own choice of transformation, and each transformation forced.
//
// PROJ runs with its default data and no network, so that it cannot take a grid-based operation
// (none is installed system-wide; grids in a private PROJ_DATA would change its choice).

#include "Geodesy/Datum.hpp"
#include "Geodesy/GridConvergence.hpp"
#include "Geodesy/Krovak.hpp"
#include "Geodesy/KrovakBlock.hpp"
#include "tests/support/FindInPath.hpp"
#include "tests/support/ReadFile.hpp"
#include "tests/support/RunPeer.hpp"
#include "tests/support/ScratchDir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace nordlint {
namespace {

// Metres on the ground per degree, near enough to judge a millimetre.
constexpr double kMetresPerDegree = 111320.0;

double GroundMetres(double latitude, double dLatitude, double dLongitude) {
    return std::hypot(dLatitude * kMetresPerDegree,
                      dLongitude * kMetresPerDegree * std::cos(latitude * 3.14159265358979323846 / 180.0));
}

// EPSG transformation 4827 as PROJ writes it for cs2cs: +towgs84 takes the position vector
// convention, and ETRS89 is the hub (+towgs84=0,0,0 on GRS80).
const std::vector<std::string> kEtrs89 = {"+proj=longlat", "+ellps=GRS80", "+towgs84=0,0,0"};
const std::vector<std::string> kSjtskGrid = {"+proj=krovak", "+ellps=bessel",
                                             "+towgs84=485,169.5,483.8,7.786,4.398,4.103,0"};
const std::vector<std::string> kSjtskGridNoDatum = {"+proj=krovak", "+ellps=bessel"};
const std::vector<std::string> kSjtskGeographic = {"+proj=longlat", "+ellps=bessel"};

// PROJ 9.1.1's cs2cs with the strings above: ETRS89 (longitude, latitude) to the S-JTSK grid, and
// the grid images of the same numbers taken as S-JTSK latitude and longitude back to ETRS89.
struct PeerCase {
    const char* name;
    double latitude, longitude;             // ETRS89 for `grid`; S-JTSK for `etrs89`
    double east, north;                     // cs2cs from ETRS89
    double sjtskEast, sjtskNorth;           // ProjectKrovak of the same numbers as S-JTSK
    double etrs89Latitude, etrs89Longitude; // cs2cs of (sjtskEast, sjtskNorth) to ETRS89
};

const PeerCase kPeerCases[] = {
    {"SouthWestCorner", 48.55, 12.09, -936275.8749, -1186301.2365, -936336.8117, -1186370.2573, 48.5492968693,
     12.0893425618},
    {"Prague", 50.0755, 14.4378, -741816.9171, -1044491.3459, -741907.1890, -1044567.9139, 50.0747075332,
     14.4366961232},
    {"Brno", 49.1951, 16.6068, -598249.1864, -1160744.0058, -598352.1029, -1160801.1609, 49.1944895436,
     16.6054803135},
    {"Ostrava", 49.8209, 18.2625, -472182.3823, -1103063.2231, -472303.0720, -1103121.4288, 49.8202856275,
     18.2608984148},
    {"Bratislava", 48.1486, 17.1077, -573686.6593, -1280322.0922, -573787.5518, -1280364.6891, 48.1481273788,
     17.1064088035},
    {"Kosice", 48.7164, 21.2611, -262580.6597, -1240038.5800, -262721.0613, -1240072.1027, 48.7160400603,
     21.2592151323},
    {"EastEnd", 49.08, 22.56, -165879.1494, -1203266.0149, -166032.9068, -1203299.4605, 49.0796584351,
     22.5579097709},
    {"NorthEnd", 51.05, 15.0, -687986.2964, -942316.6027, -688087.3141, -942402.4947, 51.0491177400,
     14.9987289802},
};

void PrintTo(const PeerCase& c, std::ostream* os) {
    *os << c.name;
}

class GeodesyPeerTable : public ::testing::TestWithParam<PeerCase> {};

const int k4827 = FindDatumTransformation(4827);

TEST_P(GeodesyPeerTable, AgreesWithPeerWithinAMillimetre) {
    const PeerCase& c = GetParam();
    const GeographicPoint sjtsk = Etrs89ToSjtsk(c.latitude, c.longitude, k4827);
    const GridPoint g = ProjectKrovak(sjtsk.latitude, sjtsk.longitude);
    EXPECT_NEAR(g.east, c.east, 0.001);
    EXPECT_NEAR(g.north, c.north, 0.001);

    const GeographicPoint back = UnprojectKrovak(c.sjtskEast, c.sjtskNorth);
    EXPECT_LT(GroundMetres(c.latitude, back.latitude - c.latitude, back.longitude - c.longitude), 0.001);
    const GeographicPoint etrs89 = SjtskToEtrs89(back.latitude, back.longitude, k4827);
    EXPECT_LT(
        GroundMetres(c.latitude, etrs89.latitude - c.etrs89Latitude, etrs89.longitude - c.etrs89Longitude),
        0.001);
    // Without the transformation the grid lies 80 to 175 m off over the area: what the datum
    // option is for.
    const GridPoint asGiven = ProjectKrovak(c.latitude, c.longitude);
    EXPECT_GT(std::hypot(asGiven.east - c.east, asGiven.north - c.north), 80.0);
}

INSTANTIATE_TEST_SUITE_P(Sites, GeodesyPeerTable, ::testing::ValuesIn(kPeerCases),
                         [](const ::testing::TestParamInfo<PeerCase>& info) { return info.param.name; });

// The environment PROJ's programs run in: ours without PROJ's data and network settings, so that
// they use the installed data and no grid from elsewhere.
const std::vector<std::string>& PeerEnvironment() {
    static const std::vector<std::string> kept = [] {
        std::vector<std::string> v;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string_view entry(*e);
            if (entry.rfind("PROJ_DATA=", 0) != 0 && entry.rfind("PROJ_LIB=", 0) != 0 &&
                entry.rfind("PROJ_NETWORK=", 0) != 0) {
                v.emplace_back(entry);
            }
        }
        v.emplace_back("PROJ_NETWORK=OFF");
        return v;
    }();
    return kept;
}

bool RunPeer(const std::string& program, std::vector<std::string> words, const std::string& input,
             const nordlint::testing::ScratchDir& folder, std::string& output);

// cs2cs FROM +to TO with `input` on standard input; its standard output, or nothing on failure.
bool RunCs2cs(const std::string& cs2cs, const std::vector<std::string>& from,
              const std::vector<std::string>& to, const std::string& input,
              const nordlint::testing::ScratchDir& folder, std::string& output) {
    std::vector<std::string> words = {"-f", "%.10f"};
    words.insert(words.end(), from.begin(), from.end());
    if (!to.empty()) {
        words.push_back("+to");
        words.insert(words.end(), to.begin(), to.end());
    }
    return RunPeer(cs2cs, words, input, folder, output);
}

// PROGRAM WORDS... with `input` on standard input, in PROJ's environment above; its standard output,
// or false on failure.
bool RunPeer(const std::string& program, std::vector<std::string> words, const std::string& input,
             const nordlint::testing::ScratchDir& folder, std::string& output) {
    words.insert(words.begin(), program);
    return nordlint::testing::RunPeerIn(std::move(words), input, PeerEnvironment(), folder.Path(), output);
}

// The first two numbers of each line.
std::vector<std::pair<double, double>> ReadPairs(const std::string& text) {
    std::vector<std::pair<double, double>> pairs;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::pair<double, double> p{NAN, NAN};
        const char* at = line.data();
        const char* const end = line.data() + line.size();
        for (double* target : {&p.first, &p.second}) {
            while (at < end && (*at == ' ' || *at == '\t')) {
                ++at;
            }
            at = std::from_chars(at, end, *target).ptr;
        }
        pairs.push_back(p);
    }
    return pairs;
}

std::string Fixed(double value) {
    char buffer[64];
    return std::string(buffer,
                       std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 9).ptr);
}

// 100 000 points over the area with a margin, ETRS89 to the grid and the grid back to ETRS89 and to
// S-JTSK, all within a millimetre of cs2cs. Ours goes through the block functions, as the batch
// verbs do.
TEST(GeodesyPeer, HundredThousandPointsAgreeWithCs2cs) {
    const std::string cs2cs = nordlint::testing::FindInPath("cs2cs");
    if (cs2cs.empty()) {
        GTEST_SKIP() << "cs2cs not installed (Debian: proj-bin); the table above still checks";
    }
    const nordlint::testing::ScratchDir folder("nordlint-peer");
    constexpr std::size_t kPoints = 100000;
    std::mt19937_64 random(4827);
    std::uniform_real_distribution<double> latitude(47.5, 51.3), longitude(11.8, 22.8);
    std::vector<double> lat(kPoints), lon(kPoints);
    std::string lonLat;
    for (std::size_t i = 0; i < kPoints; ++i) {
        lat[i] = std::stod(Fixed(latitude(random)));
        lon[i] = std::stod(Fixed(longitude(random)));
        lonLat += Fixed(lon[i]) + ' ' + Fixed(lat[i]) + '\n';
    }

    // ETRS89 to the grid.
    std::vector<double> sLat(kPoints), sLon(kPoints), east(kPoints), north(kPoints);
    for (std::size_t i = 0; i < kPoints; ++i) {
        const GeographicPoint s = Etrs89ToSjtsk(lat[i], lon[i], k4827);
        sLat[i] = s.latitude;
        sLon[i] = s.longitude;
    }
    ProjectKrovakBlock(sLat.data(), sLon.data(), east.data(), north.data(), kPoints);
    std::string output;
    ASSERT_TRUE(RunCs2cs(cs2cs, kEtrs89, kSjtskGrid, lonLat, folder, output));
    std::vector<std::pair<double, double>> theirs = ReadPairs(output);
    ASSERT_EQ(theirs.size(), kPoints);
    double worst = 0.0;
    for (std::size_t i = 0; i < kPoints; ++i) {
        worst = std::max({worst, std::abs(east[i] - theirs[i].first), std::abs(north[i] - theirs[i].second)});
    }
    EXPECT_LT(worst, 0.001) << "ETRS89 to the grid, worst metres";

    // The same grid points back to S-JTSK and to ETRS89.
    std::string grid;
    for (std::size_t i = 0; i < kPoints; ++i) {
        grid += Fixed(east[i]) + ' ' + Fixed(north[i]) + '\n';
    }
    std::vector<double> bLat(kPoints), bLon(kPoints);
    UnprojectKrovakBlock(east.data(), north.data(), bLat.data(), bLon.data(), kPoints);
    ASSERT_TRUE(RunCs2cs(cs2cs, kSjtskGridNoDatum, kSjtskGeographic, grid, folder, output));
    theirs = ReadPairs(output);
    ASSERT_EQ(theirs.size(), kPoints);
    double worstBack = 0.0, worstEtrs89 = 0.0;
    std::vector<std::pair<double, double>> etrs89;
    ASSERT_TRUE(RunCs2cs(cs2cs, kSjtskGrid, kEtrs89, grid, folder, output));
    etrs89 = ReadPairs(output);
    ASSERT_EQ(etrs89.size(), kPoints);
    for (std::size_t i = 0; i < kPoints; ++i) {
        worstBack =
            std::max(worstBack, GroundMetres(bLat[i], bLat[i] - theirs[i].second, bLon[i] - theirs[i].first));
        const GeographicPoint e = SjtskToEtrs89(bLat[i], bLon[i], k4827);
        worstEtrs89 = std::max(worstEtrs89, GroundMetres(e.latitude, e.latitude - etrs89[i].second,
                                                         e.longitude - etrs89[i].first));
    }
    EXPECT_LT(worstBack, 0.001) << "the grid back to S-JTSK, worst metres";
    EXPECT_LT(worstEtrs89, 0.001) << "the grid to ETRS89, worst metres";
}

// Which transformation a point takes, as PROJ 9.1.1 chooses (`cs2cs EPSG:4258 EPSG:5514` compared
// with each transformation alone, at these very points: the areas' bounds belong to them).
struct ChoiceCase {
    const char* name;
    double latitude, longitude; // ETRS89
    int epsgCode;
    bool inArea;
};

const ChoiceCase kChoiceCases[] = {
    {"Prague", 50.0755, 14.4378, 1622, true},
    {"Cheb", 50.0796, 12.3739, 1622, true},
    {"MoraviaInSlovakiasArea", 49.0, 17.5, 4829, true},
    {"Bratislava", 48.1486, 17.1077, 4829, true},
    {"SlovakiasWestBound", 49.0, 16.84, 4829, true},
    {"JustWestOfSlovakiasArea", 49.0, 16.8399999, 1622, true},
    {"SlovakiasNorthBound", 49.61, 17.5, 4829, true},
    {"JustNorthOfSlovakiasArea", 49.6100001, 17.5, 1622, true},
    {"CzechiasSouthBound", 48.58, 16.0, 1622, true},
    // cs2cs takes a ballpark shift here, some 100 m off; ours the nearer area's transformation.
    {"JustSouthOfCzechiasArea", 48.5799999, 16.0, 1622, false},
    {"AustriaNearerCzechia", 47.5, 15.0, 1622, false},
    {"PolandNorthOfCzechia", 51.2, 15.0, 1622, false},
    {"UkraineEastOfSlovakia", 48.0, 22.9, 4829, false},
};

void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << c.name;
}

class GeodesyDatumChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(GeodesyDatumChoice, PicksTheMostAccurateWhoseAreaHasIt) {
    const ChoiceCase& c = GetParam();
    const DatumChoice choice = ChooseDatumTransformation(c.latitude, c.longitude);
    ASSERT_GE(choice.index, 0);
    EXPECT_EQ(DatumTransformations()[choice.index].epsgCode, c.epsgCode);
    EXPECT_EQ(choice.inArea, c.inArea);
    // The way back takes the transformation the answer would take the other way.
    const GeographicPoint sjtsk = Etrs89ToSjtsk(c.latitude, c.longitude);
    const GeographicPoint forced = Etrs89ToSjtsk(c.latitude, c.longitude, choice.index);
    EXPECT_EQ(sjtsk.latitude, forced.latitude);
    EXPECT_EQ(sjtsk.longitude, forced.longitude);
    const GeographicPoint back = SjtskToEtrs89(sjtsk.latitude, sjtsk.longitude);
    EXPECT_LT(GroundMetres(c.latitude, back.latitude - c.latitude, back.longitude - c.longitude), 0.01);
}

INSTANTIATE_TEST_SUITE_P(Points, GeodesyDatumChoice, ::testing::ValuesIn(kChoiceCases),
                         [](const ::testing::TestParamInfo<ChoiceCase>& info) { return info.param.name; });

// Points over both areas with a margin of 0.3°, and on their bounds: Czechia's
// (48.58–51.06° N, 12.09–18.86° E) and Slovakia's (47.73–49.61° N, 16.84–22.56° E), which overlap.
std::vector<std::pair<double, double>> PointsOverTheAreas(std::size_t count, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::vector<std::pair<double, double>> points;
    const auto add = [&](double lat, double lon) {
        points.emplace_back(std::stod(Fixed(lat)), std::stod(Fixed(lon)));
    };
    std::uniform_real_distribution<double> latitude(47.43, 51.36), longitude(11.79, 22.86), unit(0.0, 1.0);
    for (std::size_t i = 0; i < count; ++i) {
        add(latitude(random), longitude(random));
    }
    // The bounds themselves, the overlap's included.
    for (int i = 0; i <= 200; ++i) {
        const double t = i / 200.0;
        add(48.58, 12.09 + t * (18.86 - 12.09));
        add(51.06, 12.09 + t * (18.86 - 12.09));
        add(48.58 + t * (51.06 - 48.58), 18.86);
        add(47.73 + t * (49.61 - 47.73), 16.84);
        add(49.61, 16.84 + t * (22.56 - 16.84));
        add(47.73, 16.84 + t * (22.56 - 16.84));
    }
    return points;
}

bool InSomeArea(double latitude, double longitude) {
    return ChooseDatumTransformation(latitude, longitude).inArea;
}

// ETRS89 to the grid as PROJ chooses it (`cs2cs EPSG:4258 EPSG:5514`, PROJ's own choice per point),
// within a millimetre wherever a point lies in an area; outside, where cs2cs takes a ballpark
// shift, ours is flagged. The block functions, as the batch verbs use them.
TEST(GeodesyPeer, PerPointChoiceAgreesWithCs2csWithinAMillimetre) {
    const std::string cs2cs = nordlint::testing::FindInPath("cs2cs");
    if (cs2cs.empty()) {
        GTEST_SKIP() << "cs2cs not installed (Debian: proj-bin); the choice table above still checks";
    }
    const nordlint::testing::ScratchDir folder("nordlint-peer-choice");
    const std::vector<std::pair<double, double>> points = PointsOverTheAreas(60000, 1622);
    const std::size_t n = points.size();
    std::vector<double> lat(n), lon(n), sLat(n), sLon(n), east(n), north(n);
    std::vector<unsigned char> outside(n);
    std::string latLon;
    for (std::size_t i = 0; i < n; ++i) {
        lat[i] = points[i].first;
        lon[i] = points[i].second;
        latLon += Fixed(lat[i]) + ' ' + Fixed(lon[i]) + '\n';
    }
    Etrs89ToSjtskBlock(lat.data(), lon.data(), sLat.data(), sLon.data(), outside.data(), n,
                       kChooseDatumPerPoint);
    ProjectKrovakBlock(sLat.data(), sLon.data(), east.data(), north.data(), n);
    std::string output;
    ASSERT_TRUE(RunCs2cs(cs2cs, {"EPSG:4258", "EPSG:5514"}, {}, latLon, folder, output));
    const std::vector<std::pair<double, double>> theirs = ReadPairs(output);
    ASSERT_EQ(theirs.size(), n);
    double worst = 0.0;
    std::size_t compared = 0, flagged = 0;
    for (std::size_t i = 0; i < n; ++i) {
        ASSERT_EQ(outside[i] != 0, !InSomeArea(lat[i], lon[i])) << lat[i] << ", " << lon[i];
        if (outside[i]) {
            ++flagged;
            continue;
        }
        ++compared;
        const double d = std::max(std::abs(east[i] - theirs[i].first), std::abs(north[i] - theirs[i].second));
        ASSERT_LT(d, 0.001) << lat[i] << ", " << lon[i] << ": ours " << east[i] << " " << north[i]
                            << ", cs2cs " << theirs[i].first << " " << theirs[i].second;
        worst = std::max(worst, d);
    }
    EXPECT_GT(compared, n / 2);
    EXPECT_GT(flagged, 0U);
    RecordProperty("worst_metres", std::to_string(worst));
}

// Each published transformation forced, both ways, against PROJ's own instance of it (`cct
// EPSG:CODE`, and `cct -I` for the reverse; cs2cs cannot be given a Molodensky–Badekas
// transformation by its parameters), over its area with a margin: within a millimetre.
class GeodesyDatumForced : public ::testing::TestWithParam<int> {};

TEST_P(GeodesyDatumForced, AgreesWithPeerBothWays) {
    const std::string cct = nordlint::testing::FindInPath("cct");
    if (cct.empty()) {
        GTEST_SKIP() << "cct not installed (Debian: proj-bin)";
    }
    const int index = GetParam();
    const DatumTransformation& t = DatumTransformations()[index];
    const std::string code = "EPSG:" + std::to_string(t.epsgCode);
    const nordlint::testing::ScratchDir folder("nordlint-peer-forced");
    constexpr std::size_t kPoints = 20000;
    std::mt19937_64 random(static_cast<std::uint64_t>(t.epsgCode));
    std::uniform_real_distribution<double> latitude(t.area.minLatitude - 0.3, t.area.maxLatitude + 0.3),
        longitude(t.area.minLongitude - 0.3, t.area.maxLongitude + 0.3);
    std::vector<double> lat(kPoints), lon(kPoints), forwardLat(kPoints), forwardLon(kPoints),
        reverseLat(kPoints), reverseLon(kPoints);
    std::string input;
    for (std::size_t i = 0; i < kPoints; ++i) {
        lat[i] = std::stod(Fixed(latitude(random)));
        lon[i] = std::stod(Fixed(longitude(random)));
        input += Fixed(lat[i]) + ' ' + Fixed(lon[i]) + " 0\n";
    }
    SjtskToEtrs89Block(lat.data(), lon.data(), forwardLat.data(), forwardLon.data(), nullptr, kPoints, index);
    Etrs89ToSjtskBlock(lat.data(), lon.data(), reverseLat.data(), reverseLon.data(), nullptr, kPoints, index);
    for (const bool reverse : {false, true}) {
        std::string output;
        std::vector<std::string> words = {"-d", "12"};
        if (reverse) {
            words.push_back("-I");
        }
        words.push_back(code);
        ASSERT_TRUE(RunPeer(cct, words, input, folder, output));
        const std::vector<std::pair<double, double>> theirs = ReadPairs(output);
        ASSERT_EQ(theirs.size(), kPoints);
        double worst = 0.0;
        for (std::size_t i = 0; i < kPoints; ++i) {
            const double oursLat = reverse ? reverseLat[i] : forwardLat[i];
            const double oursLon = reverse ? reverseLon[i] : forwardLon[i];
            worst =
                std::max(worst, GroundMetres(lat[i], oursLat - theirs[i].first, oursLon - theirs[i].second));
            // The one-point function gives the block's answer.
            const GeographicPoint one =
                reverse ? Etrs89ToSjtsk(lat[i], lon[i], index) : SjtskToEtrs89(lat[i], lon[i], index);
            ASSERT_NEAR(one.latitude, oursLat, 1e-12);
            ASSERT_NEAR(one.longitude, oursLon, 1e-12);
        }
        EXPECT_LT(worst, 0.001) << code << (reverse ? " reversed" : "") << ", worst metres";
    }
}

INSTANTIATE_TEST_SUITE_P(Transformations, GeodesyDatumForced,
                         ::testing::Range(0, static_cast<int>(DatumTransformationCount())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "EPSG" + std::to_string(DatumTransformations()[info.param].epsgCode);
                         });

// The convergence of the ETRS89 meridian against two points of cs2cs (PROJ's own choice): the
// site and the site 0.001° north in ETRS89, projected, their direction rounded to 4 decimals.
// Sites within the areas, so that cs2cs takes a published transformation.
TEST(GeodesyPeer, ConvergenceFromEtrs89AgreesWithTwoPointsOfCs2cs) {
    const std::string cs2cs = nordlint::testing::FindInPath("cs2cs");
    if (cs2cs.empty()) {
        GTEST_SKIP() << "cs2cs not installed (Debian: proj-bin)";
    }
    const nordlint::testing::ScratchDir folder("nordlint-peer-convergence");
    std::vector<double> lat, lon;
    std::string input;
    for (const auto& p : PointsOverTheAreas(5000, 4829)) {
        const double north = p.first + kConvergenceStep;
        if (InSomeArea(p.first, p.second) && InSomeArea(north, p.second) &&
            ChooseDatumTransformation(p.first, p.second).index ==
                ChooseDatumTransformation(north, p.second).index) {
            lat.push_back(p.first);
            lon.push_back(p.second);
            input +=
                Fixed(p.first) + ' ' + Fixed(p.second) + '\n' + Fixed(north) + ' ' + Fixed(p.second) + '\n';
        }
    }
    const std::size_t n = lat.size();
    std::vector<double> ours(n), sLat(n), sLon(n);
    GridConvergenceFromEtrs89Block(lat.data(), lon.data(), ours.data(), nullptr, n, kChooseDatumPerPoint);
    Etrs89ToSjtskBlock(lat.data(), lon.data(), sLat.data(), sLon.data(), nullptr, n, kChooseDatumPerPoint);
    std::string output;
    ASSERT_TRUE(RunCs2cs(cs2cs, {"EPSG:4258", "EPSG:5514"}, {}, input, folder, output));
    const std::vector<std::pair<double, double>> theirs = ReadPairs(output);
    ASSERT_EQ(theirs.size(), 2 * n);
    std::size_t compared = 0;
    double least = 1.0, most = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double sjtskNorth = GridConvergence(sLat[i], sLon[i]);
        if (std::isnan(sjtskNorth)) {
            EXPECT_TRUE(std::isnan(ours[i]));
            continue;
        }
        const std::pair<double, double>& a = theirs[2 * i];
        const std::pair<double, double>& b = theirs[2 * i + 1];
        const double peer = RoundConvergence(std::atan2(b.first - a.first, b.second - a.second) * 180.0 /
                                             3.14159265358979323846);
        ASSERT_LE(std::abs(ours[i] - peer), 1e-4 + 1e-12) << lat[i] << ", " << lon[i];
        // Not the S-JTSK meridian's north.
        least = std::min(least, ours[i] - sjtskNorth);
        most = std::max(most, ours[i] - sjtskNorth);
        ++compared;
    }
    EXPECT_GT(compared, n / 2);
    RecordProperty("etrs89_minus_sjtsk_north_least", std::to_string(least));
    RecordProperty("etrs89_minus_sjtsk_north_most", std::to_string(most));
    // As Datum.hpp says.
    EXPECT_GE(least, 0.0025 - 1e-9);
    EXPECT_LE(most, 0.0042 + 1e-9);
}

// docs/cli.md's table of the transformations is the code's: each row as the code has it, and no
// other row.
std::string Decimal(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

TEST(GeodesyDatumTable, DocsListTheTransformationsOfTheCode) {
    std::string docs;
    ASSERT_TRUE(nordlint::testing::ReadDisk("docs/cli.md", docs)) << "run from the source folder";
    // The datum's section alone: other tables name EPSG codes too.
    const std::size_t section = docs.find("\n## The datum\n");
    ASSERT_NE(section, std::string::npos);
    docs = docs.substr(section, docs.find("\n## ", section + 1) - section);
    std::size_t rows = 0;
    for (std::size_t at = docs.find("\n| `EPSG:"); at != std::string::npos;
         at = docs.find("\n| `EPSG:", at + 1)) {
        ++rows;
    }
    EXPECT_EQ(rows, DatumTransformationCount());
    for (std::size_t k = 0; k < DatumTransformationCount(); ++k) {
        const DatumTransformation& t = DatumTransformations()[k];
        const std::string row = "\n| `EPSG:" + std::to_string(t.epsgCode) + "` | " + t.name + " | " +
                                t.areaName + " | " + Decimal(t.area.minLatitude) + "–" +
                                Decimal(t.area.maxLatitude) + "° N, " + Decimal(t.area.minLongitude) + "–" +
                                Decimal(t.area.maxLongitude) + "° E | " + Decimal(t.accuracyMetres) +
                                " m |\n";
        EXPECT_NE(docs.find(row), std::string::npos) << "docs/cli.md needs the row" << row;
        EXPECT_EQ(FindDatumTransformation(t.epsgCode), static_cast<int>(k));
    }
}

// What docs/cli.md says of a round trip through --from etrs89 and --to etrs89 with the grid
// printed to the millimetre, each point taking its own transformation: within 2.3 mm, 0.9 mm at
// the median, over both areas.
// Far from the areas (a point the verbs warn of and still compute) each transformation's block
// takes the cosine of the longitude from its sine with the sign of |λ| against 90°: beyond 90° it
// keeps the point on its side of the globe (a shift of about a hundred metres, not a reflection),
// and the way back brings it home: within 0.2 m there, where the reversed small-angle rotation
// falls furthest from the inverse (over the areas RoundTripAsTheDocsSay holds it to millimetres).
TEST(GeodesyDatumTable, FarLongitudesKeepTheirSideBothWays) {
    std::vector<double> lat, lon;
    for (const double latitude : {-60.0, 0.0, 45.0}) {
        for (const double longitude : {-179.5, -120.0, -90.5, 90.5, 120.0, 179.5}) {
            lat.push_back(latitude);
            lon.push_back(longitude);
        }
    }
    const std::size_t n = lat.size();
    for (int index = 0; index < static_cast<int>(DatumTransformationCount()); ++index) {
        std::vector<double> sLat(n), sLon(n), eLat(n), eLon(n);
        Etrs89ToSjtskBlock(lat.data(), lon.data(), sLat.data(), sLon.data(), nullptr, n, index);
        SjtskToEtrs89Block(sLat.data(), sLon.data(), eLat.data(), eLon.data(), nullptr, n, index);
        for (std::size_t i = 0; i < n; ++i) {
            const double dLon = std::remainder(sLon[i] - lon[i], 360.0);
            EXPECT_LT(GroundMetres(lat[i], sLat[i] - lat[i], dLon), 1000.0)
                << DatumTransformations()[index].epsgCode << " at " << lat[i] << ", " << lon[i];
            EXPECT_LT(GroundMetres(lat[i], eLat[i] - lat[i], std::remainder(eLon[i] - lon[i], 360.0)), 0.2)
                << DatumTransformations()[index].epsgCode << " at " << lat[i] << ", " << lon[i];
        }
    }
}

TEST(GeodesyDatumTable, RoundTripAsTheDocsSay) {
    constexpr std::size_t kPoints = 100000;
    std::mt19937_64 random(5514);
    std::uniform_real_distribution<double> latitude(47.73, 51.06), longitude(12.09, 22.56);
    std::vector<double> lat, lon;
    while (lat.size() < kPoints) {
        const double a = latitude(random), b = longitude(random);
        if (InSomeArea(a, b)) {
            lat.push_back(a);
            lon.push_back(b);
        }
    }
    std::vector<double> sLat(kPoints), sLon(kPoints), east(kPoints), north(kPoints), bLat(kPoints),
        bLon(kPoints), eLat(kPoints), eLon(kPoints), metres(kPoints);
    Etrs89ToSjtskBlock(lat.data(), lon.data(), sLat.data(), sLon.data(), nullptr, kPoints,
                       kChooseDatumPerPoint);
    ProjectKrovakBlock(sLat.data(), sLon.data(), east.data(), north.data(), kPoints);
    for (std::size_t i = 0; i < kPoints; ++i) {
        east[i] = std::round(east[i] * 1000.0) / 1000.0;
        north[i] = std::round(north[i] * 1000.0) / 1000.0;
    }
    UnprojectKrovakBlock(east.data(), north.data(), bLat.data(), bLon.data(), kPoints);
    SjtskToEtrs89Block(bLat.data(), bLon.data(), eLat.data(), eLon.data(), nullptr, kPoints,
                       kChooseDatumPerPoint);
    for (std::size_t i = 0; i < kPoints; ++i) {
        metres[i] = GroundMetres(lat[i], eLat[i] - lat[i], eLon[i] - lon[i]);
    }
    std::sort(metres.begin(), metres.end());
    EXPECT_LT(metres.back(), 0.0023);
    EXPECT_LT(metres[kPoints / 2], 0.00095);
    EXPECT_GT(metres[kPoints / 2], 0.00085);
}

// The projection over the globe against cs2cs (+proj=krovak on Bessel latitude and longitude),
// wherever cs2cs gives a number: within a millimetre and 1e-12 of the distance from the cone's
// apex, up to 1e8 m from it. λ and λ ± 360° were two points before the longitude was taken within ±180° of
// the central meridian, up to 3.2e9 m from PROJ's west of 155.17° W. Where PROJ gives no number geodesy_tests
// compares with the steps in binary128.
TEST(GeodesyPeer, ProjectionOverTheGlobeAgreesWithCs2cs) {
    const std::string cs2cs = nordlint::testing::FindInPath("cs2cs");
    if (cs2cs.empty()) {
        GTEST_SKIP() << "cs2cs not installed (Debian: proj-bin)";
    }
    const nordlint::testing::ScratchDir folder("nordlint-peer-globe");
    std::vector<double> lat, lon;
    std::string lonLat;
    for (double a = -89.5; a <= 89.5; a += 1.3) {
        for (double b = -180.0; b <= 180.0; b += 1.7) {
            lat.push_back(std::stod(Fixed(a)));
            lon.push_back(std::stod(Fixed(b)));
            lonLat += Fixed(lon.back()) + ' ' + Fixed(lat.back()) + '\n';
        }
    }
    const std::size_t n = lat.size();
    std::vector<double> east(n), north(n);
    ProjectKrovakBlock(lat.data(), lon.data(), east.data(), north.data(), n);
    std::string output;
    ASSERT_TRUE(RunCs2cs(cs2cs, kSjtskGeographic, kSjtskGridNoDatum, lonLat, folder, output));
    const std::vector<std::pair<double, double>> theirs = ReadPairs(output);
    ASSERT_EQ(theirs.size(), n);
    std::size_t compared = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (!std::isfinite(theirs[i].first) || !std::isfinite(theirs[i].second)) {
            continue;
        }
        ++compared;
        // Beyond 1e8 m from the apex (towards the point opposite the cone's axis) both lose digits
        // to 1 + sin S in double arithmetic.
        const double rho = std::hypot(theirs[i].first, theirs[i].second);
        const double limit = rho <= 1e8 ? 0.001 + 1e-12 * rho : 1e-10 * rho;
        ASSERT_LT(std::hypot(east[i] - theirs[i].first, north[i] - theirs[i].second), limit)
            << lat[i] << ", " << lon[i] << ": ours " << east[i] << " " << north[i] << ", cs2cs "
            << theirs[i].first << " " << theirs[i].second;
    }
    EXPECT_GT(compared, n * 9 / 10);
}

} // namespace
} // namespace nordlint
