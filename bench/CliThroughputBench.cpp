// Points per second of the host program's batch verbs on a long list of points read from
// standard input, each against a peer doing the same work in the same run:
//   krovak          against PROJ's cs2cs (Debian: proj-bin), Bessel latitude and longitude to the grid
//   krovak-inverse  against cs2cs the way back, on krovak's own answers
//   convergence     against a small filter over PROJ's proj_factors: this program itself, run with
//                   --proj-factors-filter (built in when PROJ's library is installed)
//   krovak --from etrs89, krovak-inverse --to etrs89
//                   against `cs2cs EPSG:4258 EPSG:5514` and back, on ETRS89 points within the areas
//                   of use of the transformations, each point taking the one PROJ takes
// Every answer is checked against the peer's first. Each program runs R times (at least 5 for a
// verdict), the two alternating; a ratio is that of the median wall times, against its target.
//
//   bench_cli_throughput [--points N] [--runs R] [--host PATH] [--cs2cs PATH]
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

// What each verb must reach against its peer, in points per second.
constexpr double kKrovakTarget = 20.0;
constexpr double kInverseTarget = 10.0;
constexpr double kConvergenceTarget = 8.0;
constexpr double kDatumTarget = 20.0;        // krovak --from etrs89
constexpr double kDatumInverseTarget = 10.0; // krovak-inverse --to etrs89, as the way back alone
// Fewer runs than this give the rates but no verdict.
constexpr int kMinRuns = 5;

constexpr double kToleranceMetres = 0.002; // both round to the millimetre
constexpr double kDatumChoiceMetres = 1.5;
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

// The same points twice: "LAT LON" lines for nordlint-host, "LON LAT" lines for cs2cs, whose
// geographic input takes the longitude first. Both carry the same decimal text.
bool WritePoints(long count, const std::string& latLonPath, const std::string& lonLatPath) {
    std::mt19937_64 random(20240917);
    std::uniform_real_distribution<double> latitude(kMinLatitude, kMaxLatitude);
    std::uniform_real_distribution<double> longitude(kMinLongitude, kMaxLongitude);
    std::string latLon, lonLat;
    latLon.reserve(static_cast<std::size_t>(count) * 24);
    lonLat.reserve(static_cast<std::size_t>(count) * 24);
    std::string lat, lon;
    for (long i = 0; i < count; ++i) {
        lat.clear();
        lon.clear();
        AppendFixed(lat, latitude(random), 7);
        AppendFixed(lon, longitude(random), 7);
        latLon += lat + ' ' + lon + '\n';
        lonLat += lon + ' ' + lat + '\n';
    }
    std::ofstream a(latLonPath, std::ios::binary), b(lonLatPath, std::ios::binary);
    a << latLon;
    b << lonLat;
    return static_cast<bool>(a.flush()) && static_cast<bool>(b.flush());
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

// Compares our answer lines with the peer's, line by line: `differ` takes the first two numbers of
// each (ours, theirs) and gives their difference and its limit. "nan" must meet "nan".
template <typename Differ>
bool Agree(const char* what, const std::string& oursText, const std::string& theirsText, long points,
           const char* unit, Differ differ) {
    std::string_view ours = oursText, theirs = theirsText;
    double worst = 0.0;
    long compared = 0, unreadable = 0, beyond = 0;
    while (!ours.empty() && !theirs.empty()) {
        const std::size_t a = ours.find('\n'), b = theirs.find('\n');
        const std::string_view oursLine = ours.substr(0, a), theirsLine = theirs.substr(0, b);
        double o1 = 0.0, o2 = 0.0, t1 = 0.0, t2 = 0.0;
        if (oursLine == "nan" || theirsLine == "nan") {
            beyond += oursLine == theirsLine ? 0 : 1;
        } else if (!ReadNumbers(oursLine, o1, o2) || !ReadNumbers(theirsLine, t1, t2)) {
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
        what, compared, points, unreadable, beyond, worst, unit, agree ? "OK" : "MISMATCH");
    return agree;
}

void PrintRates(const char* ours, const Timing& o, const char* theirs, const Timing& t, long points, int runs,
                double target) {
    for (const auto& [name, timing] : {std::pair<const char*, const Timing&>{ours, o}, {theirs, t}}) {
        std::printf("  %-34s %.3f s (CPU %.3f s): %.3f M points/s, %.3f us a point\n", name,
                    timing.wallSeconds, timing.cpuSeconds,
                    static_cast<double>(points) / timing.wallSeconds / 1e6,
                    timing.wallSeconds / static_cast<double>(points) * 1e6);
    }
    const double ratio = t.wallSeconds / o.wallSeconds;
    std::printf("  %.1fx the points per second (target >= %.0fx): %s\n", ratio, target,
                runs < kMinRuns   ? "no verdict, fewer than 5 runs"
                : ratio >= target ? "met"
                                  : "NOT MET");
}

#ifdef NORDLINT_BENCH_WITH_PROJ
// The convergence's peer: "LAT LON" lines in, PROJ's meridian convergence out with its sign turned
// to ours (PROJ measures it the other way round), 4 decimals, "nan" outside the area as ours.
// Read and written in large blocks, numbers by from_chars and to_chars: lean, as a filter should be.
int ProjFactorsFilter() {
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
        if (!(latitude >= kAreaMinLatitude && latitude <= kAreaMaxLatitude &&
              longitude >= kAreaMinLongitude && longitude <= kAreaMaxLongitude)) {
            output += "nan\n";
            continue;
        }
        const PJ_FACTORS f =
            proj_factors(krovak, proj_coord(longitude * kPi / 180.0, latitude * kPi / 180.0, 0, 0));
        char buffer[64];
        const double degrees = -f.meridian_convergence * 180.0 / kPi;
        output.append(
            buffer, std::to_chars(buffer, buffer + sizeof buffer, degrees, std::chars_format::fixed, 4).ptr);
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
        } else {
            return false;
        }
    }
    return options.points > 0 && options.runs > 0;
}

} // namespace

