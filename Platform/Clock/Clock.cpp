#include "Clock/Clock.hpp"
#include "Clock/ThreadAccounting.hpp"
#include "Control/ClockSimulation.hpp"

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
    // Threads of the thread seam that run, rather than sleep in a wait: the host is quiet when
    // there are none.
    std::size_t busy = 0;
    std::condition_variable quiet;
};

// Whether this thread was started through the thread seam; only those count as busy.
thread_local bool seamThread = false;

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

bool Due(const State& s, std::int64_t deadlineNs) {
    return (s.simulations > 0 ? s.simulatedNow : SteadyNow()) >= deadlineNs;
}

// One sleep of a waiter, with `lock` (the clock's) held around it. A seam thread is not busy
// while it sleeps and counts among `sleepers`; whoever wakes it on purpose (a stop request, a
// notification) counts it busy at once (Rouse), so the host never finds it quiet between the
// wake-up call and its waking. `roused()` tells, after the sleep, whether that happened. Then
// the waiter's look at the latest Advance is counted.
template <typename Roused>
void Sleep(State& s, std::unique_lock<std::mutex>& lock, std::int64_t deadlineNs, std::uint64_t& seen,
           std::size_t& sleepers, Roused roused) {
    if (seamThread) {
        ++sleepers;
        if (--s.busy == 0)
            s.quiet.notify_all();
    }
    if (s.simulations > 0)
        s.wake.wait(lock);
    else
        s.wake.wait_until(lock, std::chrono::steady_clock::time_point(std::chrono::nanoseconds(deadlineNs)));
    if (seamThread && !roused()) {
        --sleepers;
        ++s.busy;
    }
    if (seen != s.advanceEpoch) {
        seen = s.advanceEpoch;
        if (--s.unsettled == 0)
            s.settled.notify_all();
    }
}

void Rouse(State& s, std::size_t& sleepers) {
    s.busy += sleepers;
    sleepers = 0;
    s.wake.notify_all();
}

} // namespace

struct StopSignalAccess {
    static bool Requested(const StopSignal& stop) { return stop.requested; }
    static std::size_t& Sleepers(StopSignal& stop) { return stop.sleepers; }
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
    Rouse(s, sleepers);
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
        if (s.modeEpoch != mode || Due(s, deadlineNs))
            break;
        Sleep(s, lock, deadlineNs, seen, StopSignalAccess::Sleepers(stop),
              [&stop] { return StopSignalAccess::Requested(stop); });
    }
    --s.waiters;
    return stopped;
}

Mutex::Mutex() noexcept = default;
Mutex::~Mutex() = default;

void Mutex::lock() {
    mutex.lock();
}

void Mutex::unlock() {
    mutex.unlock();
}

bool Mutex::try_lock() {
    return mutex.try_lock();
}

void Condition::NotifyAll() {
    State& s = Shared();
    std::lock_guard<std::mutex> lock(s.lock);
    ++notifications;
    Rouse(s, sleepers);
}

bool Condition::WaitUntil(std::unique_lock<Mutex>& userLock, std::int64_t deadlineNs) {
    State& s = Shared();
    std::unique_lock<std::mutex> lock(s.lock);
    if (Due(s, deadlineNs))
        return false;
    // The notification count is read before the caller's lock is released: a notifier changes
    // its state under that lock and only then takes the clock's, so no wake-up is lost.
    const std::uint64_t notified = notifications;
    const std::uint64_t mode = s.modeEpoch;
    std::uint64_t seen = s.advanceEpoch;
    userLock.unlock();
    ++s.waiters;
    bool woken = false;
    for (;;) {
        if (notifications != notified) {
            woken = true;
            break;
        }
        if (s.modeEpoch != mode || Due(s, deadlineNs))
            break;
        Sleep(s, lock, deadlineNs, seen, sleepers, [this, notified] { return notifications != notified; });
    }
    --s.waiters;
    lock.unlock();
    userLock.lock();
    return woken;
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

std::size_t BusyThreads() {
    State& s = Shared();
    std::lock_guard<std::mutex> lock(s.lock);
    return s.busy;
}

void AwaitQuiet() {
    State& s = Shared();
    std::unique_lock<std::mutex> lock(s.lock);
    s.quiet.wait(lock, [&s] { return s.busy == 0; });
}

namespace detail {

void ThreadStarting() {
    State& s = Shared();
    std::lock_guard<std::mutex> lock(s.lock);
    ++s.busy;
}

void ThreadNeverStarted() {
    State& s = Shared();
    std::lock_guard<std::mutex> lock(s.lock);
    if (--s.busy == 0)
        s.quiet.notify_all();
}

void EnterThread() {
    seamThread = true;
}

void LeaveThread() {
    seamThread = false;
    ThreadNeverStarted();
}

} // namespace detail
} // namespace nlclock
