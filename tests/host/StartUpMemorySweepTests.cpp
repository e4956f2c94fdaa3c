// The add-on started again under memory faults, as `fail memory nth=N` then `restart` does it,
// for N = 1, 2, … until a run no longer meets the fault: the host never crashes, the add-on
// either starts or refuses with the code of an add-on that failed inside, and after each run
// the host's memory and handles are back where they were (the restart and the final stop check).
#include "Abi/HostAbi.h"
#include "Control/MemoryControl.hpp"
#include "tests/host/PaletteHost.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace nordlint::host::testing {
namespace {

std::string FailedInside() {
    char text[64];
    std::snprintf(text, sizeof text, "failed with code %d (0x%08X)", NL_ERR_ADDON_FAILED,
                  static_cast<unsigned>(NL_ERR_ADDON_FAILED));
    return text;
}

TEST_F(PaletteHostTest, ARestartUnderEveryMemoryFaultStartsOrRefusesCleanly) {
    std::uint64_t refused = 0, started = 0;
    std::uint64_t n = 1;
    for (; n < 100000; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        const std::uint64_t before = GS::MemoryControl::AllocationsOutsideHost();
        const int status = Run("fail memory nth=" + std::to_string(n) + "\nrestart\nfail memory off\n");
        const bool hit = GS::MemoryControl::AllocationsOutsideHost() - before >= n;
        EXPECT_EQ(out.str().find("host memory differs"), std::string::npos) << out.str();
        if (status == 0) {
            ++started;
            EXPECT_TRUE(addOn.IsStarted());
        } else {
            ++refused;
            EXPECT_EQ(status, 2) << out.str() << err.str();
            EXPECT_NE(err.str().find("restart: the add-on did not start: "), std::string::npos) << err.str();
            EXPECT_NE(err.str().find(FailedInside()), std::string::npos) << err.str();
            // A refused start leaves a loaded module to release: the next restart does it.
        }
        if (HasFailure() || !hit)
            break;
    }
    // The last run met no fault: the add-on is up as it was at first.
    EXPECT_EQ(Run("fail memory off\nrestart\n"), 0) << err.str();
    EXPECT_TRUE(addOn.IsStarted());
    EXPECT_GT(n, 1u) << "the restart allocated nothing: the sweep swept nothing";
    RecordProperty("faulted_runs", static_cast<int>(n - 1));
    RecordProperty("refused_starts", static_cast<int>(refused));
    RecordProperty("started_anyway", static_cast<int>(started));
}

} // namespace
} // namespace nordlint::host::testing
