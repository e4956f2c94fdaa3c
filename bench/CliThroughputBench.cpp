// Points per second of the host program's batch verbs on a long list of points read from
// standard input, each verb and input form against a peer doing the same work in the same run:
//   krovak               against PROJ's cs2cs (Debian: proj-bin), Bessel latitude and longitude to the
//                        grid; also from decimal commas, from degrees, minutes and seconds (cs2cs reads
//                        those too) and from a spreadsheet's export (NUMBER;LAT;LON;HEIGHT with commas)
//   krovak-inverse       against cs2cs the way back, on krovak's own answers; also with --dms against
//                        cs2cs's own degrees, minutes and seconds
//   --from/--to etrs89   against `cs2cs EPSG:4258 EPSG:5514` and back, on ETRS89 points within the
//                        transformations' areas of use, each point taking the one PROJ takes
//   convergence, scale   against a small filter over PROJ's proj_factors: this program itself, run
//                        with --proj-factors-filter (built in when PROJ's library is installed)
// Every answer is checked against the peer's first. Each program runs R times (at least 5 for a
// verdict), the two alternating; a ratio is that of the median wall times, against its target.
//
//   bench_cli_throughput [--points N] [--runs R] [--host PATH] [--cs2cs PATH] [--only NAME]
//
// Exit status 1 when a program failed or the answers disagree, 0 otherwise.

#include "tests/support/FindInPath.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#ifdef NORDLINT_BENCH_WITH_PROJ
#include <proj.h>
#endif

extern char** environ;

