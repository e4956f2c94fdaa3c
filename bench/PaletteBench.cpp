// The palette in the simulated host, per call: a full refresh, an idle tick between two polls, a
// poll that finds nothing changed, a compass paint and an idle tick in the middle of a drag, each
// with the number of host calls it makes. The host sends idle events many times a second, so
// the tick between polls and every tick of a drag must make no host call at all: the program
// fails when one does.
#include "APIKit/ApiKit.hpp"
#include "Control/Driver.hpp"
#include "Geodesy/Degrees.hpp"
#include "Host/Core/SimHost.hpp"
#include "North/ViewChoices.hpp"
#include "Palette/NordlintPalette.hpp"
#include "Palette/PaletteControl.hpp"
#include "Palette/PaletteIdentity.hpp"
#include "tests/support/ScratchDir.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <map>
#include <string>

namespace {

using namespace nordlint;

constexpr std::int64_t kMs = 1'000'000;
constexpr short kCompass = 6;

GSResModule Resources() {
    static const GSResModule module = [] {
        Dl_info info{};
        if (dladdr(reinterpret_cast<void*>(&Resources), &info) == 0)
            return InvalidResModule;
        return RSInitModuleImageCache(info.dli_fbase);
    }();
    return module;
}

// Prague in cartographic north, with a current view whose choice is stored: a refresh reads the
// place, the north record and the view table.
struct Session {
    nordlint::testing::ScratchDir profile{"nordlint-bench-palette"};
    host::SimHost simHost{host::SimHost::Options{profile.String()}};
    DG::Palette* palette = nullptr;

    Session() {
        apikit::InstallHostForTesting(simHost.Table(), simHost.Token());
        simHost.NewProject();
        NlPlaceRecord& place = simHost.CurrentProject().place;
        place.latitude = 50.0755;
        place.longitude = 14.4378;
        place.north = 90.0 * DegreesToRadians;
        simHost.CurrentProject().geo.north = place.north;
        CurrentView.viewKey = "AAAAAAAA-0000-0000-0000-000000000002";
        CurrentView.viewName = GS::UniString("Oslunění", GS::CC_UTF8);
        host::StoredAddOnData table;
        table.dataVersion = 1;
        table.platformSign = 0x5757;
        table.bytes = std::string("NLTV1\n") + CurrentView.viewKey.c_str() + " 2\n" + std::string(1, '\0');
        simHost.CurrentProject().addOnData[host::Utf8ToUtf16(ViewNorthTableName)] = table;
        ConnectPalette(Resources(), nullptr, nullptr);
        OpenPalette();
        palette = DG::Driver::FindPalette(PaletteGuid());
        if (palette != nullptr)
            DG::Driver::Idle(*palette); // the first poll
    }
    ~Session() {
        ClosePalette();
        DisconnectPalette();
        ForgetViews();
        apikit::InstallHostForTesting(nullptr, nullptr);
    }
    std::uint64_t Calls() const { return simHost.TotalCalls(); }
};

// Host calls per iteration, shown beside the time; `mustBeZero` fails the program otherwise.
std::map<std::string, double> callsPerOp;
bool anyCallWhereNoneMayBe = false;

void Count(benchmark::State& state, const char* name, const Session& s, std::uint64_t before,
           bool mustBeZero) {
    const double perOp =
        state.iterations() == 0 ? 0.0 : double(s.Calls() - before) / double(state.iterations());
    state.counters["host_calls"] = perOp;
    callsPerOp[name] = perOp;
    if (mustBeZero && perOp != 0.0) {
        anyCallWhereNoneMayBe = true;
        state.SkipWithError("host calls where none may be made");
    }
}

bool Ready(benchmark::State& state, const Session& s) {
    if (s.palette == nullptr) {
        state.SkipWithError("the palette did not open");
        return false;
    }
    return true;
}

void BM_Refresh(benchmark::State& state) {
    Session s;
    if (!Ready(state, s))
        return;
    const std::uint64_t before = s.Calls();
    for (auto _ : state)
        RefreshPalette();
    Count(state, "Refresh", s, before, false);
}

// The clock stands still after a poll: every tick falls between two polls.
void BM_IdleTickBetweenPolls(benchmark::State& state) {
    Session s;
    if (!Ready(state, s))
        return;
    const std::uint64_t before = s.Calls();
    for (auto _ : state)
        DG::Driver::Idle(*s.palette);
    Count(state, "IdleTickBetweenPolls", s, before, true);
}

// A second passes before each tick (the clock's own cost included); the place is the same.
void BM_PollWithoutChange(benchmark::State& state) {
    Session s;
    if (!Ready(state, s))
        return;
    DG::Driver::ItemInfo compass;
    DG::Driver::GetItem(*s.palette, kCompass, compass);
    const std::uint32_t invalidations = compass.invalidations;
    const std::uint64_t before = s.Calls();
    for (auto _ : state) {
        s.simHost.Advance(1000 * kMs);
        DG::Driver::Idle(*s.palette);
    }
    Count(state, "PollWithoutChange", s, before, false);
    DG::Driver::GetItem(*s.palette, kCompass, compass);
    if (compass.invalidations != invalidations)
        state.SkipWithError("an unchanged place refreshed the palette");
}

void BM_CompassPaint(benchmark::State& state) {
    Session s;
    if (!Ready(state, s))
        return;
    const std::uint64_t before = s.Calls();
    for (auto _ : state)
        DG::Driver::Paint(*s.palette, kCompass);
    Count(state, "CompassPaint", s, before, true);
}

// Ticks at the host's idle rate while the mouse is held down, over many seconds.
void BM_IdleTickWhileDragging(benchmark::State& state) {
    Session s;
    if (!Ready(state, s))
        return;
    DG::Driver::MouseDown(*s.palette, kCompass, 2, 32);
    const std::uint64_t before = s.Calls();
    for (auto _ : state) {
        s.simHost.Advance(100 * kMs);
        DG::Driver::Idle(*s.palette);
    }
    Count(state, "IdleTickWhileDragging", s, before, true);
    DG::Driver::MouseUp(*s.palette, kCompass, 2, 32);
}

BENCHMARK(BM_Refresh);
BENCHMARK(BM_IdleTickBetweenPolls);
BENCHMARK(BM_PollWithoutChange);
BENCHMARK(BM_CompassPaint);
BENCHMARK(BM_IdleTickWhileDragging);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nhost calls per call\n");
    for (const auto& [name, calls] : callsPerOp)
        std::printf("%-28s %g\n", name.c_str(), calls);
    benchmark::Shutdown();
    if (anyCallWhereNoneMayBe) {
        std::printf("FAILED: an idle tick between polls, a paint or a tick while dragging called the host\n");
        return 1;
    }
    return 0;
}
