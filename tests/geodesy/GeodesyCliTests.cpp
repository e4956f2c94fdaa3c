#include "Host/GeodesyCli.hpp"

#include <gtest/gtest.h>

#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace nordlint::host {
namespace {

// Comma decimals and digit grouping: if any number went through the stream's locale, it shows.
struct CommaNumpunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\1"; }
};

struct CliCase {
    const char* name;
    const char* verb;
    std::vector<std::string> args;
    const char* input;
    const char* out;
    std::vector<std::string> errParts; // each must appear in err; none means err stays empty
    int status;
};

// The millimetre figures of the Křovák answers were cross-checked with PROJ 9.1's krovak.
const CliCase kCliCases[] = {
    // Argument mode.
    {"ArgsConvergence", "convergence", {"50.0755", "14.4378"}, "ignored 1 2\n", "7.8206\n", {}, 0},
    {"ArgsConvergenceSigned", "convergence", {"+50.0755", "14.4378"}, "", "7.8206\n", {}, 0},
    {"ArgsConvergenceOutside", "convergence", {"52", "15"}, "", "nan\n", {}, 0},
    {"ArgsKrovak", "krovak", {"50.0755", "14.4378"}, "", "-741907.189 -1044567.914\n", {}, 0},
    {"ArgsKrovakOutsideStillProjected", "krovak", {"52", "15"}, "", "-674511.382 -837561.244\n", {}, 0},
    {"ArgsOneNumber", "convergence", {"50.0755"}, "", "", {"1 argument"}, 2},
    {"ArgsThreeNumbers", "krovak", {"50", "14", "3"}, "", "", {"3 arguments"}, 2},
    {"ArgsCommaDecimal", "convergence", {"50,0755", "14.4378"}, "", "", {"\"50,0755\""}, 2},
    {"ArgsNotANumber", "krovak", {"50", "east"}, "", "", {"\"east\""}, 2},
    {"ArgsTrailingJunk", "convergence", {"50.0755x", "14.4378"}, "", "", {"\"50.0755x\""}, 2},
    {"ArgsNaN", "convergence", {"nan", "14.4378"}, "", "", {"\"nan\""}, 2},
    {"ArgsInfinity", "krovak", {"50", "-inf"}, "", "", {"\"-inf\""}, 2},
    {"ArgsOverflow", "convergence", {"1e999", "14"}, "", "", {"\"1e999\""}, 2},
    {"UnknownVerb", "sun", {"50", "14"}, "", "", {"\"sun\""}, 2},

    // Line mode.
    {"LinesInOrder",
     "convergence",
     {},
     "50.0755 14.4378\n48.7164 21.2611\n49.1951 16.6068\n",
     "7.8206\n2.6676\n6.1695\n",
     {},
     0},
    {"LinesKrovak",
     "krovak",
     {},
     "50.0755 14.4378\n52 15\n",
     "-741907.189 -1044567.914\n-674511.382 -837561.244\n",
     {},
     0},
    {"LinesOutsideIsNotAnError", "convergence", {}, "52 15\n50.0755 14.4378\n", "nan\n7.8206\n", {}, 0},
    {"LinesBlanksCrAndNoFinalNewline",
     "convergence",
     {},
     " \t50.0755 \t 14.4378\t \r\n+49.1951 16.6068\r\n48.7164 21.2611",
     "7.8206\n6.1695\n2.6676\n",
     {},
     0},
    {"LinesEmptyInput", "convergence", {}, "", "", {}, 0},
    {"LinesMalformedKeepTheirPlace",
     "convergence",
     {},
     "50.0755 14.4378\nabc\n49.1951 16.6068\n50.0755\n1 2 3\n\n50,0755 14,4378\nnan 14\n48.7164 21.2611\n",
     "7.8206\nerror\n6.1695\nerror\nerror\nerror\nerror\nerror\n2.6676\n",
     {"line 2: expected \"LAT LON\", got \"abc\"\n", "line 4: expected \"LAT LON\", got \"50.0755\"\n",
      "line 5: expected \"LAT LON\", got \"1 2 3\"\n", "line 6: expected \"LAT LON\", got \"\"\n",
      "line 7: expected \"LAT LON\", got \"50,0755 14,4378\"\n",
      "line 8: expected \"LAT LON\", got \"nan 14\"\n"},
     2},
    {"LinesMalformedLastLine",
     "krovak",
     {},
     "50.0755 14.4378\n50.0755 14.4378 x\r\n",
     "-741907.189 -1044567.914\nerror\n",
     {"line 2: expected \"LAT LON\", got \"50.0755 14.4378 x\"\n"},
     2},
};

void PrintTo(const CliCase& c, std::ostream* os) {
    *os << c.name;
}

class GeodesyCli : public testing::TestWithParam<CliCase> {};

TEST_P(GeodesyCli, PrintsAnswersAndStatus) {
    const CliCase& c = GetParam();
    const std::locale comma(std::locale::classic(), new CommaNumpunct);
    std::istringstream in(c.input);
    std::ostringstream out;
    std::ostringstream err;
    in.imbue(comma);
    out.imbue(comma);
    err.imbue(comma);

    EXPECT_EQ(RunGeodesyVerb(c.verb, c.args, in, out, err), c.status);
    EXPECT_EQ(out.str(), c.out);
    if (c.errParts.empty()) {
        EXPECT_EQ(err.str(), "");
    }
    for (const std::string& part : c.errParts) {
        EXPECT_NE(err.str().find(part), std::string::npos) << "missing: " << part << "\nerr was:\n"
                                                           << err.str();
    }
}

INSTANTIATE_TEST_SUITE_P(Verbs, GeodesyCli, testing::ValuesIn(kCliCases),
                         [](const testing::TestParamInfo<CliCase>& info) { return info.param.name; });

} // namespace
} // namespace nordlint::host
