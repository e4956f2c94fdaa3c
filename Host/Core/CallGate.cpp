/*
 * Counts each host call, then decides under one mutex whether it is served, refused for its thread
 * or answered with a test's fault. Admit advances the counters and fault states that the other
 * methods set or read.
 */
#include "Host/Core/CallGate.hpp"

#include "Host/Core/HostErrors.hpp"

namespace nordlint::host {

CallGate::Admission CallGate::Admit(std::uint32_t selector, bool anyThread) {
    const bool onMainThread = OnMainThread();
    std::lock_guard<std::mutex> lock(mutex);
    ++callCounts[selector];
    if (!onMainThread && !anyThread) {
        ++refusedCalls;
        return {false, ErrWrongThread};
    }
    auto it = faults.find(selector);
    if (it == faults.end() || it->second.mode == FaultMode::Off)
        return {};
    Fault& f = it->second;
    // Refused calls returned above and do not advance this count; with nth 3, only the third
    // admitted call since SetFault fails.
    ++f.seen;
    const bool fail = f.mode == FaultMode::Always || f.mode == FaultMode::Once ||
                      (f.mode == FaultMode::Nth && f.seen == f.nth);
    // Switched off only after `fail` is computed, or the one call would pass too.
    if (f.mode == FaultMode::Once)
        f.mode = FaultMode::Off;
    if (!fail)
        return {};
    return {f.served, f.code};
}

void CallGate::SetFault(std::uint32_t selector, FaultMode mode, std::int32_t code, std::uint64_t nth,
                        bool served) {
    std::lock_guard<std::mutex> lock(mutex);
    // Replacing the entry sets `seen` back to 0.
    faults[selector] = Fault{mode, code, nth, 0, served};
}

void CallGate::ClearFaults() {
    std::lock_guard<std::mutex> lock(mutex);
    faults.clear();
}

std::uint64_t CallGate::CallCount(std::uint32_t selector) const {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = callCounts.find(selector);
    return it == callCounts.end() ? 0 : it->second;
}

std::uint64_t CallGate::TotalCalls() const {
    std::lock_guard<std::mutex> lock(mutex);
    std::uint64_t n = 0;
    for (const auto& [selector, count] : callCounts)
        n += count;
    return n;
}

std::uint64_t CallGate::RefusedCalls() const {
    std::lock_guard<std::mutex> lock(mutex);
    return refusedCalls;
}

} // namespace nordlint::host
