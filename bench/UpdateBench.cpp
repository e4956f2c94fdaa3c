// How long the host waits on the update check: the add-on's start with a manifest server that
// stalls, its release during the initial wait, and its release while a fetch hangs on a server
// that stalls, trickles its body or trickles its header lines. The built module runs in the
// simulated host; the 15-second wait passes on the host's clock, the network in real time.
// Prints the figures and exits with 1 when one misses its target.
#include "Control/ClockSimulation.hpp"
#include "Host/Core/AddOnModule.hpp"
#include "Host/Core/SimHost.hpp"
#include "Host/Manifest/Server.hpp"
#include "UpdateSettings/UpdateAddresses.hpp"
#include "tests/support/ScratchDir.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Static, so that it is removed on every way out, Fail's exit included.
const nordlint::testing::ScratchDir profile{"nordlint-bench-update"};

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "bench_update: %s\n", what.c_str());
    std::exit(2);
}

} // namespace

int main(int argc, char** argv) {
    int runs = 9;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--runs")
            runs = std::max(1, std::atoi(argv[i + 1]));

    nordlint::host::SimHost::Options options;
    options.profileDir = (profile / "profile").string();
    nordlint::host::SimHost host(options);
    nordlint::host::ManifestServer server(nordlint::settings::ManifestHost);
    std::string error;
    if (!server.Start(error))
        Fail(error);
    server.Stall();
    const std::string module = nordlint::host::AddOnModule::DefaultModulePath();
    std::ostringstream transcript;

    std::vector<double> starts, waitingStops;
    for (int r = 0; r < runs; ++r) {
        nordlint::host::AddOnModule addOn;
        if (!addOn.Load(module, host, error))
            Fail(error);
        Clock::time_point t = Clock::now();
        if (!addOn.Start(transcript))
            Fail("the add-on did not start: " + addOn.LastError());
        starts.push_back(MsSince(t));
        nlclock::AwaitQuiet(); // the worker is in its initial wait
        t = Clock::now();
        if (!addOn.Stop(error))
            Fail(error);
        waitingStops.push_back(MsSince(t));
    }

    // The release while a fetch hangs, for each way of hanging: the fetch has reached the server
    // (and, but for the stall, sent its request) when the host quits.
    struct Hang {
        const char* what;
        void (nordlint::host::ManifestServer::*set)();
        bool requests;
        double ms = 0;
    };
    Hang hangs[] = {{"a stalled fetch:          ", &nordlint::host::ManifestServer::Stall, false},
                    {"a trickling fetch:        ", &nordlint::host::ManifestServer::Trickle, true},
                    {"a header-trickling fetch: ", &nordlint::host::ManifestServer::TrickleHeaders, true}};
    for (Hang& hang : hangs) {
        (server.*hang.set)();
        const std::size_t seenBefore = hang.requests ? server.Seen().paths.size() : server.Seen().connections;
        nordlint::host::AddOnModule addOn;
        if (!addOn.Load(module, host, error) || !addOn.Start(transcript))
            Fail("the add-on did not start: " + error + addOn.LastError());
        nlclock::AwaitQuiet();
        host.Advance(15LL * 1000 * 1000 * 1000);
        if (hang.requests ? !server.AwaitRequests(seenBefore + 1, 20000)
                          : !server.AwaitConnections(seenBefore + 1, 20000))
            Fail("the worker never reached the manifest server");
        // Into the hang: the trickle has sent something by now.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        Clock::time_point t = Clock::now();
        if (!addOn.Stop(error))
            Fail(error);
        hang.ms = MsSince(t);
    }

    const double startTarget = 50, waitTarget = 50, hangTarget = 100;
    std::printf(
        "start-up with a stalled manifest server:  median %8.3f ms, max %8.3f ms  (target: under %.0f ms, "
        "no network)\n",
        Median(starts), *std::max_element(starts.begin(), starts.end()), startTarget);
    std::printf(
        "release during the initial wait:          median %8.3f ms, max %8.3f ms  (target: under %.0f ms)\n",
        Median(waitingStops), *std::max_element(waitingStops.begin(), waitingStops.end()), waitTarget);
    bool met = *std::max_element(starts.begin(), starts.end()) < startTarget &&
               *std::max_element(waitingStops.begin(), waitingStops.end()) < waitTarget;
    for (const Hang& hang : hangs) {
        std::printf("release during %s         %8.1f ms                 (target: at most %.0f ms)\n",
                    hang.what, hang.ms, hangTarget);
        met = met && hang.ms <= hangTarget;
    }
    std::printf("%s\n", met ? "all within their targets" : "a target was missed");
    return met ? 0 : 1;
}