int main(int argc, char** argv) {
#ifdef NORDLINT_BENCH_WITH_PROJ
    if (argc == 2 && std::strcmp(argv[1], "--proj-factors-filter") == 0) {
        return ProjFactorsFilter();
    }
#endif
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: %s [--points N] [--runs R] [--host PATH] [--cs2cs PATH]\n", argv[0]);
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
    const std::string latLon = dir + "/points-lat-lon.txt", lonLat = dir + "/points-lon-lat.txt";
    const std::string grid = dir + "/grid.txt", ours = dir + "/ours.txt", theirs = dir + "/theirs.txt";
    const std::string etrs89 = dir + "/etrs89.txt";
    const auto cleanUp = [&] {
        for (const std::string& path : {latLon, lonLat, grid, ours, theirs, etrs89}) {
            std::remove(path.c_str());
        }
        ::rmdir(dir.c_str());
    };
    if (!WritePoints(options.points, latLon, lonLat) || !WriteEtrs89Points(options.points, etrs89)) {
        std::fprintf(stderr, "cannot write the points into %s\n", dir.c_str());
        cleanUp();
        return 1;
    }
    std::printf("%ld points in %.1f-%.1f N, %.1f-%.1f E, median of %d runs each, output into files\n",
                options.points, kMinLatitude, kMaxLatitude, kMinLongitude, kMaxLongitude, options.runs);

    bool ok = true;
    const auto metres = [](double e, double n, double x, double y, double& limit) {
        limit = kToleranceMetres;
        return std::max(std::abs(e - x), std::abs(n - y));
    };
    // Ours "LAT LON", theirs "LON LAT": a millimetre on the ground.
    const auto ground = [](double lat, double lon, double theirLon, double theirLat, double& limit) {
        limit = kToleranceMetres;
        return std::hypot((lat - theirLat) * kMetresPerDegree,
                          (lon - theirLon) * kMetresPerDegree * std::cos(lat * kPi / 180.0));
    };
    if (options.cs2cs.empty()) {
        std::printf(
            "cs2cs not found (Debian package proj-bin): no comparison for krovak and krovak-inverse\n");
    } else {
        Timing o, t;
        // krovak, whose answers are the grid points of the way back.
        ok = MedianRuns(options.runs, {options.host, {"krovak"}, latLon, grid},
                        {options.cs2cs, Cs2csArguments("%.3f", kGeographic, kGrid), lonLat, theirs}, o, t) &&
             Agree("krovak against cs2cs", ReadFile(grid), ReadFile(theirs), options.points, "m", metres);
        if (ok) {
            std::printf("krovak:\n");
            PrintRates("nordlint-host krovak", o, "cs2cs", t, options.points, options.runs, kKrovakTarget);
        }
        ok = ok &&
             MedianRuns(options.runs, {options.host, {"krovak-inverse"}, grid, ours},
                        {options.cs2cs, Cs2csArguments("%.9f", kGrid, kGeographic), grid, theirs}, o, t) &&
             Agree("krovak-inverse against cs2cs", ReadFile(ours), ReadFile(theirs), options.points, "m",
                   ground);
        if (ok) {
            std::printf("krovak-inverse:\n");
            PrintRates("nordlint-host krovak-inverse", o, "cs2cs", t, options.points, options.runs,
                       kInverseTarget);
        }
        // Both take ETRS89 latitude first here; the grid is E N (EPSG:5514) for both. The way back
        // is held to 1.5 m only: cs2cs tests a grid point against the bounding box of each area's
        // image in the grid, which reaches beyond the area, and takes EPSG:4829 for some points that
        // its forward way gives EPSG:1622 (up to 1.3 m apart); ours takes the forward way's
        // transformation (docs/cli.md, the datum). The work is the same.
        const auto latLonGround = [](double lat, double lon, double theirLat, double theirLon,
                                     double& limit) {
            limit = kDatumChoiceMetres;
            return std::hypot((lat - theirLat) * kMetresPerDegree,
                              (lon - theirLon) * kMetresPerDegree * std::cos(lat * kPi / 180.0));
        };
        ok = ok &&
             MedianRuns(options.runs, {options.host, {"krovak", "--from", "etrs89"}, etrs89, grid},
                        {options.cs2cs, {"-f", "%.3f", "EPSG:4258", "EPSG:5514"}, etrs89, theirs}, o, t) &&
             Agree("krovak --from etrs89 against cs2cs", ReadFile(grid), ReadFile(theirs), options.points,
                   "m", metres);
        if (ok) {
            std::printf("krovak --from etrs89:\n");
            PrintRates("nordlint-host krovak --from etrs89", o, "cs2cs", t, options.points, options.runs,
                       kDatumTarget);
        }
        ok = ok &&
             MedianRuns(options.runs, {options.host, {"krovak-inverse", "--to", "etrs89"}, grid, ours},
                        {options.cs2cs, {"-f", "%.9f", "EPSG:5514", "EPSG:4258"}, grid, theirs}, o, t) &&
             Agree("krovak-inverse --to etrs89 against cs2cs", ReadFile(ours), ReadFile(theirs),
                   options.points, "m", latLonGround);
        if (ok) {
            std::printf("krovak-inverse --to etrs89:\n");
            PrintRates("nordlint-host krovak-inverse --to etrs89", o, "cs2cs", t, options.points,
                       options.runs, kDatumInverseTarget);
        }
    }
#ifdef NORDLINT_BENCH_WITH_PROJ
    if (ok) {
        Timing o, t;
        const auto degrees = [](double ours, double, double theirs, double, double& limit) {
            limit = kToleranceDegrees;
            return std::abs(ours - theirs);
        };
        ok = MedianRuns(options.runs, {options.host, {"convergence"}, latLon, ours},
                        {selfPath, {"--proj-factors-filter"}, latLon, theirs}, o, t) &&
             Agree("convergence against proj_factors", ReadFile(ours), ReadFile(theirs), options.points,
                   "deg", degrees);
        if (ok) {
            std::printf("convergence:\n");
            PrintRates("nordlint-host convergence", o, "proj_factors filter", t, options.points, options.runs,
                       kConvergenceTarget);
        }
    }
#else
    std::printf("built without PROJ's library: no comparison for convergence\n");
#endif
    cleanUp();
    return ok ? 0 : 1; // timing programs that compute different things would mean nothing
}
