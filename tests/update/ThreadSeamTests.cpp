// The seams the worker stands on: a condition wait on the host's clock ends exactly when the
// clock passes its deadline or when it is notified, a notification is never lost, and the host
// can wait until the add-on's threads are quiet.
#include "Control/ClockSimulation.hpp"
#include "Thread/Thread.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <type_traits>
#include <utility>

namespace {

constexpr std::int64_t kMs = 1000 * 1000;

// Whether a Condition can be waited on with a lock of this type.
template <typename Lock, typename = void> struct Waitable : std::false_type {};
template <typename Lock>
struct Waitable<Lock, std::void_t<decltype(std::declval<nlclock::Condition&>().WaitUntil(
                          std::declval<Lock&>(), std::int64_t{}))>> : std::true_type {};
// The wait releases and retakes the caller's lock inside the platform library; a module's own
// std::mutex would be handled there by another copy of the threads runtime than its own.
static_assert(Waitable<std::unique_lock<nlclock::Mutex>>::value, "the seam's own lock");
static_assert(!Waitable<std::unique_lock<std::mutex>>::value, "a lock of the caller's runtime");

// One seam thread waiting as the worker does: under its mutex, until `flag` or the deadline.
struct Waiter {
    nlclock::Mutex mutex;
    nlclock::Condition wake;
    bool flag = false;
    std::atomic<int> result{-1}; // -1: still waiting; 0: deadline; 1: flag
    nlthread::Thread thread;

    explicit Waiter(std::int64_t deadlineNs) {
        EXPECT_TRUE(thread.Start([this, deadlineNs] {
            std::unique_lock<nlclock::Mutex> lock(mutex);
            result = wake.WaitUntil(lock, deadlineNs, [this] { return flag; }) ? 1 : 0;
        }));
    }
    ~Waiter() {
        if (thread.Joinable())
            thread.Join();
    }
    void Raise() {
        {
            std::lock_guard<nlclock::Mutex> lock(mutex);
            flag = true;
        }
        wake.NotifyAll();
    }
};

class ThreadSeams : public ::testing::Test {
protected:
    void SetUp() override { nlclock::BeginSimulation(); }
    void TearDown() override { nlclock::EndSimulation(); }
};

TEST_F(ThreadSeams, AWaitEndsWhenTheClockPassesItsDeadlineAndNotBefore) {
    Waiter w(nlclock::NowNs() + 100 * kMs);
    nlclock::AwaitQuiet();
    EXPECT_EQ(nlthread::RunningThreads(), 1u);
    EXPECT_EQ(nlclock::BusyThreads(), 0u) << "a thread asleep on the clock is not busy";
    nlclock::Advance(99 * kMs);
    nlclock::AwaitQuiet();
    EXPECT_EQ(w.result, -1);
    nlclock::Advance(1 * kMs);
    nlclock::AwaitQuiet();
    EXPECT_EQ(w.result, 0) << "at the deadline the wait yields the flag, still false";
    EXPECT_EQ(nlthread::RunningThreads(), 0u) << "quiet: the thread has ended";
}

TEST_F(ThreadSeams, ANotificationEndsTheWaitAtOnceWithoutTime) {
    const std::int64_t start = nlclock::NowNs();
    Waiter w(start + 15000 * kMs);
    nlclock::AwaitQuiet();
    w.Raise();
    nlclock::AwaitQuiet();
    EXPECT_EQ(w.result, 1);
    EXPECT_EQ(nlclock::NowNs(), start);
}

// Raised at any moment of the start, before the thread reaches its wait or after: never lost.
TEST_F(ThreadSeams, ANotificationIsNeverLost) {
    for (int i = 0; i < 200; ++i) {
        Waiter w(nlclock::NowNs() + 15000 * kMs);
        w.Raise();
        nlclock::AwaitQuiet();
        ASSERT_EQ(w.result, 1) << "run " << i;
    }
}

// The state's lock is free while its waiter sleeps, and the waiter holds it again from the
// moment the wait returns, whichever way it ended.
TEST_F(ThreadSeams, AWaitReleasesTheLockWhileItSleepsAndHoldsItAgainAfter) {
    for (const bool notified : {false, true}) {
        nlclock::Mutex mutex;
        nlclock::Condition wake;
        std::atomic<bool> heldAfter{false}, returned{false}, release{false};
        nlthread::Thread thread;
        ASSERT_TRUE(thread.Start([&] {
            std::unique_lock<nlclock::Mutex> lock(mutex);
            wake.WaitUntil(lock, nlclock::NowNs() + 10 * kMs);
            heldAfter = lock.owns_lock();
            returned = true;
            while (!release)
                std::this_thread::yield();
        }));
        nlclock::AwaitQuiet();
        const bool freeWhileAsleep = mutex.try_lock();
        if (freeWhileAsleep)
            mutex.unlock();
        EXPECT_TRUE(freeWhileAsleep) << "asleep in the wait, the waiter does not hold the lock";
        if (notified)
            wake.NotifyAll();
        else
            nlclock::Advance(10 * kMs);
        while (!returned)
            std::this_thread::yield();
        EXPECT_TRUE(heldAfter) << (notified ? "notified" : "deadline");
        EXPECT_FALSE(mutex.try_lock()) << (notified ? "notified" : "deadline");
        release = true;
        thread.Join();
        EXPECT_TRUE(mutex.try_lock()) << "given back when the waiter let go";
        mutex.unlock();
    }
}

TEST_F(ThreadSeams, QuietWaitsForAThreadThatIsStillWorking) {
    std::atomic<bool> go{false};
    nlthread::Thread thread;
    ASSERT_TRUE(thread.Start([&go] {
        while (!go)
            std::this_thread::yield();
    }));
    EXPECT_EQ(nlclock::BusyThreads(), 1u) << "busy from its start on";
    EXPECT_FALSE(thread.Start([] {})) << "one body per thread until it is joined";
    go = true;
    nlclock::AwaitQuiet();
    EXPECT_EQ(nlthread::RunningThreads(), 0u);
    thread.Join();
    EXPECT_FALSE(thread.Joinable());
}

} // namespace
