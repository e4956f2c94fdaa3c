// Points per second of the geodesy verbs with the national grids against PROJ's cs2cs with the same
// grid files, in the same run:
//   krovak --from etrs89 --grids --heights   against cs2cs EPSG:4937 EPSG:5514+8357 (ETRS89 with
//                                            ellipsoidal heights to the grid and Baltic 1957)
//   krovak-inverse --to etrs89 --grids       against cs2cs EPSG:5514 EPSG:4258, on the first's answers
// over points spread across Czechia and Slovakia (those a route covers). cs2cs reads the grids from
// a PROJ data folder of this run's own. Where ours takes the Slovak route (PROJ 9.1 has no record of
// the Czech one, and takes the Slovak route wherever its grid covers Slovakia's area) the answers
// are checked to agree within 2 mm (both print millimetres). Each program runs R times (at
// least 5 for a verdict), the two alternating; a ratio is that of the median wall times.
//
//   bench_grid_routes [--points N] [--runs R] [--host PATH]
//
// Exit status 1 when a program failed or the answers disagree, 0 otherwise.

#include "Host/Grids/NationalRoutes.hpp"
#include "tests/support/FindInPath.hpp"
#include "tests/support/ProjDataFolder.hpp"
#include "tests/support/RunPeer.hpp"
#include "tests/support/ScratchDir.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// What the verbs must reach against cs2cs with the grid.
constexpr double kTarget = 10.0;
constexpr int kMinRuns = 5;
constexpr double kToleranceMetres = 0.002;

// The grid files, as the build puts them beside the program (Host/Grids/CMakeLists.txt).
const char* const kGridFiles[] = {"cz_cuzk_table_-y-x_3_v1710.tif", "cz_cuzk_CR-2005.tif",
                                  "sk_gku_JTSK03_to_JTSK.tif", "sk_gku_Slovakia_ETRS89h_to_Baltic1957.tif"};

void AppendFixed(std::string& text, double value, int decimals) {
    char buffer[64];
    text.append(buffer,
                std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals).ptr);
}

std::vector<std::vector<double>> Rows(const std::string& text) {
    std::vector<std::vector<double>> rows;
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at < end) {
        std::vector<double> row;
        while (at < end && *at != '\n') {
            while (at < end && (*at == ' ' || *at == '\t'))
                ++at;
            double v = NAN;
            const auto r = std::from_chars(at, end, v);
            if (r.ec != std::errc()) {
                while (at < end && *at != '\n' && *at != ' ' && *at != '\t')
                    ++at;
            } else {
                row.push_back(v);
                at = r.ptr;
            }
        }
        ++at;
        rows.push_back(std::move(row));
    }
    return rows;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Side {
    std::vector<std::string> words;
    std::vector<std::string> settings;
    std::vector<double> seconds;
    std::string output;
};

// Runs the side with `inPath` on standard input and its answers into `outPath` (standard error
// thrown away: the notes of points off the grids), timing the process alone.
bool TimeOnce(Side& side, const std::string& inPath, const std::string& outPath) {
    std::vector<std::string> environment(side.settings);
    for (char** e = environ; *e != nullptr; ++e)
        environment.emplace_back(*e);
    std::vector<char*> envp, argv;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    for (std::string& w : side.words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, inPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The last run's answers go before the clock starts, as in bench_cli_throughput.
    if (::unlink(outPath.c_str()) != 0 && errno != ENOENT)
        return false;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || ::waitpid(pid, &status, 0) < 0)
        return false;
    side.seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    std::ifstream out(outPath, std::ios::binary);
    side.output.assign(std::istreambuf_iterator<char>(out), std::istreambuf_iterator<char>());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out.flush());
}

} // namespace