namespace {

// What each verb and form must reach against its peer, in points per second.
constexpr double kTarget = 20.0;
// Fewer runs than this give the rates but no verdict.
constexpr int kMinRuns = 5;

constexpr double kToleranceMetres = 0.002; // both round to the millimetre
constexpr double kDatumChoiceMetres = 1.5; // the way back to ETRS89, where cs2cs chooses otherwise
// cs2cs's degrees, minutes and seconds have 3 decimals of the second: 3 cm on the ground.
constexpr double kToleranceDmsMetres = 0.05;
// Both print 9 decimals of the same factor, PROJ's by numerical differences (about 1e-10 apart).
constexpr double kToleranceScale = 3e-9;
// Ours is the 0.001° step's chord rounded to 4 decimals, PROJ's the tangent: up to 1e-5° apart,
// and the 4th decimal may round either way.
constexpr double kToleranceDegrees = 2e-4;
constexpr double kMetresPerDegree = 111320.0;
constexpr double kPi = 3.14159265358979323846;

// The accepted area of the convergence with a margin, where the surveyors' points lie.
constexpr double kMinLatitude = 47.5, kMaxLatitude = 51.3;
constexpr double kMinLongitude = 11.8, kMaxLongitude = 22.8;
// The convergence's own area, inclusive, for the filter (outside it both print "nan").
constexpr double kAreaMinLatitude = 47.7, kAreaMaxLatitude = 51.1;
constexpr double kAreaMinLongitude = 12.0, kAreaMaxLongitude = 22.6;

// PROJ's krovak defaults are the S-JTSK parameters; the null datum shift on both sides makes cs2cs
// go the way a real transformation between two datums goes.
const std::vector<std::string> kGeographic = {"+proj=longlat", "+ellps=bessel", "+towgs84=0,0,0"};
const std::vector<std::string> kGrid = {"+proj=krovak", "+ellps=bessel", "+towgs84=0,0,0"};
std::vector<std::string> Cs2csArguments(const char* format, const std::vector<std::string>& from,
                                        const std::vector<std::string>& to) {
    std::vector<std::string> a = {"-f", format};
    a.insert(a.end(), from.begin(), from.end());
    a.push_back("+to");
    a.insert(a.end(), to.begin(), to.end());
    return a;
}

struct Options {
    long points = 1000000;
    int runs = kMinRuns;
    std::string host;
    std::string cs2cs;
    std::string only; // one form's name, or all
};

struct Timing {
    bool ok = false;
    double wallSeconds = 0.0;
    double cpuSeconds = 0.0;
};

std::string Directory(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

void AppendFixed(std::string& text, double value, int decimals) {
    char buffer[64];
    const std::to_chars_result r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    text.append(buffer, r.ptr);
}

// Degrees, minutes and seconds as cs2cs reads and writes them: 50d04'31.8"N.
void AppendDms(std::string& text, double degrees, char positive, char negative) {
    const double units = std::round(std::abs(degrees) * 3600.0 * 1e4); // 0.0001"
    const long long whole = static_cast<long long>(units / 36e6);
    const long long minutes = static_cast<long long>((units - static_cast<double>(whole) * 36e6) / 6e5);
    const double seconds =
        (units - static_cast<double>(whole) * 36e6 - static_cast<double>(minutes) * 6e5) / 1e4;
    text += std::to_string(whole) + 'd' + std::to_string(minutes) + '\'';
    AppendFixed(text, seconds, 4);
    text += '"';
    text += degrees < 0 ? negative : positive;
}

// The same points in each form the benchmark feeds: "LAT LON" lines for nordlint-host, "LON LAT"
// lines for cs2cs, whose geographic input takes the longitude first, both with the same decimal
// text; decimal commas; degrees, minutes and seconds in either order; a spreadsheet's export.
struct PointFiles {
    std::string latLon, lonLat, commas, dmsLatLon, dmsLonLat, spreadsheet;
};

bool WritePoints(long count, const PointFiles& files) {
    std::mt19937_64 random(20240917);
    std::uniform_real_distribution<double> latitude(kMinLatitude, kMaxLatitude);
    std::uniform_real_distribution<double> longitude(kMinLongitude, kMaxLongitude);
    std::string latLon, lonLat, commas, dmsLatLon, dmsLonLat, spreadsheet;
    for (std::string* text : {&latLon, &lonLat, &commas, &dmsLatLon, &dmsLonLat, &spreadsheet}) {
        text->reserve(static_cast<std::size_t>(count) * 32);
    }
    std::string lat, lon, latDms, lonDms;
    for (long i = 0; i < count; ++i) {
        lat.clear();
        lon.clear();
        latDms.clear();
        lonDms.clear();
        const double phi = latitude(random), lambda = longitude(random);
        AppendFixed(lat, phi, 7);
        AppendFixed(lon, lambda, 7);
        AppendDms(latDms, phi, 'N', 'S');
        AppendDms(lonDms, lambda, 'E', 'W');
        latLon += lat + ' ' + lon + '\n';
        lonLat += lon + ' ' + lat + '\n';
        std::string latComma = lat, lonComma = lon;
        latComma[latComma.find('.')] = ',';
        lonComma[lonComma.find('.')] = ',';
        commas += latComma + ' ' + lonComma + '\n';
        dmsLatLon += latDms + ' ' + lonDms + '\n';
        dmsLonLat += lonDms + ' ' + latDms + '\n';
        spreadsheet += 'P' + std::to_string(i + 1) + ';' + latComma + ';' + lonComma + ";305,2\n";
    }
    const std::pair<const std::string*, const std::string*> outputs[] = {
        {&files.latLon, &latLon},       {&files.lonLat, &lonLat},       {&files.commas, &commas},
        {&files.dmsLatLon, &dmsLatLon}, {&files.dmsLonLat, &dmsLonLat}, {&files.spreadsheet, &spreadsheet}};
    for (const auto& [path, text] : outputs) {
        std::ofstream out(*path, std::ios::binary);
        out << *text;
        if (!out.flush()) {
            return false;
        }
    }
    return true;
}

// ETRS89 "LAT LON" lines within the transformations' areas of use (Czechia's and Slovakia's bounds,
// as PROJ 9.1.1's database gives them), where cs2cs takes a published transformation; EPSG:4258
// takes the latitude first.
bool WriteEtrs89Points(long count, const std::string& path) {
    std::mt19937_64 random(4258);
    std::uniform_real_distribution<double> latitude(47.73, 51.06), longitude(12.09, 22.56);
    std::string text, lat, lon;
    text.reserve(static_cast<std::size_t>(count) * 24);
    for (long i = 0; i < count;) {
        const double a = latitude(random), b = longitude(random);
        if (!((a >= 48.58 && b <= 18.86) || (a <= 49.61 && b >= 16.84))) {
            continue;
        }
        lat.clear();
        lon.clear();
        AppendFixed(lat, a, 7);
        AppendFixed(lon, b, 7);
        text += lat + ' ' + lon + '\n';
        ++i;
    }
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out.flush());
}

// Runs `program` with standard input from `inPath` and standard output into `outPath`.
Timing Run(const std::string& program, const std::vector<std::string>& arguments, const std::string& inPath,
           const std::string& outPath) {
    Timing timing;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, inPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<std::string> words = {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    // The last run's answers go before the clock starts: discarding a file of many megabytes is the
    // file system's work, which the truncation of opening it would otherwise put in the time.
    if (::unlink(outPath.c_str()) != 0 && errno != ENOENT) {
        std::fprintf(stderr, "cannot remove %s: %s\n", outPath.c_str(), std::strerror(errno));
        return timing;
    }
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", program.c_str(), std::strerror(spawned));
        return timing;
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            std::fprintf(stderr, "cannot wait for %s: %s\n", program.c_str(), std::strerror(errno));
            return timing;
        }
    }
    const auto stop = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed (status %d)\n", program.c_str(), status);
        return timing;
    }
    timing.ok = true;
    timing.wallSeconds = std::chrono::duration<double>(stop - start).count();
    timing.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    return timing;
}

