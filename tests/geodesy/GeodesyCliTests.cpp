#include "Host/Tools/GeodesyBatch.hpp"
#include "Host/Tools/GeodesyCli.hpp"
#include "Host/Tools/NumberReading.hpp"

#include "Host/System/NumberText.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <locale>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace nordlint::host {
namespace {

using namespace std::string_literals;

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
    std::string input;
    std::string out;
    std::vector<std::string> errParts; // each must appear in err; none means err stays empty
    int status;
};

const std::string kMegabyteLine = std::string(1 << 20, '7') + " 14";

// Answers of the CLI from before its input was read in blocks and its numbers formatted by hand;
// not a byte of them may change. The millimetre figures of the Křovák answers were cross-checked
// with PROJ 9.1's krovak.
const char* const kSamplePoints = "50.0755 14.4378\n49.1951 16.6068\n48.7164 21.2611\n47.7 12.0\n51.1 22.6\n"
                                  "52 15\n0 0\n35.5 -10.25\n60 30\n-45 100.5\n84.9 -170\n-84.9 179.9\n"
                                  "49.5 24.833333333333333\n50.2090117 16.8497719\n0.001 -0.001\n"
                                  "48.97 13.5123456\n";

const CliCase kCliCases[] = {
    // Argument mode.
    {"ArgsConvergence", "convergence", {"50.0755", "14.4378"}, "ignored 1 2\n", "7.8206\n", {}, 0},
    {"ArgsConvergenceSigned", "convergence", {"+50.0755", "14.4378"}, "", "7.8206\n", {}, 0},
    {"ArgsConvergenceOutside", "convergence", {"52", "15"}, "", "nan\n", {}, 0},
    {"ArgsKrovak", "krovak", {"50.0755", "14.4378"}, "", "-741907.189 -1044567.914\n", {}, 0},
    {"ArgsKrovakOutsideStillProjected", "krovak", {"52", "15"}, "", "-674511.382 -837561.244\n", {}, 0},
    {"ArgsKrovakNorthPole", "krovak", {"90", "14"}, "", "0.000 -3420287.041\n", {}, 0},
    {"ArgsUnderflowIsZero", "krovak", {"1e-400", "-1e-400"}, "", "-3511150.389 -6690755.723\n", {}, 0},
    {"ArgsOneNumber", "convergence", {"50.0755"}, "", "", {"1 argument"}, 2},
    {"ArgsThreeNumbers", "krovak", {"50", "14", "3"}, "", "", {"3 arguments"}, 2},
    {"ArgsCommaDecimal", "convergence", {"50,0755", "14.4378"}, "", "", {"\"50,0755\""}, 2},
    {"ArgsNotANumber", "krovak", {"50", "east"}, "", "", {"\"east\""}, 2},
    {"ArgsTrailingJunk", "convergence", {"50.0755x", "14.4378"}, "", "", {"\"50.0755x\""}, 2},
    {"ArgsNaN", "convergence", {"nan", "14.4378"}, "", "", {"\"nan\""}, 2},
    {"ArgsInfinity", "krovak", {"50", "-inf"}, "", "", {"\"-inf\""}, 2},
    {"ArgsOverflow", "convergence", {"1e999", "14"}, "", "", {"\"1e999\""}, 2},
    {"ArgsBeyondTheNorthPole",
     "krovak",
     {"90.5", "14"},
     "",
     "",
     {"latitude outside -90..90, got \"90.5\""},
     2},
    {"ArgsBeyondTheDateLine",
     "convergence",
     {"50", "-180.01"},
     "",
     "",
     {"longitude outside -180..180, got \"-180.01\""},
     2},
    {"ArgsControlBytes", "krovak", {"50\x1b[0m", "14"}, "", "", {"got \"50\\x1B[0m\""}, 2},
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
    {"LinesSampleUnchanged",
     "krovak",
     {},
     kSamplePoints,
     "-741907.189 -1044567.914\n-598352.103 -1160801.161\n-262721.061 -1240072.103\n"
     "-958777.675 -1278479.693\n-156588.712 -978716.789\n-674511.382 -837561.244\n"
     "-3511150.389 -6690755.723\n-3173500.989 -2003889.967\n298479.761 -48442.771\n"
     "17177944.070 -13126537.516\n156037.513 -3998340.906\n4455929.932 -52189434.841\n"
     "0.000 -1159048.160\n-568990.998 -1050538.627\n-3511257.114 -6690580.301\n"
     "-825697.071 -1156726.175\n",
     {},
     0},
    {"LinesSampleUnchangedConvergence",
     "convergence",
     {},
     kSamplePoints,
     "7.8206\n6.1695\n2.6676\n9.6644\n1.6582\nnan\nnan\nnan\nnan\nnan\nnan\nnan\nnan\n5.9824\nnan\n8.5248\n",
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
    {"LinesBlankStayBlank",
     "convergence",
     {},
     "\n50.0755 14.4378\n \t\n\n48.7164 21.2611\n\n",
     "\n7.8206\n\n\n2.6676\n\n",
     {},
     0},
    // CR alone ends a line, CR LF is one line end, LF CR two.
    {"LinesEveryLineEnd",
     "convergence",
     {},
     "50.0755 14.4378\r48.7164 21.2611\r\n49.1951 16.6068\n\r50.0755 14.4378\r\r",
     "7.8206\n2.6676\n6.1695\n\n7.8206\n\n",
     {},
     0},
    {"LinesMalformedKeepTheirPlace",
     "convergence",
     {},
     "50.0755 14.4378\nabc\n49.1951 16.6068\n50.0755\n1 x 3\n\n50,0755 14,4378\nnan 14\n48.7164 21.2611\n",
     "7.8206\nerror\n6.1695\nerror\nerror\n\nerror\nerror\n2.6676\n",
     {"line 2: expected \"LAT LON\", got \"abc\"\n", "line 4: expected \"LAT LON\", got \"50.0755\"\n",
      "line 5: expected \"LAT LON\", got \"1 x 3\"\n",
      "line 7: expected \"LAT LON\", got \"50,0755 14,4378\"\n",
      "line 8: expected \"LAT LON\", got \"nan 14\"\n"},
     2},
    {"LinesMalformedLastLine",
     "krovak",
     {},
     "50.0755 14.4378\n50.0755 x 14.4378\r\n",
     "-741907.189 -1044567.914\nerror\n",
     {"line 2: expected \"LAT LON\", got \"50.0755 x 14.4378\"\n"},
     2},
    {"LinesTheScenarioNumbers",
     "krovak",
     {},
     "1e-400 -1e-400\n-0 +0.0\n5.00755e1 1.44378E+1\n50.0755\v14.4378\f\n",
     "-3511150.389 -6690755.723\n-3511150.389 -6690755.723\n-741907.189 -1044567.914\n"
     "-741907.189 -1044567.914\n",
     {},
     0},
    {"LinesOutOfRange",
     "krovak",
     {},
     "90.0000001 14\n-91 14\n50 180.5\n50 -181\n90 14\n-90 14\n1e999 14\n",
     "error\nerror\nerror\nerror\n0.000 -3420287.041\n0.000 -44306739.171\nerror\n",
     {"line 1: latitude outside -90..90, got \"90.0000001\"\n",
      "line 2: latitude outside -90..90, got \"-91\"\n",
      "line 3: longitude outside -180..180, got \"180.5\"\n",
      "line 4: longitude outside -180..180, got \"-181\"\n",
      "line 7: expected \"LAT LON\", got \"1e999 14\"\n"},
     2},
    {"LinesOutOfRangeConvergence",
     "convergence",
     {},
     "91 15\n52 15\n",
     "error\nnan\n",
     {"line 1: latitude outside -90..90, got \"91\"\n"},
     2},
    {"LinesNul",
     "convergence",
     {},
     "50.0755 14.4378\0\n\0\n50.0755\0 14.4378\n48.7164 21.2611\n"s,
     "error\nerror\nerror\n2.6676\n",
     {"line 1: expected \"LAT LON\", got \"50.0755 14.4378\\0\"\n",
      "line 2: expected \"LAT LON\", got \"\\0\"\n",
      "line 3: expected \"LAT LON\", got \"50.0755\\0 14.4378\"\n"},
     2},
    {"LinesControlBytesAndBrokenText",
     "krovak",
     {},
     "\x1b[2J50 14\n50.0755\x7f 14\n\x01\x02\n50 14\x85\n50 14\xc2\x85\nPlze\xc5\x88 13.3776\n",
     "error\nerror\nerror\nerror\nerror\nerror\n",
     {"line 1: expected \"LAT LON\", got \"\\x1B[2J50 14\"\n",
      "line 2: expected \"LAT LON\", got \"50.0755\\x7F 14\"\n",
      "line 3: expected \"LAT LON\", got \"\\x01\\x02\"\n",
      "line 4: expected \"LAT LON\", got \"50 14\\x85\"\n",
      "line 5: expected \"LAT LON\", got \"50 14\\xC2\\x85\"\n",
      "line 6: expected \"LAT LON\", got \"Plze\xc5\x88 13.3776\"\n"},
     2},
    {"LinesMegabyteLine",
     "convergence",
     {},
     kMegabyteLine + "\n50.0755 14.4378\n",
     "error\n7.8206\n",
     {"line 1: expected \"LAT LON\", got \"" + std::string(64, '7') + "\" (the first 64 of 1048579 bytes)\n"},
     2},
    // What follows the coordinates passes through, as surveyors' lists have it (a height, a code);
    // blanks at the end of a line are not kept.
    {"LinesPassHeightAndCodeThrough",
     "krovak",
     {},
     "50.0755 14.4378 305.20 BOD7\n48.7164\t21.2611\t212.4\t \n52 15 3\n",
     "-741907.189 -1044567.914 305.20 BOD7\n-262721.061 -1240072.103\t212.4\n"
     "-674511.382 -837561.244 3\n",
     {},
     0},
    {"LinesConvergencePassesThrough",
     "convergence",
     {},
     "50.0755 14.4378 P1\n52 15 P2\n",
     "7.8206 P1\nnan P2\n",
     {},
     0},
    {"LinesNumbered",
     "krovak",
     {"--numbered"},
     "P12 50.0755 14.4378 305.2\n  7 48.7164 21.2611\nP13 50.0755\nP14 x 14\n",
     "P12 -741907.189 -1044567.914 305.2\n7 -262721.061 -1240072.103\nerror\nerror\n",
     {"line 3: expected \"NUMBER LAT LON\", got \"P13 50.0755\"\n",
      "line 4: expected \"NUMBER LAT LON\", got \"P14 x 14\"\n"},
     2},
    // The separator each line has first is the one it keeps; blanks around a field do not count.
    {"LinesCsv",
     "krovak",
     {"--csv", "--numbered"},
     "P1;50.0755;14.4378;305.2;BOD\nP2 , 48.7164 ,21.2611\nP3;50.0755\n50.0755 14.4378\n;50;14\n",
     "P1;-741907.189;-1044567.914;305.2;BOD\nP2,-262721.061,-1240072.103\nerror\nerror\nerror\n",
     {"line 3: expected \"NUMBER;LAT;LON\" or \"NUMBER,LAT,LON\", got \"P3;50.0755\"\n",
      "line 4: expected \"NUMBER;LAT;LON\" or \"NUMBER,LAT,LON\", got \"50.0755 14.4378\"\n",
      "line 5: expected \"NUMBER;LAT;LON\" or \"NUMBER,LAT,LON\", got \";50;14\"\n"},
     2},
    {"LinesCsvConvergence", "convergence", {"--csv"}, "50.0755,14.4378,x\n \t\n", "7.8206,x\n\n", {}, 0},
    {"LinesYx", "krovak", {"--yx"}, "50.0755 14.4378 h\n", "741907.189 1044567.914 h\n", {}, 0},
    // The way back. Reference: PROJ 9.1.1's cs2cs +proj=krovak +ellps=bessel +to +proj=longlat
    // +ellps=bessel gives 50.075500000 14.437800000 for the grid point.
    {"LinesInverse",
     "krovak-inverse",
     {},
     "-741907.189 -1044567.914 BOD\nabc 1\n",
     "50.075500000 14.437800000 BOD\nerror\n",
     {"line 2: expected \"EAST NORTH\", got \"abc 1\"\n"},
     2},
    {"LinesInverseYx",
     "krovak-inverse",
     {"--yx"},
     "741907.189 1044567.914\n",
     "50.075500000 14.437800000\n",
     {},
     0},
    // ETRS89: PROJ 9.1.1's `cs2cs EPSG:4258 EPSG:5514` (EPSG:1622 at Prague, no grid files) gives
    // -741817.8193 -1044492.5394 for 50.0755 N 14.4378 E, and `cs2cs EPSG:5514 EPSG:4258` gives
    // 50.075500015 14.437800005 for the rounded grid point.
    {"ArgsFromEtrs89",
     "krovak",
     {"--from", "etrs89", "50.0755", "14.4378"},
     "",
     "-741817.819 -1044492.539\n",
     {},
     0},
    {"ArgsConvergenceFromEtrs89",
     "convergence",
     {"--from", "etrs89", "50.0755", "14.4378"},
     "",
     "7.8197\n",
     {},
     0},
    {"ArgsInverseToEtrs89",
     "krovak-inverse",
     {"--to", "etrs89", "-741817.819", "-1044492.539"},
     "",
     "50.075500015 14.437800005\n",
     {},
     0},
    {"ArgsNegativeNumberIsNoOption",
     "krovak-inverse",
     {"-741907.189", "-1044567.914"},
     "",
     "50.075500000 14.437800000\n",
     {},
     0},
    {"ArgsUnknownDatum",
     "krovak",
     {"--from", "wgs84", "50", "14"},
     "",
     "",
     {"--from takes etrs89, got \"wgs84\""},
     2},
    {"ArgsDatumWithoutName", "convergence", {"--from"}, "", "", {"--from takes etrs89, got nothing"}, 2},
    {"ArgsDatumTheWrongWay",
     "krovak",
     {"--to", "etrs89", "50", "14"},
     "",
     "",
     {"unknown option \"--to\""},
     2},
    {"ArgsCsvNeedsLines",
     "krovak",
     {"--csv", "50", "14"},
     "",
     "",
     {"--csv, --numbered", " are for lines"},
     2},
    {"ArgsInverseOneNumber",
     "krovak-inverse",
     {"--yx", "741907.189"},
     "",
     "",
     {"expected Y X (or no arguments and \"Y X\" lines"},
     2},
    {"LinesShownUpToAWholeCharacter",
     "convergence",
     {},
     std::string(63, 'a') + "\xc5\x88\xc5\x88 14\n",
     "error\n",
     {"line 1: expected \"LAT LON\", got \"" + std::string(63, 'a') + "\" (the first 63 of 70 bytes)\n"},
     2},
};

void PrintTo(const CliCase& c, std::ostream* os) {
    *os << c.name;
}

void ExpectErrParts(const CliCase& c, const std::string& err) {
    if (c.errParts.empty()) {
        EXPECT_EQ(err, "");
    }
    for (const std::string& part : c.errParts) {
        EXPECT_NE(err.find(part), std::string::npos) << "missing: " << part << "\nerr was:\n" << err;
    }
    // Whatever the input held, a message shows none of its control bytes and no more than a glimpse.
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < err.size(); ++i) {
        const unsigned char ch = static_cast<unsigned char>(err[i]);
        EXPECT_FALSE((ch < 0x20 && ch != '\n') || ch == 0x7F) << "raw byte " << int{ch} << " at " << i;
        if (ch == '\n') {
            EXPECT_LT(i - lineStart, 200u) << err.substr(lineStart, 200);
            lineStart = i + 1;
        }
    }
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
    ExpectErrParts(c, err.str());
}

