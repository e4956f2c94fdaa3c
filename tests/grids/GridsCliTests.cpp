// The verbs with --grids and --heights: answers, notes, refusals, and the longest line.

#include "Host/Tools/GeodesyBatch.hpp"
#include "Host/Tools/GeodesyCli.hpp"
#include "Host/Tools/NationalGridStep.hpp"
#include "tests/grids/GridFolder.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace nordlint::host {
namespace {

std::string Repeated(const std::string& line, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += line;
    }
    return text;
}

struct CliCase {
    const char* name;
    const char* verb;
    std::vector<std::string> args; // --grid-folder and the test's grids are put in front
    std::string input;
    std::string out;
    std::vector<std::string> errParts; // each must be in standard error; none when empty
    int status;
};

// Reference values: the whole-route point is PROJ 9.4's with the Czech table and CR-2005 (as quoted
// in PROJ's pull request 4044), at height 0 ours (a millimetre from it at 100 m); the convergence
// is the ETRS89 meridian's through the route, the direction of the grid images of 50 N 15 E and of
// the point 0.001° north of it (7.395318° from the route's one-point functions; the Helmert gives
// 7.3930, the Czech table's offsets turning by 0.0023° there); Bratislava's is PROJ 9.1.1's cs2cs EPSG:4258
// EPSG:5514 with the Slovak grid (−573685.1846 −1280322.5129), its height cs2cs EPSG:4937 EPSG:5514+8357
// (156.1107 at 200 m); Vienna, off both grids, is what the verb gives without --grids (EPSG:4829's area is
// the nearer).
const CliCase kCliCases[] = {
    {"CzechRouteWithHeight",
     "krovak",
     {"--from", "etrs89", "--grids", "--heights"},
     "50 15 100 BOD\n",
     "-703011.900 -1058147.294 55.562 BOD\n",
     {},
     0},
    {"SlovakRouteCsvNumbered",
     "krovak",
     {"--from", "etrs89", "--grids", "--heights", "--csv", "--numbered"},
     "P2;48.1486;17.1077;200;x\n",
     "P2;-573685.184;-1280322.513;156.111;x\n",
     {},
     0},
    {"SlovakRouteArguments",
     "krovak",
     {"--from", "etrs89", "--grids", "48.1486", "17.1077"},
     "",
     "-573685.185 -1280322.513\n",
     {},
     0},
    {"WayBackWithHeight",
     "krovak-inverse",
     {"--to", "etrs89", "--grids", "--heights"},
     "-703011.900 -1058147.294 55.562\n",
     "50.000000007 15.000000000 100.000\n",
     {},
     0},
    {"OffTheGridsTakesTheHelmertWithANote",
     "krovak",
     {"--from", "etrs89", "--grids"},
     "50 15\n48.2082 16.3738\n",
     "-703011.899 -1058147.293\n-627259.886 -1267962.146\n",
     {"line 2: note: off the national grids, taken by the Helmert transformation EPSG:4829"},
     0},
    {"NotesOfTenLinesThenTheirCount",
     "krovak",
     {"--from", "etrs89", "--grids"},
     Repeated("48.2082 16.3738\n", 12),
     Repeated("-627259.886 -1267962.146\n", 12),
     {"line 10: note: off the national grids", "note: 2 more lines off the national grids"},
     0},
    {"NoQuasigeoidGivesNan",
     "krovak",
     {"--from", "etrs89", "--grids", "--heights"},
     "48.2082 16.3738 200\n",
     "-627259.886 -1267962.146 nan\n",
     {"line 1: note: off the national grids", "no quasigeoid covers the point"},
     0},
    {"ConvergenceOnTheRoute", "convergence", {"--from", "etrs89", "--grids"}, "50 15\n", "7.3953\n", {}, 0},
    {"HeightMissing",
     "krovak",
     {"--from", "etrs89", "--grids", "--heights"},
     "50 15\n50 15 abc\n",
     "error\nerror\n",
     {"line 1: expected \"LAT LON HEIGHT\"", "line 2: expected \"LAT LON HEIGHT\""},
     2},
    {"GridsNeedEtrs89", "krovak", {"--grids"}, "50 15\n", "", {"krovak: --grids goes with --from etrs89"}, 2},
    {"GridsNeedEtrs89WayBack", "krovak-inverse", {"--grids"}, "", "", {"--grids goes with --to etrs89"}, 2},
    {"HeightsNeedGrids",
     "krovak",
     {"--from", "etrs89", "--heights"},
     "",
     "",
     {"--heights goes with --grids"},
     2},
};