struct Program {
    std::string path;
    std::vector<std::string> arguments;
    std::string inPath;
    std::string outPath;
};

// Runs `ours` and `theirs` `runs` times each, alternating, and gives each one's median by wall time.
bool MedianRuns(int runs, const Program& ours, const Program& theirs, Timing& oursMedian,
                Timing& theirsMedian) {
    std::vector<Timing> a, b;
    for (int i = 0; i < runs; ++i) {
        a.push_back(Run(ours.path, ours.arguments, ours.inPath, ours.outPath));
        b.push_back(Run(theirs.path, theirs.arguments, theirs.inPath, theirs.outPath));
        if (!a.back().ok || !b.back().ok) {
            return false;
        }
    }
    const auto median = [](std::vector<Timing>& t) {
        std::sort(t.begin(), t.end(),
                  [](const Timing& x, const Timing& y) { return x.wallSeconds < y.wallSeconds; });
        return t[t.size() / 2];
    };
    oursMedian = median(a);
    theirsMedian = median(b);
    return true;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The first two numbers of a line, separated by spaces or tabs.
bool ReadPair(std::string_view line, double& first, double& second) {
    double* targets[2] = {&first, &second};
    std::size_t i = 0;
    for (double* target : targets) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
            ++i;
        }
        const char* begin = line.data() + i;
        const std::from_chars_result r = std::from_chars(begin, line.data() + line.size(), *target);
        if (r.ec != std::errc() || r.ptr == begin) {
            return false;
        }
        i = static_cast<std::size_t>(r.ptr - line.data());
    }
    return true;
}

// One or two numbers at the start of a line (the convergence's answers have one; the second is
// then 0).
bool ReadNumbers(std::string_view line, double& first, double& second) {
    second = 0.0;
    if (ReadPair(line, first, second)) {
        return true;
    }
    while (!line.empty() && (line[0] == ' ' || line[0] == '\t')) {
        line.remove_prefix(1);
    }
    const std::from_chars_result r = std::from_chars(line.data(), line.data() + line.size(), first);
    return r.ec == std::errc() && r.ptr != line.data();
}

// Reads the two numbers of an answer line that a comparison takes (the second 0 where there is one).
using Reader = bool (*)(std::string_view line, double& first, double& second);

// Decimal commas as decimal points.
bool ReadCommaNumbers(std::string_view line, double& first, double& second) {
    std::string text(line);
    std::replace(text.begin(), text.end(), ',', '.');
    return ReadNumbers(text, first, second);
}

// NUMBER;A;B;...: A and B, with decimal commas.
bool ReadSpreadsheet(std::string_view line, double& first, double& second) {
    const std::size_t a = line.find(';');
    if (a == std::string_view::npos) {
        return false;
    }
    std::string text(line.substr(a + 1));
    std::replace(text.begin(), text.end(), ';', ' ');
    return ReadCommaNumbers(text, first, second);
}

