#include "Thread/Thread.hpp"

#include "Clock/ThreadAccounting.hpp"

#include <atomic>
#include <system_error>

namespace nlthread {
namespace {

std::atomic<std::size_t> running{0};

} // namespace

bool Thread::StartEntry(void (*entry)(void*), void* context) {
    if (thread.joinable())
        return false;
    // Counted as busy before it exists, so a host that waits for quiet right after the start
    // waits for the new thread too.
    nlclock::detail::ThreadStarting();
    running.fetch_add(1);
    try {
        thread = std::thread([entry, context] {
            nlclock::detail::EnterThread();
            entry(context);
            running.fetch_sub(1);
            nlclock::detail::LeaveThread();
        });
    } catch (const std::system_error&) {
        running.fetch_sub(1);
        nlclock::detail::ThreadNeverStarted();
        return false;
    } catch (const std::bad_alloc&) {
        running.fetch_sub(1);
        nlclock::detail::ThreadNeverStarted();
        return false;
    }
    return true;
}

void Thread::Join() {
    thread.join();
}

std::size_t RunningThreads() {
    return running.load();
}

} // namespace nlthread
