// The version check: one worker thread per load waits 15 seconds, fetches the manifest and,
// when it announces a newer version the user did not skip, leaves it in `pendingVersion` and
// asks the host to run the command 'NLUP' on the main thread.
#pragma once

#include "Clock/Clock.hpp"
#include "GS/Allocator.hpp"
#include "Thread/Thread.hpp"
#include "Update/UpdateConfig.hpp"

#include <mutex>

namespace tolvo::update {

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

    // Created on first use, destroyed when the module is unloaded; the worker must have been
    // joined (stopUpdateCheck) by then.
    static UpdateChecker& instance();
};

// Main thread, once per load, after `config` was filled: reads the skipped version and starts
// the worker with its own copy of it. A worker that cannot be started is no error.
void startUpdateCheck();
// Main thread: asks the worker to stop, wakes it and joins it. Again later only sets the flag.
void stopUpdateCheck();
// The worker's body.
void runUpdateCheck(GS::ByteString skippedVersion);

} // namespace tolvo::update
