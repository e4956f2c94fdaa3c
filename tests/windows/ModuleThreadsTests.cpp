// The module's own POSIX thread functions (Platform/Win/ModuleThreads.cpp), which its C++
// runtime calls instead of winpthreads': this program links them the same way, before the
// toolchain's libraries, and drives them through the C++ library and directly. Its threads are
// Win32's own, as a std::thread would bring winpthreads' thread functions back.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <pthread.h>

namespace {

// Runs one shared body on n threads at once and returns when all have ended. The threads array
// limits n to 8, and n must be at least 1 for the wait. Every thread calls the same object, so the
// body has to guard whatever it changes. The captureless lambda turns the void* parameter back
// into that object.
template <typename Body> void OnThreads(int n, Body& body) {
    HANDLE threads[8];
    for (int i = 0; i < n; ++i)
        threads[i] = CreateThread(
            nullptr, 0, [](void* b) -> DWORD { return (*static_cast<Body*>(b))(), 0; }, &body, 0, nullptr);
    // Waits for all of them, as body and the locals it refers to live on the caller's stack and
    // must outlast every thread.
    WaitForMultipleObjects(static_cast<DWORD>(n), threads, TRUE, INFINITE);
    for (int i = 0; i < n; ++i)
        CloseHandle(threads[i]);
}

TEST(ModuleThreads, AStaticMutexKeepsCountsWhole) {
    static std::mutex lock; // PTHREAD_MUTEX_INITIALIZER: made at its first use, by any thread
    long count = 0;
    auto body = [&] {
        for (int i = 0; i < 20000; ++i) {
            std::lock_guard<std::mutex> held(lock);
            // A plain increment is a read and a write, so two threads inside the lock together
            // could lose a count and leave less than 160000.
            ++count;
        }
    };
    OnThreads(8, body);
    EXPECT_EQ(count, 8 * 20000);
}

// With a mutex that is not recursive the second guard would block on its own thread, so reaching
// the end is the check.
TEST(ModuleThreads, ARecursiveMutexIsTakenTwiceByItsThread) {
    std::recursive_mutex lock;
    std::lock_guard<std::recursive_mutex> once(lock);
    std::lock_guard<std::recursive_mutex> twice(lock);
    SUCCEED();
}

TEST(ModuleThreads, AWaitWakesOnItsNotification) {
    std::mutex lock;
    std::condition_variable changed;
    bool ready = false;
    auto body = [&] {
        std::lock_guard<std::mutex> held(lock);
        ready = true;
        changed.notify_all();
    };
    HANDLE other = CreateThread(
        nullptr, 0, [](void* b) -> DWORD { return (*static_cast<decltype(body)*>(b))(), 0; }, &body, 0,
        nullptr);
    std::unique_lock<std::mutex> held(lock);
    // The predicate is tested before the first sleep, so a notification sent before this thread
    // got the lock does no harm. While it sleeps the wait releases the lock, which lets the other
    // thread set ready.
    EXPECT_TRUE(changed.wait_for(held, std::chrono::minutes(1), [&] { return ready; }));
    // The other thread may still need the lock if the wait ran out, and joining it with the lock
    // held would then never end.
    held.unlock();
    WaitForSingleObject(other, INFINITE);
    CloseHandle(other);
}

TEST(ModuleThreads, ATimedWaitEndsAtItsDeadlineWithATimeOut) {
    pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t never = PTHREAD_COND_INITIALIZER;
    timespec now{};
    ASSERT_EQ(clock_gettime(CLOCK_REALTIME, &now), 0);
    timespec until = now;
    until.tv_nsec += 20 * 1000000; // 20 ms
    // tv_nsec must stay below one second: 990000000 + 20000000 = 1010000000 becomes 10000000 with
    // one second carried.
    if (until.tv_nsec >= 1000000000) {
        until.tv_nsec -= 1000000000;
        ++until.tv_sec;
    }
    pthread_mutex_lock(&lock);
    EXPECT_EQ(pthread_cond_timedwait(&never, &lock, &until), ETIMEDOUT);
    timespec after{};
    clock_gettime(CLOCK_REALTIME, &after);
    // One millisecond less than the 20 asked for is allowed, for the clock's granularity. The LL
    // factor keeps the seconds in 64 bits.
    EXPECT_GE((after.tv_sec - now.tv_sec) * 1000000000LL + (after.tv_nsec - now.tv_nsec), 19 * 1000000LL);
    pthread_mutex_unlock(&lock);
    // A deadline already past returns at once.
    pthread_mutex_lock(&lock);
    EXPECT_EQ(pthread_cond_timedwait(&never, &lock, &now), ETIMEDOUT);
    pthread_mutex_unlock(&lock);
    pthread_cond_destroy(&never);
    pthread_mutex_destroy(&lock);
}

TEST(ModuleThreads, TheClocksAgreeWithTheSystem) {
    timespec real{}, steady1{}, steady2{};
    ASSERT_EQ(clock_gettime(CLOCK_REALTIME, &real), 0);
    // Two seconds of slack cover the whole-second rounding and a second turning over between the
    // two readings.
    EXPECT_LE(std::llabs(static_cast<long long>(real.tv_sec) - static_cast<long long>(std::time(nullptr))),
              2);
    ASSERT_EQ(clock_gettime(CLOCK_MONOTONIC, &steady1), 0);
    ASSERT_EQ(clock_gettime(CLOCK_MONOTONIC, &steady2), 0);
    // Equal readings are fine, as two calls can fall within one tick.
    EXPECT_GE(steady2.tv_sec * 1000000000LL + steady2.tv_nsec,
              steady1.tv_sec * 1000000000LL + steady1.tv_nsec);
    EXPECT_EQ(clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &real), -1) << "a clock it does not keep is refused";
}