int main(int argc, char** argv) {
    long points = 1000000;
    int runs = kMinRuns;
    std::string host;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--points")
            points = std::atol(argv[i + 1]);
        else if (name == "--runs")
            runs = std::atoi(argv[i + 1]);
        else if (name == "--host")
            host = argv[i + 1];
    }
    if (host.empty()) {
        const std::string self = argv[0];
        host = self.substr(0, self.rfind('/') + 1) + "nordlint-host";
    }
    const std::string cs2cs = nordlint::testing::FindInPath("cs2cs");
    if (cs2cs.empty()) {
        std::printf("cs2cs not installed (Debian: proj-bin): nothing to compare with\n");
        return 0;
    }
    const nordlint::testing::ScratchDir scratch("nordlint-bench-grids");
    const std::filesystem::path grids =
        std::filesystem::path(host).parent_path() / ".." / "share" / "nordlint" / "grids";
    std::vector<std::filesystem::path> files;
    for (const char* name : kGridFiles)
        files.push_back(grids / name);
    if (!nordlint::testing::MakeProjDataFolder(scratch / "proj-data", files, scratch.Path())) {
        std::printf("no PROJ data folder to link (projinfo --searchpaths)\n");
        return 1;
    }
    const std::vector<std::string> projSettings = {"PROJ_DATA=" + (scratch / "proj-data").string(),
                                                   "PROJ_NETWORK=OFF"};

    // Points over both countries (those a route covers), with ellipsoidal heights of their hills.
    nordlint::host::NationalGrids routes;
    std::string error;
    if (!routes.Load(grids, error)) {
        std::printf("%s\n", error.c_str());
        return 1;
    }
    std::mt19937_64 random(8365);
    std::uniform_real_distribution<double> latitude(47.8, 50.9), longitude(12.2, 22.4), height(150.0, 1500.0);
    std::string input;
    std::vector<bool> slovak; // the points both programs take the Slovak route for
    for (long i = 0; i < points;) {
        const double lat = latitude(random), lon = longitude(random), h = height(random);
        nordlint::GeographicPoint s{};
        const nordlint::host::NationalRoute route = routes.ToSjtsk(nordlint::GeographicPoint{lat, lon}, h, s);
        if (route == nordlint::host::NationalRoute::None)
            continue;
        slovak.push_back(route == nordlint::host::NationalRoute::Slovak);
        AppendFixed(input, lat, 8);
        input += ' ';
        AppendFixed(input, lon, 8);
        input += ' ';
        AppendFixed(input, h, 3);
        input += '\n';
        ++i;
    }
    const std::string inPath = (scratch / "points.txt").string(),
                      outPath = (scratch / "answers.txt").string();
    const std::string gridPath = (scratch / "grid.txt").string();
    if (!WriteText(inPath, input)) {
        std::printf("cannot write the points\n");
        return 1;
    }

    Side oursForward{{host, "krovak", "--from", "etrs89", "--grids", "--heights"}, {}, {}, {}};
    Side theirsForward{{cs2cs, "-f", "%.3f", "EPSG:4937", "EPSG:5514+8357"}, projSettings, {}, {}};
    for (int r = 0; r < runs; ++r) {
        if (!TimeOnce(oursForward, inPath, outPath) || !TimeOnce(theirsForward, inPath, outPath)) {
            std::printf("a program failed\n");
            return 1;
        }
    }
    // The way back on our answers, without the height.
    const std::vector<std::vector<double>> forward = Rows(oursForward.output);
    const std::vector<std::vector<double>> peerForward = Rows(theirsForward.output);
    const std::vector<std::vector<double>> given = Rows(input);
    std::string grid;
    for (const auto& row : forward) {
        AppendFixed(grid, row.size() > 0 ? row[0] : NAN, 3);
        grid += ' ';
        AppendFixed(grid, row.size() > 1 ? row[1] : NAN, 3);
        grid += '\n';
    }
    if (!WriteText(gridPath, grid)) {
        std::printf("cannot write the grid points\n");
        return 1;
    }
    Side oursBack{{host, "krovak-inverse", "--to", "etrs89", "--grids"}, {}, {}, {}};
    Side theirsBack{{cs2cs, "-f", "%.9f", "EPSG:5514", "EPSG:4258"}, projSettings, {}, {}};
    for (int r = 0; r < runs; ++r) {
        if (!TimeOnce(oursBack, gridPath, outPath) || !TimeOnce(theirsBack, gridPath, outPath)) {
            std::printf("a program failed\n");
            return 1;
        }
    }
    const std::vector<std::vector<double>> back = Rows(oursBack.output);
    const std::vector<std::vector<double>> peerBack = Rows(theirsBack.output);

    std::size_t compared = 0;
    double worst = 0.0, worstHeight = 0.0, worstBack = 0.0;
    for (std::size_t i = 0; i < given.size() && i < forward.size() && i < peerForward.size(); ++i) {
        const double lat = given[i][0];
        if (!slovak[i])
            continue;
        if (forward[i].size() < 3 || peerForward[i].size() < 3 || back[i].size() < 2 ||
            peerBack[i].size() < 2)
            continue;
        ++compared;
        worst =
            std::max(worst, std::hypot(forward[i][0] - peerForward[i][0], forward[i][1] - peerForward[i][1]));
        worstHeight = std::max(worstHeight, std::abs(forward[i][2] - peerForward[i][2]));
        worstBack = std::max(
            worstBack, std::hypot((back[i][0] - peerBack[i][0]) * 111320.0,
                                  (back[i][1] - peerBack[i][1]) * 111320.0 * std::cos(lat * M_PI / 180)));
    }
    const bool agree = compared > 0 && worst <= kToleranceMetres && worstHeight <= kToleranceMetres &&
                       worstBack <= kToleranceMetres;
    std::printf("%ld points, %d runs; compared on the Slovak route: %zu points, worst %.4f m, height %.4f m, "
                "way back %.4f m\n",
                points, runs, compared, worst, worstHeight, worstBack);
    bool met = true;
    const auto report = [&](const char* what, const Side& ours, const Side& theirs) {
        const double o = Median(ours.seconds), t = Median(theirs.seconds);
        const double ratio = t / o;
        std::printf("%-44s ours %9.0f points/s, cs2cs %9.0f points/s: %5.1fx (target %.0fx)%s\n", what,
                    static_cast<double>(points) / o, static_cast<double>(points) / t, ratio, kTarget,
                    runs < kMinRuns    ? " (too few runs for a verdict)"
                    : ratio >= kTarget ? ""
                                       : " NOT MET");
        met = met && ratio >= kTarget;
    };
    report("krovak --from etrs89 --grids --heights", oursForward, theirsForward);
    report("krovak-inverse --to etrs89 --grids", oursBack, theirsBack);
    if (!agree) {
        std::printf("the answers disagree\n");
        return 1;
    }
    return 0;
}
