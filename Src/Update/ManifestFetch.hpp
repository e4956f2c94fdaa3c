// One HTTPS GET of the version manifest through WinINet.
#pragma once

#include "Clock/Clock.hpp"
#include "GS/Allocator.hpp"

#include <mutex>

namespace tolvo::update {

// The update check's functions keep the camelCase names they were given (tolvo::update::
// startUpdateCheck and its kin), unlike the rest of Src/; see CONTRIBUTING.md, Conventions.

// Lets another thread cut a fetch short the way WinINet aborts a blocking call: by closing the
// handles that the fetch works on. The fetch and the canceller each take a handle out under
// `lock` before closing it, so every handle is closed once, by whichever of them comes first.
// The lock is held only for that, never over a network call.
class FetchCancel {
public:
    explicit FetchCancel(nlclock::Mutex& lock) : lock(lock) {}
    FetchCancel(const FetchCancel&) = delete;
    FetchCancel& operator=(const FetchCancel&) = delete;

    // `lock` held: a fresh fetch may begin; a cancel before it was armed is forgotten.
    void ArmLocked();
    // Any thread: closes what the fetch has open (the request first), and a fetch that has not
    // opened it yet fails when it does. Stays cancelled until armed again.
    void Cancel();
    bool Cancelled();

    // The fetch's side. Keep: false when a cancel came first (the caller then closes the
    // handle itself). Release: true when the caller still holds the handle and must close it.
    bool Keep(void* handle);
    bool Release(void* handle);

private:
    nlclock::Mutex& lock;
    bool cancelled = false;
    void* open[2] = {nullptr, nullptr}; // the session, then the request
};

// Appends the body of the response to `body` (passed in empty), reading at most until it holds
// 2048 bytes or more. False when the address cannot be fetched or the status is not 200; a read
// that fails part-way keeps what came before it and is not a failure. Blocks for at most the
// two 5-second time-outs per wait; with `cancel`, another thread can end it sooner (it then
// answers false, whatever it had read).
bool fetchManifest(const char* url, GS::ByteString& body, FetchCancel* cancel = nullptr);

} // namespace tolvo::update
