#include "Update/UpdateChecker.hpp"

#include "HostOps/HostOps.hpp"
#include "Update/ManifestFetch.hpp"
#include "Update/UpdateCommand.hpp"
#include "Update/VersionText.hpp"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace tolvo::update {
namespace {

constexpr std::int64_t kInitialWaitNs = 15LL * 1000 * 1000 * 1000;

} // namespace

UpdateChecker& UpdateChecker::instance() {
    static UpdateChecker checker;
    return checker;
}

void startUpdateCheck() {
    UpdateChecker& checker = UpdateChecker::instance();
    // An office that wants no contact with the network turns the check off before the start;
    // any other value, or none, keeps it.
    const char* wanted = std::getenv(UpdateCheckVariable);
    if (wanted != nullptr && std::strcmp(wanted, "0") == 0)
        return;
    try {
        GS::ByteString skipped =
            checker.config.loadSkipped != nullptr ? checker.config.loadSkipped() : GS::ByteString();
        checker.worker.Start([copy = std::move(skipped)]() mutable { runUpdateCheck(std::move(copy)); });
    } catch (...) {
        // Without memory for the worker there is no check this time; nothing else depends on it.
    }
}

void stopUpdateCheck() {
    UpdateChecker& checker = UpdateChecker::instance();
    {
        std::lock_guard<nlclock::Mutex> lock(checker.mutex);
        checker.stopRequested = true;
    }
    checker.wake.NotifyAll();
    checker.fetchSettled.notify_all();
    checker.cancel.Cancel(); // a blocked fetch fails at once
    if (checker.worker.Joinable())
        checker.worker.Join();
}

namespace {

// Runs the fetch on its own thread and watches it: when the stop comes or the deadline passes
// first, the fetch's handles are closed and it ends at once. False for a fetch that failed, was
// cut short, or could not be started.
bool FetchWithinLimit(UpdateChecker& checker, GS::ByteString& body) {
    bool fetched = false;
    const char* url = checker.config.manifestUrl;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::nanoseconds(checker.fetchLimitNs);
    if (!checker.fetcher.Start([&checker, &body, &fetched, url] {
            bool ok = false;
            try {
                ok = fetchManifest(url, body, &checker.cancel);
            } catch (...) {
                // Out of memory while the body grew: no answer this time.
            }
            {
                std::lock_guard<nlclock::Mutex> lock(checker.mutex);
                fetched = ok;
                checker.fetchDone = true;
            }
            checker.fetchSettled.notify_all();
        }))
        return false;
    bool cut;
    {
        std::unique_lock<nlclock::Mutex> lock(checker.mutex);
        checker.fetchSettled.wait_until(lock, deadline,
                                        [&checker] { return checker.fetchDone || checker.stopRequested; });
        cut = !checker.fetchDone;
    }
    if (cut)
        checker.cancel.Cancel(); // from this thread when the deadline came first
    checker.fetcher.Join();
    return !cut && fetched && !checker.cancel.Cancelled();
}

} // namespace

void runUpdateCheck(GS::ByteString skippedVersion) {
    UpdateChecker& checker = UpdateChecker::instance();
    const UpdateConfig& config = checker.config;
    try {
        if (config.manifestUrl == nullptr || config.currentVersion == nullptr)
            return;
        {
            std::unique_lock<nlclock::Mutex> lock(checker.mutex);
            const std::int64_t deadline = nlclock::NowNs() + kInitialWaitNs;
            if (checker.wake.WaitUntil(lock, deadline, [&checker] { return checker.stopRequested; }))
                return; // stopped while waiting: no network at all
            // Under the same lock as the stop test: a stop from now on cuts the fetch.
            checker.cancel.ArmLocked();
            checker.fetchDone = false;
        }
        GS::ByteString body;
        if (!FetchWithinLimit(checker, body))
            return;
        const GS::ByteString found = extractManifestVersion(body);
        // Byte for byte: 0.2.0 is announced even when 0.2 was skipped.
        if (!isNewerVersion(found, GS::ByteString(config.currentVersion)) || found == skippedVersion)
            return;
        {
            std::lock_guard<nlclock::Mutex> lock(checker.mutex);
            if (checker.stopRequested)
                return; // the add-on is going: announce nothing
            checker.pendingVersion = found;
        }
        // The one host call the worker makes; whatever the host answers, the check is over.
        static_cast<void>(nordlint::hostops::PostCommand(config.moduleId, config.commandCode,
                                                         UpdateCommandVersion, nullptr, true));
    } catch (...) {
        // Out of memory on the worker: this load has no check.
    }
}

} // namespace tolvo::update
