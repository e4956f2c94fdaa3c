// A test hook shared by the memory functions: "fail the n-th request from now".
#pragma once

#include <atomic>
#include <cstdint>

namespace GS {

class FailCountdown {
public:
    void Arm(std::uint64_t n) { remaining.store(n); }

    // True exactly once, on the n-th call after Arm(n); never while disarmed (0).
    bool Hit() {
        std::uint64_t n = remaining.load(std::memory_order_relaxed);
        while (n != 0) {
            if (remaining.compare_exchange_weak(n, n - 1, std::memory_order_relaxed))
                return n == 1;
        }
        return false;
    }

private:
    std::atomic<std::uint64_t> remaining{0};
};

} // namespace GS
