#include "Update/UpdateChecker.hpp"

#include "HostOps/HostOps.hpp"
#include "Update/ManifestFetch.hpp"
#include "Update/UpdateCommand.hpp"
#include "Update/VersionText.hpp"

#include <cstdint>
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
    if (checker.worker.Joinable())
        checker.worker.Join();
}

void runUpdateCheck(GS::ByteString skippedVersion) {
    UpdateChecker& checker = UpdateChecker::instance();
    const UpdateConfig& config = checker.config;
    try {
        {
            std::unique_lock<nlclock::Mutex> lock(checker.mutex);
            const std::int64_t deadline = nlclock::NowNs() + kInitialWaitNs;
            if (checker.wake.WaitUntil(lock, deadline, [&checker] { return checker.stopRequested; }))
                return; // stopped while waiting: no network at all
        }
        if (config.manifestUrl == nullptr || config.currentVersion == nullptr)
            return;
        GS::ByteString body;
        if (!fetchManifest(config.manifestUrl, body))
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
        nordlint::hostops::PostCommand(config.moduleId, config.commandCode, UpdateCommandVersion, nullptr,
                                       true);
    } catch (...) {
        // Out of memory on the worker: this load has no check.
    }
}

} // namespace tolvo::update
