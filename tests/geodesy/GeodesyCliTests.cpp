#include "Host/Tools/GeodesyBatch.hpp"
#include "Host/Tools/GeodesyCli.hpp"
#include "Host/Tools/NumberReading.hpp"

#include "Host/System/NumberText.hpp"

#include <gtest/gtest.h>

#include <algorithm>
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
    // A grouping string holds group sizes as char values, so this is the number 1 and not the
    // digit '1'. With groups of one digit even 64 would print as "6.4", so small counts in a
    // message give a stray locale away too.
    std::string do_grouping() const override { return "\1"; }
};

// One run of a command with everything it must produce. The output is compared byte for byte,
// while the messages are searched for parts.
struct CliCase {
    const char* name;
    const char* verb;
    // Options and coordinates alike. An empty list does more than select line mode: it also puts
    // the case into the GeodesyCliLines suite, which has no way to pass options on.
    std::vector<std::string> args;
    std::string input;
    std::string out;
    std::vector<std::string> errParts; // each must appear in err; none means err stays empty
    // 0 when all input could be read as numbers in range, even if an answer is "nan"; 2 when an
    // argument or a line was refused. Status 1, for failing input or output, is tested further
    // down with descriptors.
    int status;
};

// 1048576 digits and the three bytes of " 14" make the 1048579 bytes that the expected message of
// LinesMegabyteLine quotes. It has to stay above kCliCases: both are initialized at run time, in
// the order they stand here, and the table copies this string.
const std::string kMegabyteLine = std::string(1 << 20, '7') + " 14";

// Answers of the CLI from before its input was read in blocks and its numbers formatted by hand;
// not a byte of them may change, but for 84.9 -170, whose longitude lies beyond 180° from the
// central meridian and is now taken within ±180° of it as PROJ 9.1.1's cs2cs takes it
// (153845.717 -3998934.565). The millimetre figures of the Křovák answers were cross-checked
// with PROJ 9.1's krovak.
const char* const kSamplePoints = "50.0755 14.4378\n49.1951 16.6068\n48.7164 21.2611\n47.7 12.0\n51.1 22.6\n"
                                  "52 15\n0 0\n35.5 -10.25\n60 30\n-45 100.5\n84.9 -170\n-84.9 179.9\n"
                                  "49.5 24.833333333333333\n50.2090117 16.8497719\n0.001 -0.001\n"
                                  "48.97 13.5123456\n";

// Twelve ETRS89 positions in neither area of the transformations (the Alps).
const std::string kTwelveOutside = [] {
    std::string lines;
    for (int i = 0; i < 12; ++i) {
        lines += "46.5 " + std::to_string(10 + i) + "\n";
    }
    return lines;
}();

// krovak-inverse --dms --csv's answers for Prague's grid point, and krovak's input.
const std::string kDmsCsv = "P1;50\xC2\xB0"
                            "04'31,80000\"N;14\xC2\xB0"
                            "26'16,08000\"E\n"
                            "P2,50\xC2\xB0"
                            "04'31.80000\"N,14\xC2\xB0"
                            "26'16.08000\"E\n"
                            "P3,\"50\xC2\xB0"
                            "04'31,80000\"\"N\",\"14\xC2\xB0"
                            "26'16,08000\"\"E\"\n";

// The sample's points far outside the area of S-JTSK: computed, and the first five named.
const std::vector<std::string> kSampleWarnings = {
    "line 7: warning: latitude 0 longitude 0 lies far outside the area of S-JTSK (47.73-51.06 N, 12.09-22.56 "
    "E); "
    "computed all the same\n",
    "line 11: warning: latitude 84.9 longitude -170 lies far outside",
    "\nwarning: 3 more points far outside the area of S-JTSK (47.73-51.06 N, 12.09-22.56 E), lines 12 to "
    "15\n"};