void PrintTo(const CliCase& c, std::ostream* os) {
    *os << c.name;
}

class GridsCli : public ::testing::TestWithParam<CliCase> {};

TEST_P(GridsCli, PrintsAnswersNotesAndStatus) {
    const CliCase& c = GetParam();
    std::vector<std::string> args = {"--grid-folder", nordlint::testing::GridFolder().string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::istringstream in(c.input);
    std::ostringstream out, err;
    EXPECT_EQ(RunGeodesyVerb(c.verb, args, in, out, err), c.status) << err.str();
    EXPECT_EQ(out.str(), c.out);
    for (const std::string& part : c.errParts) {
        EXPECT_NE(err.str().find(part), std::string::npos) << "missing: " << part << "\nerr was:\n"
                                                           << err.str();
    }
    if (c.errParts.empty()) {
        EXPECT_EQ(err.str(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Verbs, GridsCli, ::testing::ValuesIn(kCliCases),
                         [](const ::testing::TestParamInfo<CliCase>& info) { return info.param.name; });

// A folder without the grids ends the verb before any input is read, naming the file (exit 1).
TEST(GridsCliFolder, MissingGridsAreNamed) {
    std::istringstream in("50 15\n");
    std::ostringstream out, err;
    EXPECT_EQ(RunGeodesyVerb("krovak", {"--grid-folder", "no-such-folder", "--from", "etrs89", "--grids"}, in,
                             out, err),
              1);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find("cannot read the national grids: no-such-folder/"), std::string::npos)
        << err.str();
}

// Without --grid-folder the environment variable names the folder.
TEST(GridsCliFolder, EnvironmentNamesTheFolder) {
    GeodesyOptions options;
    ::setenv(cli::kGridFolderVariable, "some/folder", 1);
    EXPECT_EQ(cli::GridFolder(options), std::filesystem::path("some/folder"));
    options.gridFolder = "other";
    EXPECT_EQ(cli::GridFolder(options), std::filesystem::path("other"));
    ::unsetenv(cli::kGridFolderVariable);
    options.gridFolder.clear();
    EXPECT_EQ(cli::GridFolder(options).filename(), "grids");
}

// The longest line with a height and a passed-through text comes out whole, in both directions.
TEST(GridsCliFolder, TheLongestLineWithAHeightComesOutWhole) {
    struct Direction {
        const char* verb;
        const char* datum;
        std::string point, answer;
    };
    const Direction directions[] = {
        {"krovak", "--from", "50 15 -1e308", "-703011.900 -1058147.294 " + std::string(1, '-')},
        {"krovak-inverse", "--to", "-703011.900 -1058147.294 1e308", "50.000000000 15.000000000 "},
    };
    for (const Direction& d : directions) {
        const std::string rest = ' ' + std::string(GeodesyBatch::kMaxLineBytes - d.point.size() - 1, 'h');
        std::istringstream in(d.point + rest + "\n");
        std::ostringstream out, err;
        EXPECT_EQ(RunGeodesyVerb(d.verb,
                                 {"--grid-folder", nordlint::testing::GridFolder().string(), d.datum,
                                  "etrs89", "--grids", "--heights"},
                                 in, out, err),
                  0)
            << err.str();
        const std::string text = out.str();
        ASSERT_GT(text.size(), rest.size() + 1);
        EXPECT_EQ(text.substr(text.size() - rest.size() - 1), rest + "\n") << d.verb;
        if (std::string(d.verb) == "krovak") {
            // The way back's Helmert has no point for such a height (its answer is nan).
            EXPECT_GT(text.size(), std::size_t{308} + rest.size()) << d.verb << ": the height's 309 digits";
        }
    }
}

} // namespace
} // namespace nordlint::host