int onceRuns = 0;
TEST(ModuleThreads, OnceRunsOnceWhoeverAsks) {
    static std::once_flag flag;
    // The sleep keeps the first run open, so that other threads arrive during it and have to wait
    // instead of running it again.
    auto body = [] { std::call_once(flag, [] { Sleep(5), ++onceRuns; }); };
    OnThreads(8, body);
    EXPECT_EQ(onceRuns, 1);
}

TEST(ModuleThreads, OnceThatThrowsIsRunAgainByTheNextCaller) {
    static std::once_flag flag;
    int calls = 0;
    // The count goes up before the throw, and the exception leaves the flag unset. The second call
    // therefore runs and makes it 2, and the third does nothing.
    EXPECT_THROW(std::call_once(flag, [&] { ++calls, throw 1; }), int);
    std::call_once(flag, [&] { ++calls; });
    std::call_once(flag, [&] { ++calls; });
    EXPECT_EQ(calls, 2);
}

// Written by the key's destructor on the ending thread and read only after OnThreads has waited
// for that thread.
void* destroyed = nullptr;
TEST(ModuleThreads, AThreadsValueIsDestroyedWhenItEnds) {
    pthread_key_t key;
    ASSERT_EQ(pthread_key_create(&key, [](void* v) { destroyed = v; }), 0);
    static int mine = 0;
    auto body = [&] {
        // A new thread starts with a null value for the key; the destructor runs at its end
        // because a non-null one is set next.
        EXPECT_EQ(pthread_getspecific(key), nullptr);
        pthread_setspecific(key, &mine);
        EXPECT_EQ(pthread_getspecific(key), &mine);
    };
    OnThreads(1, body);
    EXPECT_EQ(destroyed, &mine);
    EXPECT_EQ(pthread_getspecific(key), nullptr) << "each thread has its own value";
    EXPECT_EQ(pthread_key_delete(key), 0);
    EXPECT_EQ(pthread_setspecific(key, &mine), EINVAL);
}

} // namespace