const CliCase kCliCases[] = {
    // Argument mode.
    {"ArgsConvergence", "convergence", {"50.0755", "14.4378"}, "ignored 1 2\n", "7.8206\n", {}, 0},
    {"ArgsConvergenceSigned", "convergence", {"+50.0755", "14.4378"}, "", "7.8206\n", {}, 0},
    {"ArgsConvergenceOutside", "convergence", {"52", "15"}, "", "nan\n", {}, 0},
    {"ArgsKrovak", "krovak", {"50.0755", "14.4378"}, "", "-741907.189 -1044567.914\n", {}, 0},
    {"ArgsKrovakOutsideStillProjected", "krovak", {"52", "15"}, "", "-674511.382 -837561.244\n", {}, 0},
    {"ArgsKrovakNorthPole",
     "krovak",
     {"90", "14"},
     "",
     "0.000 -3420287.041\n",
     {"krovak: warning: latitude 90 longitude 14 lies far outside the area of S-JTSK (47.73-51.06 N, "
      "12.09-22.56 E); "
      "computed all the same\n"},
     0},
    {"ArgsUnderflowIsZero",
     "krovak",
     {"1e-400", "-1e-400"},
     "",
     "-3511150.389 -6690755.723\n",
     {"krovak: warning: latitude 0 longitude 0 lies far outside"},
     0},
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
     "17177944.070 -13126537.516\n153845.717 -3998934.565\n4455929.932 -52189434.841\n"
     "0.000 -1159048.160\n-568990.998 -1050538.627\n-3511257.114 -6690580.301\n"
     "-825697.071 -1156726.175\n",
     kSampleWarnings,
     0},
    {"LinesSampleUnchangedConvergence",
     "convergence",
     {},
     kSamplePoints,
     "7.8206\n6.1695\n2.6676\n9.6644\n1.6582\nnan\nnan\nnan\nnan\nnan\nnan\nnan\nnan\n5.9824\nnan\n8.5248\n",
     kSampleWarnings,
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
     "50.0755 14.4378\nabc\n49.1951 16.6068\n50.0755\n1 x 3\n\n50,0755 14.4378\nnan 14\n48.7164 21.2611\n",
     "7.8206\nerror\n6.1695\nerror\nerror\n\nerror\nerror\n2.6676\n",
     {"line 2: expected \"LAT LON\", got \"abc\"\n", "line 4: expected \"LAT LON\", got \"50.0755\"\n",
      "line 5: expected \"LAT LON\", got \"1 x 3\"\n",
      "line 7: expected \"LAT LON\", got \"50,0755 14.4378\"\n",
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
     {"line 1: warning: latitude 0 longitude 0", "line 2: warning: latitude 0 longitude 0"},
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
    // The ETRS89 meridian's north: the 0.001° step north in ETRS89, both points through PROJ
    // 9.1.1's `cs2cs EPSG:4258 EPSG:5514`, gives 7.822620° (the S-JTSK meridian's at the
    // transformed point is 7.8197).
    {"ArgsConvergenceFromEtrs89",
     "convergence",
     {"--from", "etrs89", "50.0755", "14.4378"},
     "",
     "7.8226\n",
     {},
     0},
    // Forced transformations: EPSG:4827 gives what PROJ 9.1.1's cs2cs with its parameters gives
    // (-741816.9171 -1044491.3459, and back 50.0755000 14.4378000 to the seventh decimal);
    // EPSG:4829's two points of 49 N 20 E through cs2cs give 3.614654°.
    {"ArgsVia4827",
     "krovak",
     {"--via", "4827", "50.0755", "14.4378"},
     "",
     "-741816.917 -1044491.346\n",
     {},
     0},
    {"ArgsViaEpsgPrefix",
     "krovak",
     {"--from", "etrs89", "--via", "EPSG:4827", "50.0755", "14.4378"},
     "",
     "-741816.917 -1044491.346\n",
     {},
     0},
    {"ArgsInverseVia4827",
     "krovak-inverse",
     {"--via", "4827", "-741816.917", "-1044491.346"},
     "",
     "50.075500046 14.437799959\n",
     {},
     0},
    {"ArgsConvergenceVia4829", "convergence", {"--via", "4829", "49.0", "20.0"}, "", "3.6147\n", {}, 0},
    {"ArgsViaUnknownCode",
     "krovak",
     {"--via", "5514", "50", "14"},
     "",
     "",
     {"--via takes the EPSG code of a transformation between ETRS89 and S-JTSK (1622, 4827, 4829), got "
      "\"5514\""},
     2},
    {"ArgsViaNotANumber", "krovak", {"--via", "4827x", "50", "14"}, "", "", {"got \"4827x\""}, 2},
    // Outside both areas: the nearer area's transformation (cs2cs takes a ballpark shift), a
    // warning, and no error. The values are EPSG:1622's and EPSG:4829's, as `cct EPSG:1622` and
    // `cct EPSG:4829` give them to the millimetre (geodesy_peer_tests, forced transformations).
    {"ArgsOutsideTheAreasWarns",
     "krovak",
     {"--from", "etrs89", "47.5", "15"},
     "",
     "-738767.576 -1333873.696\n",
     {"krovak: warning: the ETRS89 position lies outside the areas of use of the transformations (Czechia, "
      "Slovakia); EPSG:1622 of the nearer area (Czechia) is used"},
     0},
    {"LinesOutsideTheAreasWarnWithTheirNumbers",
     "krovak",
     {"--from", "etrs89"},
     "50 14\n48.0 22.9\n",
     "-774041.358 -1048448.727\n-144080.420 -1323996.517\n",
     {"line 2: warning: ", "EPSG:4829 of the nearer area (Slovakia)"},
     0},
    // Ten lines are named, the rest counted.
    {"LinesOutsideTheAreasDoNotFlood",
     "convergence",
     {"--from", "etrs89"},
     kTwelveOutside,
     "nan\nnan\nnan\nnan\nnan\nnan\nnan\nnan\nnan\nnan\nnan\nnan\n",
     {"line 10: warning: ", "warning: 2 more lines with a point outside the transformations' areas of use"},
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
    // Czech data as it comes. A decimal comma wherever a comma cannot separate the fields, decided per
    // line, and the answer written with it; the numbers are those of the same points with points.
    {"LinesDecimalCommas",
     "krovak",
     {},
     "50,0755 14,4378 305,2\n50,0755 14\n50 14,5\n-741907,189 x\n50.0755 14,4378\n50,0755,14,4378\n1,2,3 "
     "14\n",
     "-741907,189 -1044567,914 305,2\n-772935,424 -1040213,694\n-738632,384 "
     "-1053490,739\nerror\nerror\nerror\nerror\n",
     {"line 4: expected \"LAT LON\", got \"-741907,189 x\"\n",
      "line 5: expected \"LAT LON\", got \"50.0755 14,4378\"\n",
      "line 6: expected \"LAT LON\", got \"50,0755,14,4378\"\n"},
     2},
    {"LinesDecimalCommasInverse",
     "krovak-inverse",
     {},
     "-741907,189 -1044567,914\n-741907.189 -1044567.914\n",
     "50,075500000 14,437800000\n50.075500000 14.437800000\n",
     {},
     0},
    // The spreadsheet's export: semicolons between fields, so its commas are decimal commas; a header
    // row first; quoted fields, and between commas quoted numbers with decimal commas, answered so.
    {"LinesCsvSpreadsheetExport",
     "krovak",
     {"--csv", "--numbered"},
     "\xEF\xBB\xBF"
     "Bod;\xC5\xA0\xC3\xAD\xC5\x99ka;D\xC3\xA9lka;V\xC3\xBD\xC5\xA1ka\nP1;50,0755;14,4378;305,2\n"
     "\"P 2\";\"50,0755\";\"14,4378\"\nP3,\"50,0755\",\"14,4378\",x\nP4,50.0755,14.4378,x;y\n"
     "P5;\"50,0755;14,4378\n\"P;6\";50,0755;14,4378\nBod;X;Y\n",
     "Bod;\xC5\xA0\xC3\xAD\xC5\x99ka;D\xC3\xA9lka;V\xC3\xBD\xC5\xA1ka\nP1;-741907,189;-1044567,914;305,2\n"
     "\"P 2\";-741907,189;-1044567,914\nP3,\"-741907,189\",\"-1044567,914\",x\n"
     "P4,-741907.189,-1044567.914,x;y\nerror\n\"P;6\";-741907,189;-1044567,914\nerror\n",
     {"line 6: expected \"NUMBER;LAT;LON\" or \"NUMBER,LAT,LON\", got \"P5;\\\"50,0755;14,4378\"\n",
      "line 8: expected \"NUMBER;LAT;LON\" or \"NUMBER,LAT,LON\", got \"Bod;X;Y\"\n"},
     2},
    {"LinesCsvHeaderOnlyFirst",
     "convergence",
     {"--csv"},
     "# z tabulky\n\nlat,lon\n50.0755,14.4378\nlat,lon\n",
     "# z tabulky\n\nlat,lon\n7.8206\nerror\n",
     {"line 5: expected \"LAT;LON\" or \"LAT,LON\", got \"lat,lon\"\n"},
     2},
    // Degrees, minutes and seconds as surveyors write them: 50.0755 = 50°04'31.8", 14.4378 =
    // 14°26'16.08"; S and W are negative, and lettered coordinates may come the other way round.
    {"LinesDegreesMinutesSeconds",
     "krovak",
     {},
     "50\xC2\xB0"
     "04'31.8\"N 14\xC2\xB0"
     "26'16.08\"E\n50d04'31.8\" 14d26'16.08\" BOD\n50:04:31.8 14:26:16.08\n"
     "50\xC2\xB0 04' 31.8\" N 14\xC2\xB0 26' 16.08\" E 305.2\n14\xC2\xB0"
     "26'16.08\"E 50\xC2\xB0"
     "04'31.8\"N\n"
     "50\xC2\xB0"
     "04\xE2\x80\xB2"
     "31.8\xE2\x80\xB3 14\xC2\xB0"
     "26\xE2\x80\xB2"
     "16.08\xE2\x80\xB3\n"
     "50\xC2\xB0"
     "04'31,8\" 14\xC2\xB0"
     "26'16,08\"\n50:04.53 14.4378E\nN50.0755 E14.4378\n"
     "50\xC2\xB0"
     "04'31.8'' 14\xC2\xB0"
     "26'16.08''\n"
     "50\xC2\xB0"
     "04'31.8\"S 14\xC2\xB0"
     "26'16.08\"W\n",
     "-741907.189 -1044567.914\n-741907.189 -1044567.914 BOD\n-741907.189 -1044567.914\n"
     "-741907.189 -1044567.914 305.2\n-741907.189 -1044567.914\n-741907.189 -1044567.914\n"
     "-741907,189 -1044567,914\n-741907.189 -1044567.914\n-741907.189 -1044567.914\n"
     "-741907.189 -1044567.914\n-8263336.371 -16893313.821\n",
     {"line 11: warning: latitude -50.0755 longitude -14.4378 lies far outside"},
     0},
    // As strict as numbers: minutes and seconds below 60, a fraction only in the last part, a letter
    // or a sign, and each letter in its place.
    {"LinesDegreesMinutesSecondsMalformed",
     "convergence",
     {},
     "50\xC2\xB0"
     "60'00\"N 14\xC2\xB0"
     "E\n50\xC2\xB0"
     "04.5'31\" 14\xC2\xB0\n-50\xC2\xB0N 14\xC2\xB0"
     "E\n"
     "50\xC2\xB0N 14\xC2\xB0N\n50\xC2\xB0"
     "04'31.8\"X 14\xC2\xB0\n50:4:60 14:0\n50\xC2\xB0"
     "04'x 14\xC2\xB0\n"
     "50.0755 N 14.4378 E\n91\xC2\xB0N 14\xC2\xB0"
     "E\n",
     "error\nerror\nerror\nerror\nerror\nerror\nerror\nerror\nerror\n",
     {"line 1: expected \"LAT LON\"", "line 8: expected \"LAT LON\"",
      "line 9: latitude outside -90..90, got \"91\xC2\xB0N\"\n"},
     2},
    // '#' comment lines pass through as they are; a byte order mark at the start is no part of the
    // first line (it would be taken into its point number).
    {"LinesCommentsAndByteOrderMark",
     "convergence",
     {},
     "\xEF\xBB\xBF# m\xC4\x9B\xC5\x99"
     "en\xC3\xAD 2024  \n50.0755 14.4378\n  #\t50 14 \n",
     "# m\xC4\x9B\xC5\x99"
     "en\xC3\xAD 2024  \n7.8206\n  #\t50 14 \n",
     {},
     0},
    {"LinesByteOrderMark",
     "krovak",
     {},
     "\xEF\xBB\xBF"
     "50.0755 14.4378\n",
     "-741907.189 -1044567.914\n",
     {},
     0},
    {"LinesByteOrderMarkNumbered",
     "krovak",
     {"--numbered"},
     "\xEF\xBB\xBFP1 50.0755 14.4378\n",
     "P1 -741907.189 -1044567.914\n",
     {},
     0},
    {"LinesInverseDms",
     "krovak-inverse",
     {"--dms"},
     "-741907.189 -1044567.914 BOD\n-741907,189 -1044567,914\n-598352.103 -1160801.161\n",
     "50\xC2\xB0"
     "04'31.80000\"N 14\xC2\xB0"
     "26'16.08000\"E BOD\n50\xC2\xB0"
     "04'31,80000\"N 14\xC2\xB0"
     "26'16,08000\"E\n49\xC2\xB0"
     "11'42.36000\"N 16\xC2\xB0"
     "36'24.47999\"E\n",
     {},
     0},
    // --dms in a CSV file: a seconds mark inside a field is text; in a quoted field it is doubled.
    // The answers read back as the points they came from.
    {"LinesInverseDmsCsv",
     "krovak-inverse",
     {"--dms", "--csv", "--numbered"},
     "P1;-741907,189;-1044567,914\nP2,-741907.189,-1044567.914\nP3,\"-741907,189\",\"-1044567,914\"\n",
     kDmsCsv,
     {},
     0},
    {"LinesDmsCsv",
     "krovak",
     {"--csv", "--numbered"},
     kDmsCsv + "P4,\"50\xC2\xB0"
               "04'31,8\"N\",\"14\xC2\xB0"
               "26'16,08\"\"E\"\n",
     "P1;-741907,189;-1044567,914\nP2,-741907.189,-1044567.914\nP3,\"-741907,189\",\"-1044567,914\"\nerror\n",
     {"line 4: expected \"NUMBER;LAT;LON\" or \"NUMBER,LAT,LON\""},
     2},
    {"ArgsDegreesMinutesSeconds",
     "krovak",
     {"50\xC2\xB0"
      "04'31.8\"N",
      "14\xC2\xB0"
      "26'16.08\"E"},
     "",
     "-741907.189 -1044567.914\n",
     {},
     0},
    {"ArgsDecimalCommas", "convergence", {"50,0755", "14,4378"}, "", "7,8206\n", {}, 0},
    {"ArgsInverseDms",
     "krovak-inverse",
     {"--dms", "-741907,189", "-1044567,914"},
     "",
     "50\xC2\xB0"
     "04'31,80000\"N 14\xC2\xB0"
     "26'16,08000\"E\n",
     {},
     0},
    {"ArgsHemispheresOutOfPlace",
     "krovak",
     {"50\xC2\xB0N", "14\xC2\xB0N"},
     "",
     "",
     {"hemisphere letters in their places"},
     2},
    {"ArgsDmsIsForTheInverse", "krovak", {"--dms", "50", "14"}, "", "", {"unknown option \"--dms\""}, 2},
    // Axis orders by their EPSG codes. Reference: PROJ 9.1.1's cs2cs EPSG:4156 EPSG:5513 gives
    // 1044567.914 741907.189 for 50.0755 N 14.4378 E.
    {"ArgsAxesEpsg5513",
     "krovak",
     {"--axes", "EPSG:5513", "50.0755", "14.4378"},
     "",
     "1044567.914 741907.189\n",
     {},
     0},
    {"LinesAxes",
     "krovak-inverse",
     {"--axes", "epsg:5513"},
     "1044567.914 741907.189 BOD\n",
     "50.075500000 14.437800000 BOD\n",
     {},
     0},
    {"ArgsAxesYx", "krovak", {"--axes", "YX", "50.0755", "14.4378"}, "", "741907.189 1044567.914\n", {}, 0},
    {"ArgsAxesUnknown",
     "krovak",
     {"--axes", "XY", "50", "14"},
     "",
     "",
     {"krovak: --axes takes EPSG:5514, YX or EPSG:5513, got \"XY\"\n"},
     2},
    {"ArgsAxesWithoutOrder", "krovak", {"--axes"}, "", "", {"--axes takes ORDER, got nothing"}, 2},
    {"ArgsAxesAreForTheGrid", "convergence", {"--yx", "50", "14"}, "", "", {"unknown option \"--yx\""}, 2},
    // EPSG:5513's order read as Y X: computed, and told.
    {"ArgsAxesMistaken",
     "krovak-inverse",
     {"--yx", "1044567.914", "741907.189"},
     "",
     "52.297658571 9.435864530\n",
     {"krovak-inverse: warning: the grid point is at 52.2977 N 9.4359 E, far outside the area of S-JTSK "
      "(47.73-51.06 N, 12.09-22.56 E); computed all the same: another axis order (--axes)?\n"},
     0},
    // Latitude and longitude swapped: the first five named, the rest counted; a far point that no swap
    // would bring in gets no such hint, and points near the border none at all.
    {"LinesFarOutsideNamedThenCounted",
     "convergence",
     {},
     "14.4378 50.0755\n14.4 50\n14.5 50\n50.0755 14.4378\n14.6 50\n14.7 50\n14.8 50\n-33.9 18.4\n46.8 11.1\n",
     "nan\nnan\nnan\n7.8206\nnan\nnan\nnan\nnan\nnan\n",
     {"line 1: warning: latitude 14.4378 longitude 50.0755 lies far outside the area of S-JTSK (47.73-51.06 "
      "N, "
      "12.09-22.56 E); computed all the same: latitude and longitude swapped?\n",
      "line 6: warning: latitude 14.7 longitude 50 lies far outside",
      "\nwarning: 2 more points far outside the area of S-JTSK (47.73-51.06 N, 12.09-22.56 E), lines 7 to "
      "8\n"},
     0},
    // The scale factor: PROJ 9.1.1's proj -V gives 0.99990348 at Prague (see KrovakScaleTests.cpp).
    {"ArgsScale", "scale", {"50.0755", "14.4378"}, "", "0.999903483\n", {}, 0},
    {"ArgsScaleCombined", "scale", {"--combined", "50.0755", "14.4378", "305.2"}, "", "0.999855662\n", {}, 0},
    {"ArgsScaleCombinedWithoutHeight",
     "scale",
     {"--combined", "50.0755", "14.4378"},
     "",
     "",
     {"scale: expected LAT LON HEIGHT (or no arguments and \"LAT LON HEIGHT\" lines on standard input), got "
      "2 "
      "arguments\n"},
     2},
    {"ArgsScaleCombinedFromEtrs89",
     "scale",
     {"--combined", "--from", "etrs89", "50", "14", "3"},
     "",
     "",
     {"scale: --combined takes the height above the Bessel ellipsoid of S-JTSK"},
     2},
    {"LinesScale",
     "scale",
     {},
     "50.0755 14.4378 BOD\n49.1951\t16.6068\n50,0755 14,4378\n90 14\n",
     "0.999903483 BOD\n0.999900766\n0,999903483\nnan\n",
     {"line 4: warning: latitude 90 longitude 14 lies far outside"},
     0},
    // The height is the field after the coordinates, with their decimal mark, and it passes through.
    {"LinesScaleCombined",
     "scale",
     {"--combined", "--csv", "--numbered"},
     "Bod;B;L;H\nP1;50,0755;14,4378;305,2;BOD\nP2;50.0755;14.4378;0\nP3;50,0755;14,4378\nP4;50,0755;14,4378;"
     "x\n"
     "P5;50,0755;14,4378;305.2\n",
     "Bod;B;L;H\nP1;0,999855662;305,2;BOD\nP2;0.999903483;0\nerror\nerror\nerror\n",
     {"line 4: expected \"NUMBER;LAT;LON;HEIGHT\" or \"NUMBER,LAT,LON,HEIGHT\", got \"P3;50,0755;14,4378\"\n",
      "line 6: expected \"NUMBER;LAT;LON;HEIGHT\""},
     2},
    {"LinesShownUpToAWholeCharacter",
     "convergence",
     {},
     std::string(63, 'a') + "\xc5\x88\xc5\x88 14\n",
     "error\n",
     {"line 1: expected \"LAT LON\", got \"" + std::string(63, 'a') + "\" (the first 63 of 70 bytes)\n"},
     2},
};

// GoogleTest finds this through the namespace of CliCase, so the two must stay together. Without
// it a failing case would be shown as a dump of the struct's raw bytes.
void PrintTo(const CliCase& c, std::ostream* os) {
    *os << c.name;
}

// Parts are looked for as substrings, independent of their order. A case that expects no message
// demands an entirely empty err, and the checks on control bytes and line length run for all
// cases.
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
        // Plain char may be signed. Without the cast the bytes of a letter such as \xc5\x88 would
        // be negative, fall below 0x20 and be taken for control bytes.
        const unsigned char ch = static_cast<unsigned char>(err[i]);
        // Bytes from 0x80 up are let through, because messages show whole UTF-8 letters as they
        // are. The braces turn the byte into an int, so a failure prints its number and not the
        // raw byte.
        EXPECT_FALSE((ch < 0x20 && ch != '\n') || ch == 0x7F) << "raw byte " << int{ch} << " at " << i;
        if (ch == '\n') {
            // The length is measured when the newline is reached and leaves the newline itself
            // out. The substr limit keeps an overlong message from flooding the test log.
            EXPECT_LT(i - lineStart, 200u) << err.substr(lineStart, 200);
            lineStart = i + 1;
        }
    }
}

