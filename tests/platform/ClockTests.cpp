// The clock seam: simulated time wakes a waiter exactly when its deadline passes, a stop wakes
// it at once, and without a simulated host the steady clock is in force.
#include "Control/ClockSimulation.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

constexpr std::int64_t kMs = 1000 * 1000;

// A thread inside WaitUntil; `Reached` spins (without sleeping) until it is really waiting.
class Waiter {
public:
    Waiter(std::int64_t deadlineNs, nlclock::StopSignal& stop)
        : thread([this, deadlineNs, &stop] { stopped = nlclock::WaitUntil(deadlineNs, stop); }) {}
    ~Waiter() {
        if (thread.joinable())
            thread.join();
    }
    bool Result() {
        thread.join();
        return stopped;
    }

private:
    bool stopped = false;
    std::thread thread;
};

void AwaitWaiters(std::size_t n) {
    while (nlclock::Waiters() != n)
        std::this_thread::yield();
}

class SimulatedClock : public ::testing::Test {
protected:
    void SetUp() override { nlclock::BeginSimulation(); }
    void TearDown() override { nlclock::EndSimulation(); }
};

struct AdvanceCase {
    const char* name;
    std::int64_t deadlineMs;         // from now
    std::vector<std::int64_t> steps; // ms per Advance
    std::size_t wokenAtStep;         // index of the step after which the wait has ended
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const AdvanceCase& c, std::ostream* os) {
    *os << c.name;
}

class AdvanceWakes : public SimulatedClock, public ::testing::WithParamInterface<AdvanceCase> {};

TEST_P(AdvanceWakes, TheWaiterExactlyWhenItsDeadlinePasses) {
    const AdvanceCase& c = GetParam();
    nlclock::StopSignal stop;
    const std::int64_t start = nlclock::NowNs();
    Waiter waiter(start + c.deadlineMs * kMs, stop);
    AwaitWaiters(1);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        nlclock::Advance(c.steps[i] * kMs);
        // Advance returns only when every woken waiter has looked again, so this is exact.
        EXPECT_EQ(nlclock::Waiters(), i < c.wokenAtStep ? 1u : 0u) << "after step " << i + 1;
    }
    EXPECT_FALSE(waiter.Result()) << "the deadline ended it, not a stop";
    EXPECT_FALSE(stop.StopRequested());
    std::int64_t total = 0;
    for (std::int64_t s : c.steps)
        total += s;
    EXPECT_EQ(nlclock::NowNs() - start, total * kMs);
}

INSTANTIATE_TEST_SUITE_P(Steps, AdvanceWakes,
                         ::testing::Values(AdvanceCase{"PastInOneStep", 15000, {20000}, 0},
                                           AdvanceCase{"ExactlyOnTheDeadline", 800, {800}, 0},
                                           AdvanceCase{"ShortByOneThenThere", 800, {799, 1}, 1},
                                           AdvanceCase{"InSmallSteps", 1000, {300, 300, 300, 99, 1, 5}, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimulatedClock, AdvanceWakesOnlyTheWaitersThatAreDue) {
    nlclock::StopSignal stop;
    const std::int64_t now = nlclock::NowNs();
    Waiter soon(now + 100 * kMs, stop);
    Waiter later(now + 200 * kMs, stop);
    AwaitWaiters(2);
    nlclock::Advance(150 * kMs);
    EXPECT_EQ(nlclock::Waiters(), 1u);
    EXPECT_FALSE(soon.Result());
    nlclock::Advance(50 * kMs);
    EXPECT_EQ(nlclock::Waiters(), 0u);
    EXPECT_FALSE(later.Result());
}

TEST_F(SimulatedClock, StopEndsTheWaitAtOnceWithoutTimeMoving) {
    nlclock::StopSignal stop;
    const std::int64_t now = nlclock::NowNs();
    Waiter waiter(now + 15000 * kMs, stop);
    AwaitWaiters(1);
    stop.RequestStop();
    EXPECT_TRUE(waiter.Result());
    EXPECT_EQ(nlclock::NowNs(), now);
    // A stop already requested wins even over a deadline already passed.
    EXPECT_TRUE(nlclock::WaitUntil(now - 1, stop));
}

TEST_F(SimulatedClock, TimeStandsStillAndStartsAtTheOriginWithTheFirstHost) {
    EXPECT_TRUE(nlclock::IsSimulated());
    EXPECT_EQ(nlclock::NowNs(), nlclock::SimulatedOrigin);
    nlclock::BeginSimulation(); // a second host shares the time
    nlclock::Advance(5 * kMs);
    nlclock::EndSimulation();
    EXPECT_TRUE(nlclock::IsSimulated());
    EXPECT_EQ(nlclock::NowNs(), nlclock::SimulatedOrigin + 5 * kMs);
    nlclock::Advance(-kMs);
    EXPECT_EQ(nlclock::NowNs(), nlclock::SimulatedOrigin + 5 * kMs) << "time never runs back";
}

TEST_F(SimulatedClock, TheHostGoingAwayEndsAWaitInsteadOfLeavingItHanging) {
    nlclock::StopSignal stop;
    Waiter waiter(nlclock::NowNs() + 15000 * kMs, stop);
    AwaitWaiters(1);
    nlclock::EndSimulation();
    EXPECT_FALSE(waiter.Result());
    nlclock::BeginSimulation(); // for TearDown
}

TEST(SteadyClock, IsInForceWithoutASimulatedHost) {
    ASSERT_FALSE(nlclock::IsSimulated());
    using std::chrono::steady_clock;
    auto ns = [](steady_clock::time_point t) {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
    };
    const std::int64_t before = ns(steady_clock::now());
    const std::int64_t now = nlclock::NowNs();
    const std::int64_t after = ns(steady_clock::now());
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);

    // Two milliseconds of real time: the wait ends by the steady clock, not by an Advance.
    nlclock::StopSignal stop;
    const std::int64_t deadline = nlclock::NowNs() + 2 * kMs;
    nlclock::Advance(3600LL * 1000 * kMs); // no simulated time to move
    EXPECT_FALSE(nlclock::WaitUntil(deadline, stop));
    EXPECT_GE(ns(steady_clock::now()), deadline);
}

TEST(SteadyClock, StopEndsAWaitOfAnHourAtOnce) {
    ASSERT_FALSE(nlclock::IsSimulated());
    nlclock::StopSignal stop;
    Waiter waiter(nlclock::NowNs() + 3600LL * 1000 * kMs, stop);
    AwaitWaiters(1);
    stop.RequestStop();
    EXPECT_TRUE(waiter.Result());
}

} // namespace
