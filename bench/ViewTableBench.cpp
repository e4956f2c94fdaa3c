// Reading and writing the per-view north table of a project through the simulated host, from
// 100 to 10 000 views. The cost per view must not grow faster than log n.
#include "APIKit/ApiKit.hpp"
#include "Host/Core/SimHost.hpp"
#include "North/ViewChoices.hpp"
#include "tests/support/ScratchDir.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace {

using namespace nordlint;

struct Session {
    nordlint::testing::ScratchDir profile{"nordlint-bench-viewtable"};
    host::SimHost simHost{host::SimHost::Options{profile.String()}};
    Session() {
        apikit::InstallHostForTesting(simHost.Table(), simHost.Token());
        simHost.NewProject();
    }
    ~Session() { apikit::InstallHostForTesting(nullptr, nullptr); }
};

ViewNorthTable MakeTable(int views) {
    ViewNorthTable t;
    for (int i = 0; i < views; ++i) {
        char key[40];
        // Keys in View Map order are not sorted: spread them as GUIDs are.
        unsigned h = static_cast<unsigned>(i) * 2654435761u;
        std::snprintf(key, sizeof key, "%08X-%04X-4000-8000-%012X", h, i & 0xFFFF, i);
        t[GS::ByteString(key)] = (i % 3 == 0) ? ViewNorthChoice::Cartographic : ViewNorthChoice::True;
    }
    return t;
}

void BM_ReadAndParse(benchmark::State& state) {
    Session s;
    const int views = static_cast<int>(state.range(0));
    WriteViewNorthTable(MakeTable(views));
    for (auto _ : state) {
        ViewNorthTable t = ReadViewNorthTable();
        benchmark::DoNotOptimize(t);
        if (t.size() != static_cast<std::size_t>(views))
            state.SkipWithError("table lost entries");
    }
    state.SetItemsProcessed(state.iterations() * views);
}

void BM_FormatAndWrite(benchmark::State& state) {
    Session s;
    const int views = static_cast<int>(state.range(0));
    ViewNorthTable t = MakeTable(views);
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteViewNorthTable(t));
    state.SetItemsProcessed(state.iterations() * views);
}

BENCHMARK(BM_ReadAndParse)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_FormatAndWrite)->Arg(100)->Arg(1000)->Arg(10000);

// Collects ns per view at each size to print them side by side with the n log n bound.
class PerViewReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs) {
            if (r.error_occurred || r.iterations == 0)
                continue;
            std::string name = r.benchmark_name();
            auto slash = name.find('/');
            std::string base = name.substr(0, slash);
            int n = std::stoi(name.substr(slash + 1));
            perView[base][n] = r.GetAdjustedRealTime() / n; // ns per view
        }
    }
    std::map<std::string, std::map<int, double>> perView;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    PerViewReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    int status = 0;
    std::printf("\n%-20s %14s %14s %10s %10s\n", "per view", "100 views", "10000 views", "growth", "bound");
    // From 100 to 10 000 views n log n allows the per-view cost to grow by log(10000)/log(100) = 2.
    for (const auto& [name, sizes] : reporter.perView) {
        if (!sizes.count(100) || !sizes.count(10000))
            continue;
        double growth = sizes.at(10000) / sizes.at(100);
        bool ok = growth <= 2.0;
        std::printf("%-20s %11.1f ns %11.1f ns %9.2fx %9.2fx %s\n", name.c_str(), sizes.at(100),
                    sizes.at(10000), growth, 2.0, ok ? "ok" : "TOO STEEP");
        if (!ok)
            status = 1;
    }
    benchmark::Shutdown();
    return status;
}
