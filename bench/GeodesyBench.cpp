// Per-call cost of the geodesy functions over a fixed grid of sites, and, when PROJ is available,
// of PROJ doing the same work on the same sites in the same run. Our results are first checked
// against PROJ's; the program ends with the speed ratios, each a ratio of medians over at least
// kMinRepetitions repetitions, against its target.

#include "Geodesy/Degrees.hpp"
#include "Geodesy/GridConvergence.hpp"
#include "Geodesy/Krovak.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#ifdef NORDLINT_BENCH_WITH_PROJ
#include <proj.h>
#endif

namespace {

// What each of ours must reach against PROJ's counterpart, per call.
constexpr double kConvergenceTarget = 6.0; // GridConvergence against proj_factors
constexpr double kProjectionTarget = 3.0;  // ProjectKrovak against proj_trans
// A ratio is judged on medians of this many repetitions at least; fewer give no verdict.
constexpr int kMinRepetitions = 5;
constexpr const char* kDefaultRepetitions = "--benchmark_repetitions=7";

struct Site {
    double latitude;  // degrees
    double longitude; // degrees
};

// 32 × 32 sites spread evenly over the accepted area, its edges included.
constexpr std::size_t kGridSide = 32;
constexpr std::size_t kSiteMask = kGridSide * kGridSide - 1;

const std::vector<Site>& Sites() {
    static const std::vector<Site> sites = [] {
        std::vector<Site> grid;
        for (std::size_t i = 0; i < kGridSide; ++i) {
            for (std::size_t j = 0; j < kGridSide; ++j) {
                const double latitude =
                    nordlint::kConvergenceMinLatitude +
                    (nordlint::kConvergenceMaxLatitude - nordlint::kConvergenceMinLatitude) *
                        static_cast<double>(i) / (kGridSide - 1);
                const double longitude =
                    nordlint::kConvergenceMinLongitude +
                    (nordlint::kConvergenceMaxLongitude - nordlint::kConvergenceMinLongitude) *
                        static_cast<double>(j) / (kGridSide - 1);
                grid.push_back(Site{std::min(latitude, nordlint::kConvergenceMaxLatitude),
                                    std::min(longitude, nordlint::kConvergenceMaxLongitude)});
            }
        }
        return grid;
    }();
    return sites;
}

void BenchGridConvergence(benchmark::State& state) {
    const std::vector<Site>& sites = Sites();
    std::size_t i = 0;
    for (auto _ : state) {
        const Site& s = sites[i++ & kSiteMask];
        benchmark::DoNotOptimize(nordlint::GridConvergence(s.latitude, s.longitude));
    }
}

void BenchProjectKrovak(benchmark::State& state) {
    const std::vector<Site>& sites = Sites();
    std::size_t i = 0;
    for (auto _ : state) {
        const Site& s = sites[i++ & kSiteMask];
        benchmark::DoNotOptimize(nordlint::ProjectKrovak(s.latitude, s.longitude));
    }
}

#ifdef NORDLINT_BENCH_WITH_PROJ

// Same parameters as ours. Created from a bare +proj string, the operation takes radians (longitude
// first) and, without +axis or +czech, returns x = −Y and y = −X of S-JTSK: exactly our (east, north).
constexpr const char* kProjKrovak =
    "+proj=krovak +ellps=bessel +lat_0=49.5 +lon_0=24.83333333333333 +k=0.9999 "
    "+x_0=0 +y_0=0 +units=m +no_defs";

struct ProjYardstick {
    PJ_CONTEXT* context = proj_context_create();
    PJ* krovak = proj_create(context, kProjKrovak);
    std::vector<PJ_COORD> sites; // the same sites, in PROJ's radians