// One angle as 50d4'31.8"N, 50d4'N, 50dN or 50°04'31.80000"N, from the start of `line`, which it
// leaves behind it.
bool ReadDms(std::string_view& line, double& degrees) {
    while (!line.empty() && (line[0] == ' ' || line[0] == '\t')) {
        line.remove_prefix(1);
    }
    constexpr std::string_view kMarks[3][2] = {{"\xC2\xB0", "d"}, {"'", "'"}, {"\"", "\""}};
    double parts[3] = {0.0, 0.0, 0.0};
    for (int k = 0; k < 3; ++k) {
        double value = 0.0;
        const std::from_chars_result r = std::from_chars(line.data(), line.data() + line.size(), value);
        if (r.ec != std::errc()) {
            if (k == 0) {
                return false;
            }
            break; // the rest of the angle is zero
        }
        const std::string_view after = line.substr(static_cast<std::size_t>(r.ptr - line.data()));
        const std::string_view mark = after.substr(0, kMarks[k][0].size()) == kMarks[k][0] ? kMarks[k][0]
                                      : after.substr(0, kMarks[k][1].size()) == kMarks[k][1]
                                          ? kMarks[k][1]
                                          : std::string_view();
        if (mark.empty()) {
            return false;
        }
        parts[k] = value;
        line = after.substr(mark.size());
    }
    if (line.empty()) {
        return false;
    }
    const char hemisphere = line[0];
    line.remove_prefix(1);
    degrees = parts[0] + parts[1] / 60.0 + parts[2] / 3600.0;
    degrees = hemisphere == 'S' || hemisphere == 'W' ? -degrees : degrees;
    return true;
}

bool ReadDmsPair(std::string_view line, double& first, double& second) {
    return ReadDms(line, first) && ReadDms(line, second);
}

// Compares our answer lines with the peer's, line by line: `differ` takes the two numbers of each
// as `oursRead` and `theirsRead` give them (ours, theirs) and gives their difference and its
// limit. "nan" must meet "nan".
template <typename Differ>
bool Agree(const std::string& what, const std::string& oursText, const std::string& theirsText, long points,
           const char* unit, Reader oursRead, Reader theirsRead, Differ differ) {
    std::string_view ours = oursText, theirs = theirsText;
    double worst = 0.0;
    long compared = 0, unreadable = 0, beyond = 0;
    while (!ours.empty() && !theirs.empty()) {
        const std::size_t a = ours.find('\n'), b = theirs.find('\n');
        const std::string_view oursLine = ours.substr(0, a), theirsLine = theirs.substr(0, b);
        double o1 = 0.0, o2 = 0.0, t1 = 0.0, t2 = 0.0;
        if (oursLine == "nan" || theirsLine == "nan") {
            beyond += oursLine == theirsLine ? 0 : 1;
        } else if (!oursRead(oursLine, o1, o2) || !theirsRead(theirsLine, t1, t2)) {
            ++unreadable;
        } else {
            double limit = 0.0;
            const double d = differ(o1, o2, t1, t2, limit);
            worst = std::max(worst, d);
            beyond += d > limit ? 1 : 0;
        }
        ++compared;
        ours = a == std::string_view::npos ? std::string_view() : ours.substr(a + 1);
        theirs = b == std::string_view::npos ? std::string_view() : theirs.substr(b + 1);
    }
    const bool agree = compared == points && ours.empty() && theirs.empty() && unreadable == 0 && beyond == 0;
    std::printf(
        "%s: %ld lines compared of %ld points, %ld unreadable, %ld beyond the limit, worst |d| = %.3g "
        "%s: %s\n",
        what.c_str(), compared, points, unreadable, beyond, worst, unit, agree ? "OK" : "MISMATCH");
    return agree;
}

// Gives whether the target was met.
bool PrintRates(const std::string& ours, const Timing& o, const std::string& theirs, const Timing& t,
                long points, int runs, double target) {
    for (const auto& [name, timing] : {std::pair<const std::string&, const Timing&>{ours, o}, {theirs, t}}) {
        std::printf("  %-44s %.3f s (CPU %.3f s): %.3f M points/s, %.3f us a point\n", name.c_str(),
                    timing.wallSeconds, timing.cpuSeconds,
                    static_cast<double>(points) / timing.wallSeconds / 1e6,
                    timing.wallSeconds / static_cast<double>(points) * 1e6);
    }
    const double ratio = t.wallSeconds / o.wallSeconds;
    std::printf("  %.1fx the points per second (target >= %.0fx): %s\n", ratio, target,
                runs < kMinRuns   ? "no verdict, fewer than 5 runs"
                : ratio >= target ? "met"
                                  : "NOT MET");
    return ratio >= target;
}