// However the input is cut into pieces, a line may end in any of them (a CR LF may be split too):
// the answers, the messages and the status stay the same.
class GeodesyCliLines : public testing::TestWithParam<CliCase> {};

TEST_P(GeodesyCliLines, AnswersDoNotDependOnHowTheInputIsCut) {
    const CliCase& c = GetParam();
    GeodesyVerb verb;
    ASSERT_TRUE(FindGeodesyVerb(c.verb, verb));
    const auto run = [&](const std::vector<std::size_t>& cuts, std::string& out, std::string& err) {
        std::ostringstream errStream;
        GeodesyBatch batch(
            verb,
            [&out](const char* data, std::size_t size) {
                out.append(data, size);
                return true;
            },
            errStream, false);
        std::size_t from = 0;
        for (std::size_t cut : cuts) {
            batch.Feed(c.input.data() + from, cut - from);
            from = cut;
        }
        batch.Feed(c.input.data() + from, c.input.size() - from);
        const int status = batch.Finish();
        err = errStream.str();
        return status;
    };
    std::string wholeOut, wholeErr;
    ASSERT_EQ(run({}, wholeOut, wholeErr), c.status);
    ASSERT_EQ(wholeOut, c.out);

    std::vector<std::vector<std::size_t>> cutPatterns;
    std::vector<std::size_t> everyByte;
    for (std::size_t i = 1; i < c.input.size(); ++i) {
        everyByte.push_back(i);
        if (c.input.size() < 4096) {
            cutPatterns.push_back({i});
        }
    }
    cutPatterns.push_back(everyByte);
    for (const std::vector<std::size_t>& cuts : cutPatterns) {
        std::string out, err;
        EXPECT_EQ(run(cuts, out, err), c.status);
        EXPECT_EQ(out, wholeOut) << "cut into " << cuts.size() + 1 << " pieces, first cut at "
                                 << cuts.front();
        EXPECT_EQ(err, wholeErr) << "cut into " << cuts.size() + 1 << " pieces, first cut at "
                                 << cuts.front();
        if (HasFailure()) {
            break;
        }
    }
}

