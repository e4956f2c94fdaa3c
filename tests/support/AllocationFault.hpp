// One step of an allocation-failure sweep: an action run with the n-th allocation the add-on
// makes outside the host refused. A sweep repeats it for n = 1, 2, ..., checks after each step
// that nothing leaked and that the state is the old or the new one, and ends with the first step
// that did not reach its n-th allocation: that run went through clean.
#pragma once

#include "Control/MemoryControl.hpp"

#include <cstdint>
#include <utility>

namespace nordlint::testing {

// True when `act` reached the n-th allocation, which was refused. The fault is off again when
// this returns, and also when `act` throws.
template <typename Act> bool WithAllocationFailing(std::uint64_t n, Act&& act) {
    struct FaultOff {
        ~FaultOff() { GS::MemoryControl::SetAllocationFault(GS::MemoryControl::Fault::Off); }
    };
    const std::uint64_t allocations = GS::MemoryControl::AllocationsOutsideHost();
    {
        GS::MemoryControl::SetAllocationFault(GS::MemoryControl::Fault::Nth, n);
        FaultOff off;
        std::forward<Act>(act)();
    }
    return GS::MemoryControl::AllocationsOutsideHost() - allocations >= n;
}

} // namespace nordlint::testing