class GeodesyCli : public testing::TestWithParam<CliCase> {};

// The comparisons are EXPECTs, so a wrong status still shows the output and the messages that came
// with it.
TEST_P(GeodesyCli, PrintsAnswersAndStatus) {
    const CliCase& c = GetParam();
    // The locale takes ownership of the facet and deletes it with its last copy, so there is no
    // delete here.
    const std::locale comma(std::locale::classic(), new CommaNumpunct);
    std::istringstream in(c.input);
    std::ostringstream out;
    std::ostringstream err;
    // All three streams get the locale: the input to catch reading through it, the output for the
    // answers, and err for line numbers and byte counts, where 1048579 would otherwise come out as
    // "1.0.4.8.5.7.9".
    in.imbue(comma);
    out.imbue(comma);
    err.imbue(comma);

    EXPECT_EQ(RunGeodesyVerb(c.verb, c.args, in, out, err), c.status);
    EXPECT_EQ(out.str(), c.out);
    ExpectErrParts(c, err.str());
}

// A batch's writer that appends its answers to `out`.
GeodesyBatch::Writer AppendTo(std::string& out) {
    return [&out](const char* data, std::size_t size) {
        out.append(data, size);
        return true;
    };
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
        GeodesyBatch batch(verb, AppendTo(out), errStream, false);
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
        // Goes by the arguments and not by the name. Cases like LinesCsv also read lines, but
        // their options would be lost, because the cutting test builds its batch from the verb
        // alone.
        if (c.args.empty()) {
            cases.push_back(c);
        }
    }
    return cases;
}

