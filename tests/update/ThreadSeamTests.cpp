// The seams the worker stands on: a condition wait on the host's clock ends exactly when the
// clock passes its deadline or when it is notified, a notification is never lost, and the host
// can wait until the add-on's threads are quiet.
#include "Clock/Clock.hpp"
#include "Thread/Thread.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace {

constexpr std::int64_t kMs = 1000 * 1000;

// One seam thread waiting as the worker does: under its mutex, until `flag` or the deadline.
struct Waiter {
    std::mutex mutex;
    nlclock::Condition wake;
    bool flag = false;
    std::atomic<int> result{-1}; // -1: still waiting; 0: deadline; 1: flag
    nlthread::Thread thread;

    explicit Waiter(std::int64_t deadlineNs) {
        EXPECT_TRUE(thread.Start([this, deadlineNs] {
            std::unique_lock<std::mutex> lock(mutex);
            result = wake.WaitUntil(lock, deadlineNs, [this] { return flag; }) ? 1 : 0;
        }));
    }
    ~Waiter() {
        if (thread.Joinable())
            thread.Join();
    }
    void Raise() {
        {
            std::lock_guard<std::mutex> lock(mutex);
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