#ifdef NORDLINT_BENCH_WITH_PROJ
// The peer of convergence and of scale: "LAT LON" lines in; out, PROJ's meridian convergence with its
// sign turned to ours (PROJ measures it the other way round), 4 decimals, "nan" outside the area
// as ours, or its meridional scale, 9 decimals. Read and written in large blocks, numbers by
// from_chars and to_chars: lean, as a filter should be.
int ProjFactorsFilter(bool scale) {
    PJ_CONTEXT* context = proj_context_create();
    PJ* krovak = proj_create(context, "+proj=krovak +ellps=bessel +no_defs");
    if (krovak == nullptr) {
        std::fprintf(stderr, "PROJ could not create its krovak\n");
        return 1;
    }
    std::string input((std::istreambuf_iterator<char>(std::cin.rdbuf())), std::istreambuf_iterator<char>());
    std::string output;
    output.reserve(input.size() / 2);
    std::string_view rest = input;
    while (!rest.empty()) {
        const std::size_t eol = rest.find('\n');
        const std::string_view line = rest.substr(0, eol);
        rest = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 1);
        double latitude = 0.0, longitude = 0.0;
        if (!ReadPair(line, latitude, longitude)) {
            output += "error\n";
            continue;
        }
        if (!scale && !(latitude >= kAreaMinLatitude && latitude <= kAreaMaxLatitude &&
                        longitude >= kAreaMinLongitude && longitude <= kAreaMaxLongitude)) {
            output += "nan\n";
            continue;
        }
        const PJ_FACTORS f =
            proj_factors(krovak, proj_coord(longitude * kPi / 180.0, latitude * kPi / 180.0, 0, 0));
        char buffer[64];
        const double value = scale ? f.meridional_scale : -f.meridian_convergence * 180.0 / kPi;
        output.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                                            scale ? 9 : 4)
                                  .ptr);
        output += '\n';
    }
    std::fwrite(output.data(), 1, output.size(), stdout);
    proj_destroy(krovak);
    proj_context_destroy(context);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
#endif

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) {
            return false;
        }
        const std::string value = argv[++i];
        if (arg == "--points") {
            options.points = std::strtol(value.c_str(), nullptr, 10);
        } else if (arg == "--runs") {
            options.runs = static_cast<int>(std::strtol(value.c_str(), nullptr, 10));
        } else if (arg == "--host") {
            options.host = value;
        } else if (arg == "--cs2cs") {
            options.cs2cs = value;
        } else if (arg == "--only") {
            options.only = value;
        } else {
            return false;
        }
    }
    return options.points > 0 && options.runs > 0;
}

} // namespace

