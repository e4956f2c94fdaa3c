// Every call the add-on makes passes the gate before the host serves it: the call is counted under
// its selector, refused when it comes from a thread other than the host's main one (unless its
// operation may come from any), and meets the fault a test set for its selector.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>

namespace nordlint::host {

enum class FaultMode { Off, Always, Once, Nth };

class CallGate {
public:
    // What becomes of one call.
    struct Admission {
        bool serve = true;       // false: answer with `answer` without serving
        std::int32_t answer = 0; // non-zero: the answer, after serving when `serve`
    };

    CallGate() : mainThread(std::this_thread::get_id()) {}

    void SetMainThread(std::thread::id id) { mainThread.store(id); }
    std::thread::id MainThread() const { return mainThread.load(); }
    bool OnMainThread() const { return std::this_thread::get_id() == mainThread.load(); }

    // From any thread. `anyThread`: the operation is one that may come from another thread.
    Admission Admit(std::uint32_t selector, bool anyThread);

    // A fault only sees the calls the gate let through from the main thread. `served`: the host
    // carries the call out and then still answers with the code.
    void SetFault(std::uint32_t selector, FaultMode mode, std::int32_t code, std::uint64_t nth, bool served);
    void ClearFaults();

    // Every call is counted under its selector, refused ones too.
    std::uint64_t CallCount(std::uint32_t selector) const;
    std::uint64_t TotalCalls() const;
    std::uint64_t RefusedCalls() const;

private:
    struct Fault {
        FaultMode mode = FaultMode::Off;
        std::int32_t code = 0;
        std::uint64_t nth = 0;
        std::uint64_t seen = 0;
        bool served = false;
    };

    std::atomic<std::thread::id> mainThread;
    mutable std::mutex mutex; // a call may come from any thread
    std::map<std::uint32_t, std::uint64_t> callCounts;
    std::map<std::uint32_t, Fault> faults;
    std::uint64_t refusedCalls = 0;
};

} // namespace nordlint::host
