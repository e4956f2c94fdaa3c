/*
 * Passes each accepted address straight to the recorder the host has set, on the calling thread.
 * The recorder lives in one lock-guarded object shared by ShellExecuteA and SetShellOpenRecorder.
 */
#include "Win/Shell.hpp"
#include "Control/HostNetwork.hpp"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>

namespace {

// The shell's answers: above 32 the address was handed on.
constexpr std::intptr_t kOpened = 33;
constexpr std::intptr_t kNoAssociation = 31;

struct ShellSide {
    std::mutex lock;
    nlwin::ShellOpenRecorder recorder;
};

ShellSide& Shared() {
    static ShellSide* side = new ShellSide;
    return *side;
}

HINSTANCE Answer(std::intptr_t code) {
    return reinterpret_cast<HINSTANCE>(code);
}

} // namespace

extern "C" HINSTANCE ShellExecuteA(HWND, LPCSTR operation, LPCSTR file, LPCSTR, LPCSTR, INT) {
    if (file == nullptr || *file == '\0' || (operation != nullptr && std::strcmp(operation, "open") != 0))
        return Answer(kNoAssociation);
    nlwin::ShellOpenRecorder recorder;
    {
        ShellSide& side = Shared();
        std::lock_guard<std::mutex> lock(side.lock);
        // Copied so that the call below runs without the lock; a recorder may then replace itself
        // without deadlock.
        recorder = side.recorder;
    }
    if (!recorder)
        return Answer(kNoAssociation); // no browser
    recorder(file);
    return Answer(kOpened);
}

namespace nlwin {

ShellOpenRecorder SetShellOpenRecorder(ShellOpenRecorder recorder) {
    ShellSide& side = Shared();
    std::lock_guard<std::mutex> lock(side.lock);
    // After the swap the parameter holds the previous recorder, which lets the caller restore it
    // later.
    std::swap(side.recorder, recorder);
    return recorder;
}

// Nothing is left to collect, since ShellExecuteA has already called the recorder.
void CollectShellOpenings() {}

} // namespace nlwin