// Makes the name part of the test's own, as in Verbs/GeodesyCli.PrintsAnswersAndStatus/ArgsKrovak,
// so one case can be picked with a filter. The default would be a bare index that shifts when a
// case is inserted.
std::string CaseName(const testing::TestParamInfo<CliCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Verbs, GeodesyCli, testing::ValuesIn(kCliCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Verbs, GeodesyCliLines, testing::ValuesIn(LineModeCases()), CaseName);

// A spreadsheet's export fed in pieces from one buffer that its caller overwrites after each: the
// point numbers and the texts after the coordinates of lines still waiting for their block come
// out as they went in, however the input is cut.
TEST(GeodesyBatchPieces, KeepTheTextsOfLinesStillWaiting) {
    std::string input = "\xEF\xBB\xBF"
                        "cislo;sirka;delka;vyska\n";
    for (int i = 1; i <= 3000; ++i) {
        input += "P" + std::to_string(i) + ";50,0755;14,4378;305,2 poznamka " + std::to_string(i) + "\n";
    }
    input += "# konec\n";
    GeodesyOptions options;
    options.verb = GeodesyVerb::Krovak;
    options.csv = true;
    options.numbered = true;
    const auto run = [&](std::size_t piece) {
        std::string out;
        std::ostringstream err;
        GeodesyBatch batch(options, AppendTo(out), err, false);
        std::string buffer;
        for (std::size_t at = 0; at < input.size(); at += piece) {
            buffer.assign(input, at, piece);
            batch.Feed(buffer.data(), buffer.size());
            std::fill(buffer.begin(), buffer.end(), '#');
        }
        EXPECT_EQ(batch.Finish(), 0);
        EXPECT_EQ(err.str(), "");
        return out;
    };
    const std::string whole = run(input.size());
    EXPECT_EQ(whole.substr(0, 24), "cislo;sirka;delka;vyska\n");
    EXPECT_NE(whole.find("\nP3000;-741907,189;-1044567,914;305,2 poznamka 3000\n# konec\n"),
              std::string::npos);
    for (const std::size_t piece : {1, 7, 64, 1000, 65536}) {
        EXPECT_EQ(run(piece), whole) << "pieces of " << piece << " bytes";
    }
}

// The answers go out in blocks: one write for many lines, unless each line is asked for.
TEST(GeodesyBatchOutput, WritesBlocksUnlessEachLineIsAsked) {
    std::string input;
    for (int i = 0; i < 10000; ++i) {
        input += "50.0755 14.4378\n";
    }
    for (const bool eachLine : {false, true}) {
        // Declared inside the loop, as are the output and the batch, so the two modes do not add
        // up.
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
        // An answer line has 25 bytes, so 250000 are expected. This also guards the counts below,
        // since a batch that dropped answers would need fewer writes.
        EXPECT_EQ(out.size(), 10000u * std::strlen("-741907.189 -1044567.914\n"));
        if (eachLine) {
            EXPECT_EQ(writes, 10000u);
        } else {
            // 250000 / 65536 is 3, plus one for the remainder: at most 4 writes for 10000 lines. A
            // smaller block size in the batch would break this bound.
            EXPECT_LE(writes, out.size() / 65536 + 1);
        }
    }
}

// A file descriptor for `bytes`, read from the start.
int InputFile(const std::string& bytes) {
    // The temporary file is open for reading and writing, which is why InputFile("") also serves
    // as an output file in the tests below.
    FILE* file = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fflush(file);
    // fclose closes the stream's own descriptor; the duplicate keeps the nameless file alive until
    // the caller closes it. Both share one file offset, which stands behind the written bytes, so
    // it has to be set back before anyone reads.
    const int fd = ::dup(fileno(file));
    std::fclose(file);
    ::lseek(fd, 0, SEEK_SET);
    return fd;
}

// Rewinds first, because the code that wrote through this descriptor left the offset at the end
// and a read from there would return nothing.
std::string ReadAll(int fd) {
    std::string bytes;
    ::lseek(fd, 0, SEEK_SET);
    char block[4096];
    ssize_t n = 0;
    // A read may return less than a full block, so the loop goes on until it gets 0 at the end of
    // the file; an error ends it as well.
    while ((n = ::read(fd, block, sizeof block)) > 0) {
        bytes.append(block, static_cast<std::size_t>(n));
    }
    return bytes;
}

// The program's own way: the same answers as through streams, and a failing read or write is
// reported with status 1 after the answers that could be written.
TEST(GeodesyCliDescriptors, AnswersAsThroughStreams) {
    // The sixteen good points are followed by one malformed line, so answers, a message and status
    // 2 are all compared between the two ways in. The s suffix is needed here, as two plain
    // character pointers cannot be added.
    const int in = InputFile(kSamplePoints + "abc\n"s);
    const int out = InputFile("");
    std::ostringstream err;
    EXPECT_EQ(RunGeodesyVerbOnDescriptors("krovak", {}, in, out, err), 2);
    std::istringstream streamIn(kSamplePoints + "abc\n"s);
    std::ostringstream streamOut, streamErr;
    EXPECT_EQ(RunGeodesyVerb("krovak", {}, streamIn, streamOut, streamErr), 2);
    // The stream version is the yardstick, its own answers for these points being fixed in the
    // case table.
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
    // A directory can be opened for reading, but read() on its descriptor fails, which gives a
    // reliable input error.
    const int directory = ::open(".", O_RDONLY | O_DIRECTORY);
    // On Linux this device opens normally and then refuses writes as if the disk were full.
    const int full = ::open("/dev/full", O_WRONLY);
    const int sink = InputFile("");
    // If an open failed, its -1 would make the calls below fail as well and the test would pass
    // for the wrong reason.
    ASSERT_GE(directory, 0);
    ASSERT_GE(full, 0);
    const Failure failures[] = {
        {"unreadable input", directory, sink, "krovak: cannot read the input: "},
        {"full output", points, full, "krovak: cannot write the answers: "},
    };
    for (const Failure& f : failures) {
        std::ostringstream err;
        // Status 1 sets a failing descriptor apart from status 2 for malformed input. The expected
        // text ends at the colon, leaving out the system's wording of the reason.
        EXPECT_EQ(RunGeodesyVerbOnDescriptors("krovak", {}, f.in, f.out, err), 1) << f.name;
        EXPECT_NE(err.str().find(f.errPart), std::string::npos) << f.name << ": " << err.str();
    }
    std::ostringstream err;
    // Argument mode takes its numbers from the list, so it does not matter that the loop above has
    // already read points to its end. Its message speaks of one "answer", unlike the "answers" of
    // line mode.
    EXPECT_EQ(RunGeodesyVerbOnDescriptors("krovak", {"50.0755", "14.4378"}, points, full, err), 1);
    EXPECT_NE(err.str().find("krovak: cannot write the answer: "), std::string::npos) << err.str();
    for (int fd : {points, directory, full, sink}) {
        ::close(fd);
    }
}

// The CLI's own number reading must give ParseReal's answer, bit for bit, refusals included.
TEST(GeodesyCliNumbers, ReadDecimalReadsAsParseReal) {
    // Picked for the edges: a missing digit before or after the point, signs without digits, 15
    // against 16 digits, and 9007199254740993, which is 2^53 + 1 and so has no exact double. The
    // rest overflow, underflow or must be refused.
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
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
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
            // Plain texts draw from the first ten characters, the digits. The others draw from all
            // fourteen; the - 1 leaves out the terminating NUL that sizeof counts.
            text += plain ? kAlphabet[random() % 10] : kAlphabet[random() % (sizeof kAlphabet - 1)];
        }
        if (plain) {
            // The point may land anywhere, both ends included: "-5" can become ".-5", "-.5" or
            // "-5.". The first of these puts it before the sign, so this half holds malformed
            // texts too.
            text.insert(random() % (text.size() + 1), 1, '.');
        }
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        // Both start from the same odd value, so after a refusal the comparisons below also show
        // that the two functions treat their output alike.
        double expected = 12345.0, actual = 12345.0;
        const bool expectedOk = ParseReal(text, expected);
        ASSERT_EQ(ReadDecimal(text, actual), expectedOk) << '"' << text << '"';
        // -0.0 == 0.0 holds, so the comparison of values alone would miss a lost sign, as with
        // "-0" or "-1e-400".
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
    // Exact halves go to the even digit: 0.0625 becomes 0.062, 0.1875 becomes 0.188. 7.82055 is no
    // such half, its nearest double lying just below, hence 7.8205. A minus goes when nothing but
    // zeros is left, as for -0.0004, and stays for -0.00051, which rounds to -0.001.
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
        // 400 bytes hold the longest double in fixed notation: a sign, 309 digits, the point and
        // the decimals. The text is written before the string is built from it, as arguments are
        // evaluated before the constructor runs.
        char buffer[400];
        EXPECT_EQ(std::string(buffer, WriteFixed(buffer, w.value, w.decimals)), w.text) << w.value;
    }

    std::mt19937_64 random(11);
    // Drawing the exponent rather than the value spreads the numbers evenly over the magnitudes
    // from 1e-8 to 1e17. Drawn directly, nearly all of them would be huge.
    std::uniform_real_distribution<double> exponent(-8.0, 17.0);
    for (int i = 0; i < 200000; ++i) {
        const int decimals = static_cast<int>(random() % 10); // every count the verbs use, 9 among them
        double value = std::pow(10.0, exponent(random));
        if (i % 4 == 1) {
            // An integer divided by a power of two up to 2^11 is exact in binary and often lies
            // exactly halfway between two decimals, like 1/16 = 0.0625 at three places. Random
            // powers of ten would hardly ever hit such a tie.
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
        // std::to_chars keeps the sign of a negative zero and of a value that rounds to zero.
        // "-0.000" consists of these three characters alone and loses its minus; "-0.001" contains
        // a 1 and keeps it.
        if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) {
            text.erase(0, 1);
        }
        char buffer[400];
        // On a failure the value is printed in hexadecimal floating point, which shows its exact
        // bits; the usual six significant digits could not reproduce it.
        ASSERT_EQ(std::string(buffer, WriteFixed(buffer, value, decimals)), text)
            << std::hexfloat << value << " with " << decimals << " decimals";
    }
}

} // namespace
} // namespace nordlint::host