    ProjYardstick() {
        for (const Site& s : Sites()) {
            sites.push_back(
                proj_coord(nordlint::ToRadians(s.longitude), nordlint::ToRadians(s.latitude), 0, 0));
        }
    }
    ~ProjYardstick() {
        proj_destroy(krovak);
        proj_context_destroy(context);
    }
    ProjYardstick(const ProjYardstick&) = delete;
    ProjYardstick& operator=(const ProjYardstick&) = delete;
};

// PROJ's meridian_convergence is measured the other way round: it is minus our angle.
double ProjConvergenceDegrees(PJ* krovak, const PJ_COORD& site) {
    return -nordlint::ToDegrees(proj_factors(krovak, site).meridian_convergence);
}

bool AgreesWithProj(ProjYardstick& proj) {
    const std::vector<Site>& sites = Sites();
    double worstProjection = 0.0;  // metres
    double worstConvergence = 0.0; // degrees
    int projErrors = 0;
    for (std::size_t i = 0; i < sites.size(); ++i) {
        proj_errno_reset(proj.krovak);
        const nordlint::GridPoint ours = nordlint::ProjectKrovak(sites[i].latitude, sites[i].longitude);
        const PJ_COORD theirs = proj_trans(proj.krovak, PJ_FWD, proj.sites[i]);
        const double convergence = nordlint::GridConvergence(sites[i].latitude, sites[i].longitude);
        const double theirConvergence = ProjConvergenceDegrees(proj.krovak, proj.sites[i]);
        if (proj_errno(proj.krovak) != 0) {
            ++projErrors;
            continue;
        }
        worstProjection = std::max(
            {worstProjection, std::abs(ours.east - theirs.xy.x), std::abs(ours.north - theirs.xy.y)});
        worstConvergence = std::max(worstConvergence, std::abs(convergence - theirConvergence));
    }
    const bool agree = projErrors == 0 && worstProjection <= 0.001 && worstConvergence <= 1e-3;
    std::printf("Agreement with PROJ %s over %zu sites: projection max |d| = %.6f mm (limit 1 mm), "
                "convergence max |d| = %.3g deg (limit 1e-3 deg, ours rounded to 4 decimals), "
                "PROJ errors %d: %s\n",
                proj_info().release, sites.size(), worstProjection * 1000.0, worstConvergence, projErrors,
                agree ? "OK" : "MISMATCH");
    return agree;
}

void BenchProjFactors(benchmark::State& state, ProjYardstick* proj) {
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(proj_factors(proj->krovak, proj->sites[i++ & kSiteMask]));
    }
}

void BenchProjTrans(benchmark::State& state, ProjYardstick* proj) {
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(proj_trans(proj->krovak, PJ_FWD, proj->sites[i++ & kSiteMask]));
    }
}

#endif

// Shows the usual console table and keeps the CPU time per call of every benchmark: the median when
// repetitions give one, otherwise the best run.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations <= 0) {
                continue;
            }
            const double nanoseconds = run.cpu_accumulated_time / static_cast<double>(run.iterations) * 1e9;
            PerCall& slot = perCall[run.run_name.function_name];
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                slot.median = nanoseconds;
                slot.repetitions = run.repetitions;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Median nanoseconds per call, or 0 when the benchmark did not run with at least
    // kMinRepetitions repetitions.
    double MedianNanoseconds(const std::string& name) const {
        const auto found = perCall.find(name);
        if (found == perCall.end() || found->second.repetitions < kMinRepetitions) {
            return 0.0;
        }
        return found->second.median;
    }

private:
    struct PerCall {
        double median = 0.0;
        std::int64_t repetitions = 0;
    };
    std::map<std::string, PerCall> perCall;
};

void PrintRatio(const RecordingReporter& reporter, const std::string& ours, const std::string& theirs,
                double target) {
    const double o = reporter.MedianNanoseconds(ours);
    const double t = reporter.MedianNanoseconds(theirs);
    if (o <= 0.0 || t <= 0.0) {
        std::printf("  %s against %s (target >= %.1fx): no verdict, not both run with >= %d repetitions\n",
                    ours.c_str(), theirs.c_str(), target, kMinRepetitions);
        return;
    }
    const double ratio = t / o;
    std::printf("  %-16s %8.1f ns  vs  %-18s %8.1f ns : %5.2fx faster (target >= %.1fx) %s\n", ours.c_str(),
                o, theirs.c_str(), t, ratio, target, ratio >= target ? "met" : "NOT MET");
}

} // namespace

int main(int argc, char** argv) {
    // Repetitions unless asked otherwise: a later --benchmark_repetitions wins.
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = kDefaultRepetitions;
    std::string aggregatesOnly = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, {repetitions.data(), aggregatesOnly.data()});
    argc = static_cast<int>(args.size());
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }

    benchmark::RegisterBenchmark("GridConvergence", BenchGridConvergence);
#ifdef NORDLINT_BENCH_WITH_PROJ
    ProjYardstick proj;
    if (proj.krovak == nullptr) {
        std::fprintf(stderr, "PROJ could not create \"%s\"\n", kProjKrovak);
        return 1;
    }
    if (!AgreesWithProj(proj)) {
        return 1; // timing code that computes something else would mean nothing
    }
    benchmark::RegisterBenchmark("proj_factors", BenchProjFactors, &proj);
#else
    std::printf("Built without PROJ: no comparison\n");
#endif
    benchmark::RegisterBenchmark("ProjectKrovak", BenchProjectKrovak);
#ifdef NORDLINT_BENCH_WITH_PROJ
    benchmark::RegisterBenchmark("proj_trans", BenchProjTrans, &proj);
#endif

    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

#ifdef NORDLINT_BENCH_WITH_PROJ
    std::printf("\nPer call, median CPU time, ours against PROJ:\n");
    PrintRatio(reporter, "GridConvergence", "proj_factors", kConvergenceTarget);
    PrintRatio(reporter, "ProjectKrovak", "proj_trans", kProjectionTarget);
#endif
    return 0;
}
