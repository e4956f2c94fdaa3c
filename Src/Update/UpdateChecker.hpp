// The version check: one worker thread per load waits 15 seconds, fetches the manifest and,
// when it announces a newer version the user did not skip, leaves it in `pendingVersion` and
// asks the host to run the command 'NLUP' on the main thread. The fetch itself blocks in
// WinINet, so it runs on a second thread that the worker watches: the whole fetch has a
// deadline, and a stop closes its handles from the stopping thread; either ends it at once. The
// deadline is the network's, like its time-outs: it runs in real time also in the simulated
// host, so a server that never finishes cannot hold the host's idle for good.
#pragma once

#include "Clock/Clock.hpp"
#include "GS/Allocator.hpp"
#include "Thread/Thread.hpp"
#include "Update/ManifestFetch.hpp"
#include "Update/UpdateConfig.hpp"

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace tolvo::update {

// The update check's functions keep the camelCase names they were given (tolvo::update::
// startUpdateCheck and its kin, UpdateChecker::instance), unlike the rest of Src/; see
// CONTRIBUTING.md, Conventions.

// How long the whole fetch may take from its start, whatever the server does; a fetch cut short
// announces nothing.
constexpr std::int64_t FetchLimitNs = 10LL * 1000 * 1000 * 1000;

// The one shared state of the check. `mutex` is the add-on's only lock; it guards
// `stopRequested` and `pendingVersion` and is never held over the network, a host call or the
// dialog. `config` is written before the worker starts and only read afterwards.
struct UpdateChecker {
    UpdateConfig config{};
    nlthread::Thread worker;
    nlclock::Mutex mutex;
    nlclock::Condition wake; // cuts the initial wait short
    bool stopRequested = false;
    GS::ByteString pendingVersion;
    nlthread::Thread fetcher; // started and joined by the worker
    bool fetchDone = false;   // guarded by `mutex`
    // With `mutex`: the fetch ended, or a stop came. A wait in real time (the network's), so not
    // the clock seam's; the lock stays the seam's own, locked and unlocked inside the platform.
    std::condition_variable_any fetchSettled;
    std::int64_t fetchLimitNs = FetchLimitNs; // a test may shorten it
    FetchCancel cancel{mutex};

    // Created on first use, destroyed when the module is unloaded; the worker must have been
    // joined (stopUpdateCheck) by then.
    static UpdateChecker& instance();
};

// The environment variable that turns the check off: "0" at start-up means no worker, no request.
constexpr const char* UpdateCheckVariable = "NORDLINT_UPDATE_CHECK";

// Main thread, once per load, after `config` was filled: unless NORDLINT_UPDATE_CHECK is "0",
// reads the skipped version and starts the worker with its own copy of it. A worker that cannot
// be started is no error.
void startUpdateCheck();
// Main thread: asks the worker to stop, wakes it, cuts a fetch under way short by closing its
// handles and joins the worker. Again later only sets the flag.
void stopUpdateCheck();
// The worker's body.
void runUpdateCheck(GS::ByteString skippedVersion);

} // namespace tolvo::update
