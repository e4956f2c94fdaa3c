// The datum transformation and the way back against PROJ: a table of PROJ's answers kept here, and,
// where PROJ's cs2cs is installed (Debian: proj-bin), 100 000 points run through it and through ours.

#include "Geodesy/Datum.hpp"
#include "Geodesy/Krovak.hpp"
#include "Geodesy/KrovakBlock.hpp"
#include "tests/support/FindInPath.hpp"
#include "tests/support/ScratchDir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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

TEST_P(GeodesyPeerTable, AgreesWithPeerWithinAMillimetre) {
    const PeerCase& c = GetParam();
    const GeographicPoint sjtsk = Etrs89ToSjtsk(c.latitude, c.longitude);
    const GridPoint g = ProjectKrovak(sjtsk.latitude, sjtsk.longitude);
    EXPECT_NEAR(g.east, c.east, 0.001);
    EXPECT_NEAR(g.north, c.north, 0.001);

    const GeographicPoint back = UnprojectKrovak(c.sjtskEast, c.sjtskNorth);
    EXPECT_LT(GroundMetres(c.latitude, back.latitude - c.latitude, back.longitude - c.longitude), 0.001);
    const GeographicPoint etrs89 = SjtskToEtrs89(back.latitude, back.longitude);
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

// cs2cs FROM +to TO with `input` on standard input; its standard output, or nothing on failure.
bool RunCs2cs(const std::string& cs2cs, const std::vector<std::string>& from,
              const std::vector<std::string>& to, const std::string& input,
              const nordlint::testing::ScratchDir& folder, std::string& output) {
    const std::string inPath = (folder / "in.txt").string(), outPath = (folder / "out.txt").string();
    {
        std::ofstream in(inPath, std::ios::binary);
        in << input;
        if (!in.flush()) {
            return false;
        }
    }
    std::vector<std::string> words = {cs2cs, "-f", "%.10f"};
    words.insert(words.end(), from.begin(), from.end());
    words.push_back("+to");
    words.insert(words.end(), to.begin(), to.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, inPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, cs2cs.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return false;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return false;
    }
    std::ifstream out(outPath, std::ios::binary);
    output.assign(std::istreambuf_iterator<char>(out), std::istreambuf_iterator<char>());
    return true;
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
        const GeographicPoint s = Etrs89ToSjtsk(lat[i], lon[i]);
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
        const GeographicPoint e = SjtskToEtrs89(bLat[i], bLon[i]);
        worstEtrs89 = std::max(worstEtrs89, GroundMetres(e.latitude, e.latitude - etrs89[i].second,
                                                         e.longitude - etrs89[i].first));
    }
    EXPECT_LT(worstBack, 0.001) << "the grid back to S-JTSK, worst metres";
    EXPECT_LT(worstEtrs89, 0.001) << "the grid to ETRS89, worst metres";
}

} // namespace
} // namespace nordlint