namespace nordlint::host {
namespace {

// The usual lines are read by a shortcut, the rest the general way; both must give the same answer
// and message. The general way takes a --csv file's first line (it may be a header) and every line
// with --numbered; the shortcut takes the plain lines after it.
struct ShortcutCase {
    const char* name;
    const char* line;
};

const ShortcutCase kShortcutCases[] = {
    {"Points", "50.0755 14.4378"},
    {"Commas", "50,0755 14,4378 305,2 x"},
    {"MixedMarks", "50,0755 14.4378"},
    {"Integers", "50 14"},
    {"CommaWithoutDigits", "50, 14,"},
    {"Outside", "91 14"},
    {"SemicolonsPoints", "50.0755;14.4378"},
    {"SemicolonsCommas", " 50,0755 ; 14,4378 ;305,2;x "},
    {"SemicolonsMixed", "50.0755;14,4378"},
    {"CommasSeparate", "50.0755,14.4378,x"},
    {"CommasBothWays", "50,0755,14,4378"},
    {"CommaIntegers", "50,14"},
    {"SemicolonLater", "50.0755,14.4378,x;y"},
    {"EmptyField", ";14.4378"},
    {"OneField", "50.0755;"},
    {"Exponent", "5e1;14"},
    {"TooManyDigits", "50.07550000000001;14"},
    {"Comment", "#50;14"},
    {"OutsideCsv", "50;181"},
    {"Dms", "50\xC2\xB0"
            "04'31.8\"N 14\xC2\xB0"
            "26'16.08\"E"},
    {"DmsCommasAndRest", "50d04'31,8\"N 14d26'16,08\"E 305"},
    {"DmsSouthWest", "50d04'31.8\"S 14d26'16.08\"W"},
    {"DmsSixtyMinutes", "50d60'00\"N 14d0'0\"E"},
    {"DmsSwapped", "14d26'16.08\"E 50d04'31.8\"N"},
    {"DmsMarkWithoutDigits", "50d04'31.\"N 14d0'0\"E"},
    {"DmsLetterAndMore", "50d04'31.8\"N 14d0'0\"Ex"},
    {"DmsMixedMarks", "50d04'31,8\"N 14d0'0.5\"E"},
    {"DmsOutside", "91d0'0\"N 14d0'0\"E"},
};

void PrintTo(const ShortcutCase& c, std::ostream* os) {
    *os << c.name;
}

class GeodesyCliShortcut : public ::testing::TestWithParam<ShortcutCase> {};

std::pair<std::string, std::string> RunOnText(const char* verb, const std::vector<std::string>& args,
                                              const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out, err;
    RunGeodesyVerb(verb, args, in, out, err);
    return {out.str(), err.str()};
}

// Line 1 the general way, line 2 the shortcut: the same answer, and the same message but its number.
TEST_P(GeodesyCliShortcut, CsvLinesReadAsTheGeneralWayReadsThem) {
    const std::string line = GetParam().line;
    for (const char* verb : {"krovak", "scale"}) {
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {"--csv"}, {"--csv", "--numbered"}, {"--csv", "--combined"}}) {
            if (std::string(verb) != "scale" && args.back() == "--combined") {
                continue;
            }
            const std::string text = args.size() > 1 && args[1] == "--numbered" ? "P1;" + line : line;
            const auto [out, err] = RunOnText(verb, args, text + "\n" + text + "\n");
            const std::size_t eol = out.find('\n');
            ASSERT_NE(eol, std::string::npos) << out;
            if (out.substr(0, eol) == text) {
                continue; // taken for a header row: then the second is the first data line
            }
            EXPECT_EQ(out.substr(0, eol + 1), out.substr(eol + 1)) << verb << " " << args.back();
            const std::size_t second = err.find("line 2: ");
            if (second != std::string::npos) {
                EXPECT_EQ("line 2: " + err.substr(8, second - 8), err.substr(second)) << err;
            }
        }
    }
}

