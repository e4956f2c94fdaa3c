// The one way the add-on starts a thread of its own. It is std::thread underneath; going through
// here lets the simulated host know when such a thread runs, sleeps on the clock or has ended
// (Control/ClockSimulation.hpp, AwaitQuiet), so that a test's idle time plays out the same on every run.
#pragma once

#include "GS/Allocator.hpp"
#include "GS/PlatformExport.hpp"

#include <cstddef>
#include <new>
#include <thread>
#include <utility>

namespace nlthread {

class NL_PLATFORM_API Thread {
public:
    Thread() noexcept = default;
    // As with std::thread, destroying a thread that is still joinable ends the program.
    ~Thread() = default;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Runs `body` on a new thread. False, and not joinable, when this one is still joinable or
    // no thread could be created; `body` has then not run. The body is kept in the host's
    // memory until it returns; it must not throw. May throw std::bad_alloc.
    template <typename Body> bool Start(Body body);

    bool Joinable() const noexcept { return thread.joinable(); }
    // Waits for the body to return. The thread is no longer joinable afterwards.
    void Join();

private:
    bool StartEntry(void (*entry)(void*), void* context);
    template <typename Body> static void Run(void* context) noexcept;

    std::thread thread;
};

// Threads of the seam that were started and have not ended yet.
NL_PLATFORM_API std::size_t RunningThreads();

template <typename Body> bool Thread::Start(Body body) {
    GS::Allocator<Body> allocator;
    Body* held = allocator.allocate(1);
    try {
        ::new (static_cast<void*>(held)) Body(std::move(body));
    } catch (...) {
        allocator.deallocate(held, 1);
        throw;
    }
    if (StartEntry(&Run<Body>, held))
        return true;
    held->~Body();
    allocator.deallocate(held, 1);
    return false;
}

template <typename Body> void Thread::Run(void* context) noexcept {
    Body* held = static_cast<Body*>(context);
    (*held)();
    held->~Body();
    GS::Allocator<Body>().deallocate(held, 1);
}

} // namespace nlthread
