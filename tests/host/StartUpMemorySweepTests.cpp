// The add-on started again under memory faults, as `fail memory nth=N` then `restart` does it,
// for N = 1, 2, … until a run no longer meets the fault: the host never crashes, the add-on
// either refuses with the code of an add-on that failed inside or starts whole (its name and
// description in the host's list, a palette that opens, the version check announcing a new
// version), and after each run the host's memory and handles are back where they were (the
// restart and the final stop check).
#include "Abi/HostAbi.h"
#include "Control/MemoryControl.hpp"
#include "RS/RS.hpp"
#include "Thread/Thread.hpp"
#include "tests/host/PaletteHost.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace nordlint::host::testing {
namespace {

// The code of an add-on that failed inside, as the host writes a code in its messages.
std::string FailedInside() {
    char text[64];
    std::snprintf(text, sizeof text, "%d (0x%08X)", NL_ERR_ADDON_FAILED,
                  static_cast<unsigned>(NL_ERR_ADDON_FAILED));
    return text;
}

const char* const kAnnounced = "dialog: \"tolvo. Nordlint \u2013 nová verze\"";

TEST_F(PaletteHostTest, ARestartUnderEveryMemoryFaultStartsOrRefusesCleanly) {
#if defined(_WIN32)
    // The Windows host has a manifest server only through a native one's service.
    const bool announcing = std::getenv("NORDLINT_MANIFEST_SERVICE") != nullptr;
#else
    const bool announcing = true;
#endif
    if (announcing) {
        ASSERT_EQ(Run("manifest serve 200 \"{\\\"verze\\\": \\\"0.2\\\"}\"\n"), 0) << err.str();
    }
    // The add-on's name and description as the host lists them, from its STR# 32000. The host's
    // strings are gone before the first restart, whose stop counts the blocks.
    std::string nameLine;
    {
        GS::UniString name, description;
        ASSERT_TRUE(RSGetIndString_ParamAdapter(&name, 32000, 1, module, 0, __FILE__, __LINE__));
        ASSERT_TRUE(RSGetIndString_ParamAdapter(&description, 32000, 2, module, 0, __FILE__, __LINE__));
        nameLine = "addon: " + std::string(name.ToCStr(GS::CC_UTF8).c_str()) + " \u2014 " +
                   description.ToCStr(GS::CC_UTF8).c_str() + "\n";
    }
    std::uint64_t refused = 0, started = 0, withoutCheck = 0;
    std::uint64_t n = 1;
    for (; n < 100000; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        const std::uint64_t before = GS::MemoryControl::AllocationsOutsideHost();
        const int status = Run("fail memory nth=" + std::to_string(n) + "\nrestart\nfail memory off\n");
        const bool hit = GS::MemoryControl::AllocationsOutsideHost() - before >= n;
        EXPECT_EQ(out.str().find("host memory differs"), std::string::npos) << out.str();
        if (status == 0) {
            ++started;
            ASSERT_TRUE(addOn.IsStarted());
            // The restart's own line: the first is the stop's, none; the start's is the last.
            EXPECT_EQ(out.str().substr(out.str().rfind("addon: ")), nameLine);
            // The update worker waits for its moment; only a worker that could not be started
            // leaves this load without a check.
            const bool checking = nlthread::RunningThreads() > 0;
            withoutCheck += checking ? 0 : 1;
            EXPECT_EQ(Run("menu 32501\n"), 0) << err.str();
            EXPECT_TRUE(Palette() != nullptr && Palette()->IsVisible()) << out.str();
            EXPECT_EQ(out.str().find("paletu se nepodařilo otevřít"), std::string::npos) << out.str();
            if (announcing) {
                EXPECT_EQ(Run("idle 16s\n"), 0) << err.str();
                EXPECT_EQ(out.str().find(kAnnounced) != std::string::npos, checking) << out.str();
            }
        } else {
            ++refused;
            EXPECT_EQ(status, 2) << out.str() << err.str();
            EXPECT_NE(err.str().find("restart: the add-on did not start: "), std::string::npos) << err.str();
            EXPECT_NE(err.str().find(FailedInside()), std::string::npos) << err.str();
            // A refused add-on has said no name: nothing half is listed.
            EXPECT_EQ(out.str().find("addon:  "), std::string::npos) << out.str();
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
    RecordProperty("started_whole", static_cast<int>(started));
    RecordProperty("started_without_its_worker", static_cast<int>(withoutCheck));
}

} // namespace
} // namespace nordlint::host::testing
