// The one clock the add-on and the host read: monotonic nanoseconds, and a wait that a stop
// request or the deadline ends. The real build runs on the steady clock; the simulated host
// switches it to simulated time, which moves only when the host advances it, so a 15-second
// wait takes no real time in a test. The host's levers on simulated time are in
// Control/ClockSimulation.hpp.
#pragma once

#include "GS/PlatformExport.hpp"

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace nlclock {

// Now on the clock in force. Steady mode: std::chrono::steady_clock's count in nanoseconds.
NL_PLATFORM_API std::int64_t NowNs();

class StopSignal;

// Blocks until `stop` is requested (true) or the clock reaches `deadlineNs` (false). Returns at
// once when either already holds. A switch between steady and simulated time ends the wait as
// if its deadline had come: the clock it was measured on is gone.
NL_PLATFORM_API bool WaitUntil(std::int64_t deadlineNs, StopSignal& stop);

// A stop request for one or more waits. Any thread may request it; it stays requested.
class NL_PLATFORM_API StopSignal {
public:
    StopSignal() = default;
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    // Ends every wait on this signal at once, and every later one before it starts.
    void RequestStop();
    bool StopRequested() const;

private:
    // WaitUntil reads these through this; a friend function would lose its DLL import on
    // Windows, which a redeclaration inside a class cannot carry.
    friend struct StopSignalAccess;
    bool requested = false;   // guarded by the clock's own lock
    std::size_t sleepers = 0; // threads of the thread seam asleep on it; the same lock
};

// The lock of the state a Condition guards (not recursive). Every operation on it, from its
// construction to its destruction, runs inside the platform library, as the Condition's do: on
// Windows each module links a copy of its own of the threads runtime, and a lock that one copy
// takes and another releases only works while the two copies happen to agree.
class NL_PLATFORM_API Mutex {
public:
    Mutex() noexcept;
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    // The standard's names, so std::lock_guard and std::unique_lock take it.
    void lock();
    void unlock();
    bool try_lock();

private:
    std::mutex mutex;
};

// A condition variable whose timed wait runs on this clock: a thread waits with the state's
// Mutex locked, another changes the state under that Mutex and then calls NotifyAll. In
// simulated time the deadline passes only when the host advances the clock.
class NL_PLATFORM_API Condition {
public:
    Condition() = default;
    Condition(const Condition&) = delete;
    Condition& operator=(const Condition&) = delete;

    // Wakes every wait on this condition.
    void NotifyAll();

    // Releases `lock`, sleeps until notified or until the clock reaches `deadlineNs`, and locks
    // it again. False when the deadline ended it (also at once when it has passed, and at a
    // switch between steady and simulated time, as for WaitUntil); true when it was woken.
    bool WaitUntil(std::unique_lock<Mutex>& lock, std::int64_t deadlineNs);

    // Waits until `done()` holds, testing it first and after every wake-up; at the deadline it
    // answers what `done()` says then.
    template <typename Predicate>
    bool WaitUntil(std::unique_lock<Mutex>& lock, std::int64_t deadlineNs, Predicate done) {
        while (!done())
            if (!WaitUntil(lock, deadlineNs))
                return done();
        return true;
    }

private:
    std::uint64_t notifications = 0; // guarded by the clock's own lock
    std::size_t sleepers = 0;        // threads of the thread seam asleep on it; the same lock
};

} // namespace nlclock
