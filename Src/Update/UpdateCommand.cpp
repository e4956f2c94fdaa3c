#include "Update/UpdateCommand.hpp"

#include "APIKit/Boundary.hpp"
#include "Update/UpdateChecker.hpp"
#include "Update/UpdateDialog.hpp"

#include <mutex>

namespace tolvo::update {

std::int32_t handleUpdateCommand(NlHandle, void*, std::uint8_t) noexcept {
    // Nothing the dialog meets is the host's concern: the command answers 0 in every case, even
    // when the guard caught a failure inside.
    static_cast<void>(apikit::GuardedHandler([] {
        UpdateChecker& checker = UpdateChecker::instance();
        GS::ByteString version;
        {
            // Taken out before the dialog opens, so a version is shown at most once per load.
            std::lock_guard<nlclock::Mutex> lock(checker.mutex);
            version.swap(checker.pendingVersion);
        }
        if (version.empty())
            return;
        Dialog dialog(version);
        dialog.Invoke();
        if (dialog.dontRemind && checker.config.storeSkipped != nullptr)
            checker.config.storeSkipped(version);
    }));
    return 0;
}

} // namespace tolvo::update