std::vector<CliCase> LineModeCases() {
    std::vector<CliCase> cases;
    for (const CliCase& c : kCliCases) {
        if (c.args.empty()) {
            cases.push_back(c);
        }
    }
    return cases;
}

std::string CaseName(const testing::TestParamInfo<CliCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Verbs, GeodesyCli, testing::ValuesIn(kCliCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Verbs, GeodesyCliLines, testing::ValuesIn(LineModeCases()), CaseName);

// The answers go out in blocks: one write for many lines, unless each line is asked for.
TEST(GeodesyBatchOutput, WritesBlocksUnlessEachLineIsAsked) {
    std::string input;
    for (int i = 0; i < 10000; ++i) {
        input += "50.0755 14.4378\n";
    }
    for (const bool eachLine : {false, true}) {
        std::size_t writes = 0;
        std::string out;
        std::ostringstream err;
        GeodesyBatch batch(
            GeodesyVerb::Krovak,
            [&](const char* data, std::size_t size) {
                ++writes;
                out.append(data, size);
                return true;
            },
            err, eachLine);
        batch.Feed(input.data(), input.size());
        EXPECT_EQ(batch.Finish(), 0);
        EXPECT_EQ(out.size(), 10000u * std::strlen("-741907.189 -1044567.914\n"));
        if (eachLine) {
            EXPECT_EQ(writes, 10000u);
        } else {
            EXPECT_LE(writes, out.size() / 65536 + 1);
        }
    }
}

// A file descriptor for `bytes`, read from the start.
int InputFile(const std::string& bytes) {
    FILE* file = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fflush(file);
    const int fd = ::dup(fileno(file));
    std::fclose(file);
    ::lseek(fd, 0, SEEK_SET);
    return fd;
}

std::string ReadAll(int fd) {
    std::string bytes;
    ::lseek(fd, 0, SEEK_SET);
    char block[4096];
    ssize_t n = 0;
    while ((n = ::read(fd, block, sizeof block)) > 0) {
        bytes.append(block, static_cast<std::size_t>(n));
    }
    return bytes;
}

// The program's own way: the same answers as through streams, and a failing read or write is
// reported with status 1 after the answers that could be written.
TEST(GeodesyCliDescriptors, AnswersAsThroughStreams) {
    const int in = InputFile(kSamplePoints + "abc\n"s);
    const int out = InputFile("");
    std::ostringstream err;
    EXPECT_EQ(RunGeodesyVerbOnDescriptors("krovak", {}, in, out, err), 2);
    std::istringstream streamIn(kSamplePoints + "abc\n"s);
    std::ostringstream streamOut, streamErr;
    EXPECT_EQ(RunGeodesyVerb("krovak", {}, streamIn, streamOut, streamErr), 2);
    EXPECT_EQ(ReadAll(out), streamOut.str());
    EXPECT_EQ(err.str(), streamErr.str());
    ::close(in);
    ::close(out);
}

TEST(GeodesyCliDescriptors, ReadAndWriteFailuresAreReported) {
    struct Failure {
        const char* name;
        int in;
        int out;
        const char* errPart;
    };
    const int points = InputFile("50.0755 14.4378\n");
    const int directory = ::open(".", O_RDONLY | O_DIRECTORY);
    const int full = ::open("/dev/full", O_WRONLY);
    const int sink = InputFile("");
    ASSERT_GE(directory, 0);
    ASSERT_GE(full, 0);
    const Failure failures[] = {
        {"unreadable input", directory, sink, "krovak: cannot read the input: "},
        {"full output", points, full, "krovak: cannot write the answers: "},
    };
    for (const Failure& f : failures) {
        std::ostringstream err;
        EXPECT_EQ(RunGeodesyVerbOnDescriptors("krovak", {}, f.in, f.out, err), 1) << f.name;
        EXPECT_NE(err.str().find(f.errPart), std::string::npos) << f.name << ": " << err.str();
    }
    std::ostringstream err;
    EXPECT_EQ(RunGeodesyVerbOnDescriptors("krovak", {"50.0755", "14.4378"}, points, full, err), 1);
    EXPECT_NE(err.str().find("krovak: cannot write the answer: "), std::string::npos) << err.str();
    for (int fd : {points, directory, full, sink}) {
        ::close(fd);
    }
}

// The CLI's own number reading must give ParseReal's answer, bit for bit, refusals included.
TEST(GeodesyCliNumbers, ReadDecimalReadsAsParseReal) {
    std::vector<std::string> texts = {"50.0755",
                                      "-0",
                                      "+0.0",
                                      ".5",
                                      "5.",
                                      "-.5",
                                      "",
                                      "+",
                                      "-",
                                      ".",
                                      "1.2.3",
                                      "123456789012345",
                                      "1234567890123456",
                                      "9007199254740993",
                                      "0.000000000000001",
                                      "000000000000000050.5",
                                      "1e-400",
                                      "-1e-400",
                                      "1e999",
                                      "1,5",
                                      " 1",
                                      "1 ",
                                      "0x10",
                                      "inf",
                                      "nan",
                                      "--1",
                                      "+-1",
                                      "1e",
                                      "1e+",
                                      "5.00755e1",
                                      "\xc2\xb9"};
    std::mt19937_64 random(7);
    const char kAlphabet[] = "0123456789.+-e";
    for (int i = 0; i < 100000; ++i) {
        std::string text;
        const std::size_t length = 1 + random() % 20;
        const bool plain = i % 2 == 0; // half of them plain decimals, the shape that takes the shortcut
        if (plain && random() % 3 == 0) {
            text += random() % 2 == 0 ? '-' : '+';
        }
        for (std::size_t j = 0; j < length; ++j) {
            text += plain ? kAlphabet[random() % 10] : kAlphabet[random() % (sizeof kAlphabet - 1)];
        }
        if (plain) {
            text.insert(random() % (text.size() + 1), 1, '.');
        }
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        double expected = 12345.0, actual = 12345.0;
        const bool expectedOk = ParseReal(text, expected);
        ASSERT_EQ(ReadDecimal(text, actual), expectedOk) << '"' << text << '"';
        ASSERT_EQ(std::signbit(actual), std::signbit(expected)) << '"' << text << '"';
        ASSERT_EQ(actual, expected) << '"' << text << '"';
    }
}

// The CLI's own fixed notation must be std::to_chars', without the minus of a zero.
TEST(GeodesyCliNumbers, WriteFixedWritesAsToChars) {
    struct Written {
        double value;
        int decimals;
        const char* text;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Written kWritten[] = {
        {0.0625, 3, "0.062"},
        {0.1875, 3, "0.188"},
        {-0.0625, 3, "-0.062"},
        {0.03125, 4, "0.0312"},
        {2.5, 0, "2"},
        {3.5, 0, "4"},
        {-0.0004, 3, "0.000"},
        {-0.0, 3, "0.000"},
        {-0.00051, 3, "-0.001"},
        {7.82055, 4, "7.8205"},
        {1e15, 3, "1000000000000000.000"},
        {nan, 3, "nan"},
        {inf, 3, "inf"},
        {-inf, 4, "-inf"},
        {-3511150.3885, 3, "-3511150.388"},
    };
    for (const Written& w : kWritten) {
        char buffer[400];
        EXPECT_EQ(std::string(buffer, WriteFixed(buffer, w.value, w.decimals)), w.text) << w.value;
    }

    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> exponent(-8.0, 17.0);
    for (int i = 0; i < 200000; ++i) {
        const int decimals = static_cast<int>(random() % 10); // every count the verbs use, 9 among them
        double value = std::pow(10.0, exponent(random));
        if (i % 4 == 1) {
            value = std::ldexp(static_cast<double>(random() % 100000000),
                               -static_cast<int>(random() % 12)); // ties
        } else if (i % 4 == 2) {
            value = std::nextafter(value, 0.0);
        }
        if (random() % 2 == 0) {
            value = -value;
        }
        char expected[400];
        char* end =
            std::to_chars(expected, expected + sizeof expected, value, std::chars_format::fixed, decimals)
                .ptr;
        std::string text(expected, end);
        if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) {
            text.erase(0, 1);
        }
        char buffer[400];
        ASSERT_EQ(std::string(buffer, WriteFixed(buffer, value, decimals)), text)
            << std::hexfloat << value << " with " << decimals << " decimals";
    }
}

} // namespace
} // namespace nordlint::host
