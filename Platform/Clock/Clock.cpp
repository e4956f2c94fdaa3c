#include "Clock/Clock.hpp"

#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>

namespace nlclock {
namespace {

// One lock for the mode, simulated time, every stop flag and the waiter counts: a waiter checks
// all of them and goes to sleep in one step, so no wake-up can slip in between.
struct State {
    std::mutex lock;
    std::condition_variable wake;    // stop requested, time moved, mode switched
    std::condition_variable settled; // every waiter has looked at the latest Advance
    int simulations = 0;
    std::int64_t simulatedNow = 0;
    std::uint64_t modeEpoch = 0;    // one more at every switch between steady and simulated
    std::uint64_t advanceEpoch = 0; // one more at every Advance
    std::size_t waiters = 0;
    std::size_t unsettled = 0; // waiters that have not looked since the latest Advance
};

// Never destroyed: a worker may still be waiting while the process exits.
State& Shared() {
    static State* state = new State;
    return *state;
}

std::int64_t SteadyNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

struct StopSignalAccess {
    static bool Requested(const StopSignal& stop) { return stop.requested; }
};

std::int64_t NowNs() {
    State& s = Shared();
    std::lock_guard<std::mutex> lock(s.lock);
    return s.simulations > 0 ? s.simulatedNow : SteadyNow();
}

void StopSignal::RequestStop() {
    State& s = Shared();
    std::lock_guard<std::mutex> lock(s.lock);
    requested = true;
    s.wake.notify_all();
}

bool StopSignal::StopRequested() const {
    State& s = Shared();
    std::lock_guard<std::mutex> lock(s.lock);
    return requested;
}

bool WaitUntil(std::int64_t deadlineNs, StopSignal& stop) {
    State& s = Shared();
    std::unique_lock<std::mutex> lock(s.lock);
    const std::uint64_t mode = s.modeEpoch;
    std::uint64_t seen = s.advanceEpoch;
    ++s.waiters;
    bool stopped = false;
    for (;;) {
        if (StopSignalAccess::Requested(stop)) {
            stopped = true;
            break;
        }
        if (s.modeEpoch != mode)
            break;
        if (s.simulations > 0) {
            if (s.simulatedNow >= deadlineNs)
                break;
            s.wake.wait(lock);
        } else {
            if (SteadyNow() >= deadlineNs)
                break;
            s.wake.wait_until(lock,
                              std::chrono::steady_clock::time_point(std::chrono::nanoseconds(deadlineNs)));
        }
        if (seen != s.advanceEpoch) {
            seen = s.advanceEpoch;
            if (--s.unsettled == 0)
                s.settled.notify_all();
        }
    }
    --s.waiters;
    return stopped;
}

std::size_t Waiters() {
    State& s = Shared();
    std::lock_guard<std::mutex> lock(s.lock);
    return s.waiters;
}

void BeginSimulation() {
    State& s = Shared();
    std::lock_guard<std::mutex> lock(s.lock);
    if (s.simulations++ == 0) {
        s.simulatedNow = SimulatedOrigin;
        ++s.modeEpoch;
        s.wake.notify_all();
    }
}

void EndSimulation() {
    State& s = Shared();
    std::lock_guard<std::mutex> lock(s.lock);
    if (s.simulations == 0)
        return;
    if (--s.simulations == 0) {
        ++s.modeEpoch;
        s.wake.notify_all();
    }
}

bool IsSimulated() {
    State& s = Shared();
    std::lock_guard<std::mutex> lock(s.lock);
    return s.simulations > 0;
}

void Advance(std::int64_t ns) {
    State& s = Shared();
    std::unique_lock<std::mutex> lock(s.lock);
    if (ns <= 0 || s.simulations == 0)
        return;
    s.settled.wait(lock, [&s] { return s.unsettled == 0; });
    const std::int64_t room = std::numeric_limits<std::int64_t>::max() - s.simulatedNow;
    s.simulatedNow += ns < room ? ns : room;
    ++s.advanceEpoch;
    s.unsettled = s.waiters;
    s.wake.notify_all();
    s.settled.wait(lock, [&s] { return s.unsettled == 0; });
}

} // namespace nlclock