int main(int argc, char** argv) {
#ifdef NORDLINT_BENCH_WITH_PROJ
    if (argc == 3 && std::strcmp(argv[1], "--proj-factors-filter") == 0) {
        return ProjFactorsFilter(std::strcmp(argv[2], "scale") == 0);
    }
#endif
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: %s [--points N] [--runs R] [--host PATH] [--cs2cs PATH] [--only NAME]\n",
                     argv[0]);
        return 2;
    }
    char self[4096];
    const ssize_t selfLength = ::readlink("/proc/self/exe", self, sizeof self - 1);
    const std::string selfPath =
        selfLength > 0 ? std::string(self, static_cast<std::size_t>(selfLength)) : argv[0];
    if (options.host.empty()) {
        options.host = Directory(selfPath) + "/nordlint-host";
    }
    if (options.cs2cs.empty()) {
        options.cs2cs = nordlint::testing::FindInPath("cs2cs");
    }

    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/nordlint-bench-XXXXXX";
    if (::mkdtemp(dir.data()) == nullptr) {
        std::fprintf(stderr, "cannot make a folder for the points: %s\n", std::strerror(errno));
        return 1;
    }
    const PointFiles files{dir + "/lat-lon.txt",     dir + "/lon-lat.txt",     dir + "/commas.txt",
                           dir + "/dms-lat-lon.txt", dir + "/dms-lon-lat.txt", dir + "/spreadsheet.txt"};
    const std::string grid = dir + "/grid.txt", gridFromEtrs89 = dir + "/grid-etrs89.txt";
    const std::string etrs89 = dir + "/etrs89.txt";
    const std::string ours = dir + "/ours.txt", theirs = dir + "/theirs.txt";
    const auto cleanUp = [&] {
        for (const std::string& path :
             {files.latLon, files.lonLat, files.commas, files.dmsLatLon, files.dmsLonLat, files.spreadsheet,
              grid, gridFromEtrs89, etrs89, ours, theirs}) {
            std::remove(path.c_str());
        }
        ::rmdir(dir.c_str());
    };
    if (!WritePoints(options.points, files) || !WriteEtrs89Points(options.points, etrs89)) {
        std::fprintf(stderr, "cannot write the points into %s\n", dir.c_str());
        cleanUp();
        return 1;
    }
    std::printf("%ld points in %.1f-%.1f N, %.1f-%.1f E, median of %d runs each, output into files\n",
                options.points, kMinLatitude, kMaxLatitude, kMinLongitude, kMaxLongitude, options.runs);

    const auto metres = [](double e, double n, double x, double y, double& limit) {
        limit = kToleranceMetres;
        return std::max(std::abs(e - x), std::abs(n - y));
    };
    // Ours "LAT LON", theirs "LON LAT": a millimetre on the ground (3 cm for cs2cs's seconds).
    const auto groundWithin = [](double tolerance) {
        return [tolerance](double lat, double lon, double theirLon, double theirLat, double& limit) {
            limit = tolerance;
            return std::hypot((lat - theirLat) * kMetresPerDegree,
                              (lon - theirLon) * kMetresPerDegree * std::cos(lat * kPi / 180.0));
        };
    };
    // Both "LAT LON" (EPSG:4258 takes the latitude first). The way back is held to 1.5 m only: cs2cs
    // tests a grid point against the bounding box of each area's image in the grid, which reaches
    // beyond the area, and takes EPSG:4829 for some points that its forward way gives EPSG:1622
    // (up to 1.3 m apart); ours takes the forward way's transformation (docs/cli.md, the datum).
    // The work is the same.
    const auto latLonGround = [](double lat, double lon, double theirLat, double theirLon, double& limit) {
        limit = kDatumChoiceMetres;
        return std::hypot((lat - theirLat) * kMetresPerDegree,
                          (lon - theirLon) * kMetresPerDegree * std::cos(lat * kPi / 180.0));
    };
    const auto degrees = [](double a, double, double b, double, double& limit) {
        limit = kToleranceDegrees;
        return std::abs(a - b);
    };
    const auto factor = [](double a, double, double b, double, double& limit) {
        limit = kToleranceScale;
        return std::abs(a - b);
    };
    using Differ = std::function<double(double, double, double, double, double&)>;

    // Each form: our arguments and input, the peer's, how to read both answers and compare them.
    // Forms that read the answers of another (the grid points of the way back) come after it.
    struct Form {
        std::string name;
        std::vector<std::string> arguments;
        std::string input;
        bool peerIsCs2cs; // otherwise the proj_factors filter
        std::vector<std::string> peerArguments;
        std::string peerInput;
        Reader oursRead, theirsRead;
        const char* unit;
        Differ differ;
        std::string keepOursAs; // a later form's input
    };
    const std::vector<Form> forms = {
        {"krovak",
         {"krovak"},
         files.latLon,
         true,
         Cs2csArguments("%.3f", kGeographic, kGrid),
         files.lonLat,
         ReadNumbers,
         ReadNumbers,
         "m",
         metres,
         grid},
        {"krovak-inverse",
         {"krovak-inverse"},
         grid,
         true,
         Cs2csArguments("%.9f", kGrid, kGeographic),
         grid,
         ReadNumbers,
         ReadNumbers,
         "m",
         groundWithin(kToleranceMetres),
         ""},
        {"krovak, decimal commas",
         {"krovak"},
         files.commas,
         true,
         Cs2csArguments("%.3f", kGeographic, kGrid),
         files.lonLat,
         ReadCommaNumbers,
         ReadNumbers,
         "m",
         metres,
         ""},
        {"krovak, degrees minutes seconds",
         {"krovak"},
         files.dmsLatLon,
         true,
         Cs2csArguments("%.3f", kGeographic, kGrid),
         files.dmsLonLat,
         ReadNumbers,
         ReadNumbers,
         "m",
         metres,
         ""},
        {"krovak --csv --numbered, spreadsheet export",
         {"krovak", "--csv", "--numbered"},
         files.spreadsheet,
         true,
         Cs2csArguments("%.3f", kGeographic, kGrid),
         files.lonLat,
         ReadSpreadsheet,
         ReadNumbers,
         "m",
         metres,
         ""},
        {"krovak-inverse --dms",
         {"krovak-inverse", "--dms"},
         grid,
         true,
         {"+proj=krovak", "+ellps=bessel", "+towgs84=0,0,0", "+to", "+proj=longlat", "+ellps=bessel",
          "+towgs84=0,0,0"},
         grid,
         ReadDmsPair,
         ReadDmsPair,
         "m",
         groundWithin(kToleranceDmsMetres),
         ""},
        {"krovak --from etrs89",
         {"krovak", "--from", "etrs89"},
         etrs89,
         true,
         {"-f", "%.3f", "EPSG:4258", "EPSG:5514"},
         etrs89,
         ReadNumbers,
         ReadNumbers,
         "m",
         metres,
         gridFromEtrs89},
        {"krovak-inverse --to etrs89",
         {"krovak-inverse", "--to", "etrs89"},
         gridFromEtrs89,
         true,
         {"-f", "%.9f", "EPSG:5514", "EPSG:4258"},
         gridFromEtrs89,
         ReadNumbers,
         ReadNumbers,
         "m",
         latLonGround,
         ""},
        {"convergence",
         {"convergence"},
         files.latLon,
         false,
         {"--proj-factors-filter", "convergence"},
         files.latLon,
         ReadNumbers,
         ReadNumbers,
         "deg",
         degrees,
         ""},
        {"scale",
         {"scale"},
         files.latLon,
         false,
         {"--proj-factors-filter", "scale"},
         files.latLon,
         ReadNumbers,
         ReadNumbers,
         "",
         factor,
         ""},
    };

    bool ok = true;
    int missed = 0, measured = 0;
    for (const Form& form : forms) {
        const bool needed = options.only.empty() || options.only == form.name ||
                            std::any_of(forms.begin(), forms.end(), [&](const Form& later) {
                                return later.name == options.only && later.input == form.keepOursAs &&
                                       !form.keepOursAs.empty();
                            });
        if (!needed) {
            continue;
        }
        std::string peer = form.peerIsCs2cs ? options.cs2cs : selfPath;
#ifndef NORDLINT_BENCH_WITH_PROJ
        if (!form.peerIsCs2cs) {
            std::printf("%s: built without PROJ's library, no peer\n", form.name.c_str());
            continue;
        }
#endif
        if (peer.empty()) {
            std::printf("%s: cs2cs not found (Debian package proj-bin), no peer\n", form.name.c_str());
            continue;
        }
        const std::string oursOut = form.keepOursAs.empty() ? ours : form.keepOursAs;
        Timing o, t;
        if (!MedianRuns(options.runs, {options.host, form.arguments, form.input, oursOut},
                        {peer, form.peerArguments, form.peerInput, theirs}, o, t) ||
            !Agree(form.name + " against " + (form.peerIsCs2cs ? "cs2cs" : "proj_factors"), ReadFile(oursOut),
                   ReadFile(theirs), options.points, form.unit, form.oursRead, form.theirsRead,
                   form.differ)) {
            ok = false;
            break;
        }
        std::printf("%s:\n", form.name.c_str());
        std::string ourName = "nordlint-host";
        for (const std::string& word : form.arguments) {
            ourName += ' ' + word;
        }
        ++measured;
        missed += PrintRates(ourName, o, form.peerIsCs2cs ? "cs2cs" : "proj_factors filter", t,
                             options.points, options.runs, kTarget)
                      ? 0
                      : 1;
    }
    std::printf("%d forms measured, %d below %.0fx\n", measured, missed, kTarget);
    cleanUp();
    return ok ? 0 : 1; // timing programs that compute different things would mean nothing
}
