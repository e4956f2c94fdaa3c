// The simulated host's side of the heap: refusing allocations, and telling its own allocations
// from the add-on's. The add-on never uses this.
#pragma once

#include "GS/PlatformExport.hpp"

#include <cstdint>

namespace GS {

class NL_PLATFORM_API MemoryControl {
public:
    // The n-th handle allocation from now (1 = the next one) fails; 0 turns it off.
    static void FailHandleAllocationAfter(std::uint64_t n);

    // The simulated host's lever on the add-on's memory: from now on refuse the add-on's
    // allocations once, always, or only the n-th (1 = the next one). Allocations made while a
    // HostScope is alive on the calling thread are the host's own and are never refused.
    enum class Fault { Off, Once, Always, Nth };
    static void SetAllocationFault(Fault mode, std::uint64_t nth = 0);
    // Allocations made outside any HostScope since the process started.
    static std::uint64_t AllocationsOutsideHost();

    class NL_PLATFORM_API HostScope {
    public:
        HostScope();
        ~HostScope();
        HostScope(const HostScope&) = delete;
        HostScope& operator=(const HostScope&) = delete;
    };
    // The other way round: while the host, inside its own work, runs the add-on's code (an
    // entry point, a handler, a dialog event), what is allocated is the add-on's again. The
    // host's scope is back when this ends.
    class NL_PLATFORM_API AddOnScope {
    public:
        AddOnScope();
        ~AddOnScope();
        AddOnScope(const AddOnScope&) = delete;
        AddOnScope& operator=(const AddOnScope&) = delete;

    private:
        int savedDepth;
    };
};

} // namespace GS
