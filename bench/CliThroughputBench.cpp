// Points per second of `nordlint-host krovak` converting a long list of points read from standard
// input, and, when PROJ's command-line programs are installed (Debian: proj-bin), of PROJ's cs2cs
// converting the same points in the same run. Both answers are checked to agree within 2 mm first;
// the program ends with both rates and their ratio against the target.
//
//   bench_cli_throughput [--points N] [--runs R] [--host PATH] [--cs2cs PATH]
//
// Exit status 1 when a program failed or the answers disagree, 0 otherwise.

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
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

extern char** environ;

namespace {

constexpr double kTargetRatio = 10.0;
constexpr double kToleranceMetres = 0.002; // both round to the millimetre

// The accepted area of the convergence with a margin, where the surveyors' points lie.
constexpr double kMinLatitude = 47.5, kMaxLatitude = 51.3;
constexpr double kMinLongitude = 11.8, kMaxLongitude = 22.8;

// PROJ's krovak defaults are the S-JTSK parameters; the null datum shift on both sides makes cs2cs
// go the way a real transformation between two datums goes.
const std::vector<std::string> kCs2csArguments = {
    "-f",  "%.3f",         "+proj=longlat", "+ellps=bessel", "+towgs84=0,0,0",
    "+to", "+proj=krovak", "+ellps=bessel", "+towgs84=0,0,0"};

struct Options {
    long points = 1000000;
    int runs = 3;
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

std::string FindInPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string_view rest = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string dir(rest.substr(0, colon));
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return std::string();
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

// The best of `runs` runs, by wall time.
Timing BestRun(int runs, const std::string& program, const std::vector<std::string>& arguments,
               const std::string& inPath, const std::string& outPath) {
    Timing best;
    for (int i = 0; i < runs; ++i) {
        const Timing t = Run(program, arguments, inPath, outPath);
        if (!t.ok) {
            return t;
        }
        if (!best.ok || t.wallSeconds < best.wallSeconds) {
            best = t;
        }
    }
    return best;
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

// Our lines are "EAST NORTH"; cs2cs writes "x<TAB>y z". Without +czech PROJ's x is −Y and y is −X
// of S-JTSK, which are our east and north, in that order and with that sign.
bool Agree(const std::string& oursText, const std::string& theirsText, long points) {
    std::string_view ours = oursText, theirs = theirsText;
    double worst = 0.0;
    long compared = 0, unreadable = 0, beyond = 0;
    while (!ours.empty() && !theirs.empty()) {
        const std::size_t a = ours.find('\n'), b = theirs.find('\n');
        double east = 0.0, north = 0.0, x = 0.0, y = 0.0;
        if (!ReadPair(ours.substr(0, a), east, north) || !ReadPair(theirs.substr(0, b), x, y)) {
            ++unreadable;
        } else {
            const double d = std::max(std::abs(east - x), std::abs(north - y));
            worst = std::max(worst, d);
            beyond += d > kToleranceMetres ? 1 : 0;
        }
        ++compared;
        ours = a == std::string_view::npos ? std::string_view() : ours.substr(a + 1);
        theirs = b == std::string_view::npos ? std::string_view() : theirs.substr(b + 1);
    }
    const bool agree = compared == points && ours.empty() && theirs.empty() && unreadable == 0 && beyond == 0;
    std::printf("agreement: %ld lines compared of %ld points, %ld unreadable, %ld beyond %.0f mm, "
                "worst |d| = %.3f mm: %s\n",
                compared, points, unreadable, beyond, kToleranceMetres * 1000.0, worst * 1000.0,
                agree ? "OK" : "MISMATCH");
    return agree;
}

void PrintRate(const char* name, const Timing& t, long points) {
    std::printf("%-22s %ld points in %.3f s (CPU %.3f s): %.3f M points/s, %.3f us a point\n", name, points,
                t.wallSeconds, t.cpuSeconds, static_cast<double>(points) / t.wallSeconds / 1e6,
                t.wallSeconds / static_cast<double>(points) * 1e6);
}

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
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: %s [--points N] [--runs R] [--host PATH] [--cs2cs PATH]\n", argv[0]);
        return 2;
    }
    if (options.host.empty()) {
        char self[4096];
        const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
        options.host =
            Directory(n > 0 ? std::string(self, static_cast<std::size_t>(n)) : argv[0]) + "/nordlint-host";
    }
    if (options.cs2cs.empty()) {
        options.cs2cs = FindInPath("cs2cs");
    }

    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/nordlint-bench-XXXXXX";
    if (::mkdtemp(dir.data()) == nullptr) {
        std::fprintf(stderr, "cannot make a folder for the points: %s\n", std::strerror(errno));
        return 1;
    }
    const std::string latLon = dir + "/points-lat-lon.txt", lonLat = dir + "/points-lon-lat.txt";
    const std::string ours = dir + "/nordlint.txt", theirs = dir + "/cs2cs.txt";
    const auto cleanUp = [&] {
        for (const std::string& path : {latLon, lonLat, ours, theirs}) {
            std::remove(path.c_str());
        }
        ::rmdir(dir.c_str());
    };
    if (!WritePoints(options.points, latLon, lonLat)) {
        std::fprintf(stderr, "cannot write the points into %s\n", dir.c_str());
        cleanUp();
        return 1;
    }
    std::printf("%ld points in %.1f-%.1f N, %.1f-%.1f E, best of %d runs each, output into files\n",
                options.points, kMinLatitude, kMaxLatitude, kMinLongitude, kMaxLongitude, options.runs);

    const Timing host = BestRun(options.runs, options.host, {"krovak"}, latLon, ours);
    if (!host.ok) {
        cleanUp();
        return 1;
    }
    if (options.cs2cs.empty()) {
        PrintRate("nordlint-host krovak", host, options.points);
        std::printf("cs2cs not found (Debian package proj-bin): no comparison\n");
        cleanUp();
        return 0;
    }
    const Timing proj = BestRun(options.runs, options.cs2cs, kCs2csArguments, lonLat, theirs);
    if (!proj.ok) {
        cleanUp();
        return 1;
    }
    const bool agree = Agree(ReadFile(ours), ReadFile(theirs), options.points);
    cleanUp();
    if (!agree) {
        return 1; // timing programs that compute different things would mean nothing
    }
    PrintRate("nordlint-host krovak", host, options.points);
    PrintRate("cs2cs", proj, options.points);
    const double ratio = proj.wallSeconds / host.wallSeconds;
    std::printf("nordlint-host converts %.1fx the points per second of cs2cs (target >= %.0fx): %s\n", ratio,
                kTargetRatio, ratio >= kTargetRatio ? "met" : "NOT MET");
    return 0;
}
