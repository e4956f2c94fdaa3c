// The simulated host's side of the clock: it switches the clock to simulated time, moves that
// time, and sees when the add-on's threads have settled. The add-on never uses this.
#pragma once

#include "Clock/Clock.hpp"
#include "GS/PlatformExport.hpp"

#include <cstddef>
#include <cstdint>

namespace nlclock {

// How many threads are inside WaitUntil right now: lets the simulated host see that a worker
// has reached its wait.
NL_PLATFORM_API std::size_t Waiters();

// The simulated host's side. Simulation is on while at least one Begin is not yet ended; the
// first Begin sets the time to SimulatedOrigin, one hour, as a steady clock that has been
// running a while reads: code that takes time 0 for "long ago" behaves as in the real host.
constexpr std::int64_t SimulatedOrigin = 3600LL * 1000 * 1000 * 1000;
NL_PLATFORM_API void BeginSimulation();
NL_PLATFORM_API void EndSimulation();
NL_PLATFORM_API bool IsSimulated();

// Moves simulated time forward by `ns` (ignored unless positive and simulated) and returns once
// every wait whose deadline has passed has returned and every other wait is waiting again.
NL_PLATFORM_API void Advance(std::int64_t ns);

// Threads started through the thread seam (Thread/Thread.hpp) that are running rather than
// sleeping in a wait of this clock.
NL_PLATFORM_API std::size_t BusyThreads();
// Returns once every thread of the thread seam sleeps in a wait of this clock or has ended:
// then nothing the add-on does on its own can happen before the clock moves again.
NL_PLATFORM_API void AwaitQuiet();

} // namespace nlclock
