// The host's side of the network and the shell on Windows, where the add-on calls the system's
// own WinINet and ShellExecuteA: the trust store, the hosts file and the browser are the
// machine's, set up by its administrator (or a test's wine prefix), not by the host process.
#include "Win/HostNetwork.hpp"

#include <mutex>
#include <utility>

namespace nlwin {
namespace {

std::mutex recorderLock;
ShellOpenRecorder recorder;

} // namespace

bool TrustAuthority(const std::string&) {
    return false;
}

void DistrustAuthority(const std::string&) {}

void MapHostName(const std::string&, std::uint16_t) {}

void UnmapHostName(const std::string&) {}

// The system's handles are its own business; the add-on's closing them is not watched here.
std::size_t OpenInternetHandles() {
    return 0;
}

// Kept for symmetry; the system's shell opens addresses itself and never calls it.
ShellOpenRecorder SetShellOpenRecorder(ShellOpenRecorder next) {
    std::lock_guard<std::mutex> lock(recorderLock);
    return std::exchange(recorder, std::move(next));
}

} // namespace nlwin