// Without --numbered the shortcut, with it the general way.
TEST_P(GeodesyCliShortcut, BlankLinesReadAsTheGeneralWayReadsThem) {
    const std::string line = GetParam().line;
    for (const char* verb : {"krovak", "convergence", "krovak-inverse"}) {
        const auto [plainOut, plainErr] = RunOnText(verb, {}, line + "\n");
        if (plainOut == line + "\n") {
            continue; // a comment, which passes through
        }
        const auto [numberedOut, numberedErr] = RunOnText(verb, {"--numbered"}, "P " + line + "\n");
        EXPECT_EQ(plainOut == "error\n" ? "error\n" : "P " + plainOut, numberedOut) << verb;
        EXPECT_EQ(plainErr.empty(), numberedErr.empty()) << verb << "\n" << plainErr << numberedErr;
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, GeodesyCliShortcut, ::testing::ValuesIn(kShortcutCases),
                         [](const ::testing::TestParamInfo<ShortcutCase>& info) { return info.param.name; });

} // namespace
} // namespace nordlint::host

namespace nordlint::host {
namespace {

// docs/cli.md: a round trip through --from etrs89 and --to etrs89, the printed answers and all,
// each point taking its own transformation, comes back 0.9 mm off at the median and 2.3 mm at
// most, on a grid over the area and a margin (47.5-51.3 N, 11.8-22.8 E). (With EPSG:4827 for
// every point it was 5.8 and 6.8 mm.)
TEST(GeodesyCliEtrs89, RoundTripComesBackAsTheDocsSay) {
    std::string points;
    for (int i = 0; i <= 190; ++i) {
        for (int j = 0; j <= 220; ++j) {
            points += FormatFixed(47.5 + 0.02 * i, 7) + ' ' + FormatFixed(11.8 + 0.05 * j, 7) + '\n';
        }
    }
    std::istringstream in(points);
    std::ostringstream grid, err;
    ASSERT_EQ(RunGeodesyVerb("krovak", {"--from", "etrs89"}, in, grid, err), 0) << err.str();
    std::istringstream gridIn(grid.str());
    std::ostringstream back;
    ASSERT_EQ(RunGeodesyVerb("krovak-inverse", {"--to", "etrs89"}, gridIn, back, err), 0) << err.str();
    std::istringstream a(points), b(back.str());
    std::vector<double> millimetres;
    double lat = 0.0, lon = 0.0, lat2 = 0.0, lon2 = 0.0;
    while (a >> lat >> lon && b >> lat2 >> lon2) {
        const double dNorth = (lat2 - lat) * 111320.0,
                     dEast = (lon2 - lon) * 111320.0 * std::cos(lat * M_PI / 180.0);
        millimetres.push_back(std::hypot(dNorth, dEast) * 1000.0);
    }
    ASSERT_EQ(millimetres.size(), 191u * 221u);
    std::sort(millimetres.begin(), millimetres.end());
    EXPECT_EQ(FormatFixed(millimetres[millimetres.size() / 2], 1), "0.9");
    EXPECT_EQ(FormatFixed(millimetres.back(), 1), "2.3");
}

} // namespace
} // namespace nordlint::host
