// Every host call the two north operations make is made to fail in turn; what is stored and
// what is said must stay true to what happened.
#include "North/Angles.hpp"
#include "North/NorthRecord.hpp"
#include "North/NorthSwitch.hpp"
#include "tests/support/HostFixture.hpp"

#include <cmath>
#include <functional>
#include <set>

namespace nordlint {
namespace {

using testing::HostFixture;

const char* const kRecord = "tolvo_Nordlint_Sever";
const std::string kNotChanged = "tolvo. Nordlint: sever projektu se nepodařilo změnit.";
const std::string kUnreadable = "tolvo. Nordlint: Umístění projektu se nepodařilo přečíst.";
const std::string kLocked = "tolvo. Nordlint: sever podle zobrazení nelze změnit (Umístění není k dispozici, v "
                            "Teamworku je třeba ho rezervovat).";

// The selectors that carry a call of these operations; everything the host offers is swept.
const std::uint32_t kSelectors[] = {NL_SEL_CAN_CHANGE_PLACE, NL_SEL_GET_PLACE,      NL_SEL_SET_PLACE,
                                    NL_SEL_GET_GEO,          NL_SEL_SET_GEO,        NL_SEL_CALC_SUN,
                                    NL_SEL_GET_3D,           NL_SEL_SET_3D,         NL_SEL_GET_ADDON_DATA,
                                    NL_SEL_SET_ADDON_DATA,   NL_SEL_GET_MENU_FLAGS, NL_SEL_SET_MENU_FLAGS,
                                    NL_SEL_REPORT};

struct Operation {
    const char* label;
    bool startsTrue; // true north recorded before the operation
    bool interactive;
    std::function<void()> run;
    double goalNorth;       // where a successful run leaves the north
    const char* goalRecord; // and the record (null: none)
};

std::string SelectorName(std::uint32_t s) {
    return {char(s >> 24), char(s >> 16), char(s >> 8), char(s)};
}

class FaultSweep : public HostFixture, public ::testing::WithParamInterface<Operation> {
protected:
    void Prepare() {
        host->CloseProject();
        host->NewProject();
        host->ClearFaults();
        host->Menus()[32500].resId = 32500;
        host->switches.northChangeResetsSunKind = true; // let the sun realignment run its full path
        const Operation& op = GetParam();
        if (op.startsTrue) {
            SetPlace(50.0755, 14.4378, 82.1794);
            SetData(kRecord, std::string("NLT2 1 7.8206000000 90.0000000000") + '\0');
        } else {
            SetPlace(50.0755, 14.4378, 90.0);
        }
    }
};

TEST_P(FaultSweep, EveryFailingCallLeavesTheRecordAndTheMessageTrue) {
    const Operation& op = GetParam();
    // A clean run tells how often each call is made.
    Prepare();
    std::map<std::uint32_t, std::uint64_t> counts;
    {
        std::map<std::uint32_t, std::uint64_t> before;
        for (std::uint32_t s : kSelectors)
            before[s] = host->CallCount(s);
        op.run();
        for (std::uint32_t s : kSelectors)
            counts[s] = host->CallCount(s) - before[s];
        ASSERT_NEAR(NorthDegrees(), op.goalNorth, 1e-9) << "the clean run must succeed";
    }

    std::size_t sweeps = 0;
    for (std::uint32_t selector : kSelectors) {
        for (std::uint64_t nth = 1; nth <= counts[selector]; ++nth, ++sweeps) {
            SCOPED_TRACE(SelectorName(selector) + " call " + std::to_string(nth));
            // The host answers a missing record with an error too, so an unreadable record can
            // only read as "none": that one call is not a fault the add-on can see.
            if (selector == NL_SEL_GET_ADDON_DATA && nth == 1)
                continue;
            Prepare();
            const double northBefore = NorthDegrees();
            const auto recordBefore = Data(kRecord);
            const std::size_t reportsBefore = ReportCount();
            host->SetFault(selector, host::FaultMode::Nth, host::ErrInjected, nth);
            op.run();
            host->ClearFaults();

            const bool succeeded = std::fabs(NorthDegrees() - op.goalNorth) < 1e-9 &&
                                   Data(kRecord) == (op.goalRecord ? std::optional<std::string>(
                                                                         std::string(op.goalRecord) + '\0')
                                                                   : std::nullopt);
            const bool unchanged = std::fabs(NorthDegrees() - northBefore) < 1e-9 && Data(kRecord) == recordBefore;
            EXPECT_TRUE(succeeded || unchanged) << "north " << NorthDegrees() << " does not go with the record";

            const host::ReportLine* last = ReportCount() > reportsBefore ? LastReport() : nullptr;
            if (selector == NL_SEL_REPORT) {
                continue; // the report itself failed: nothing can be said
            }
            if (succeeded && !unchanged) {
                ASSERT_NE(last, nullptr) << "a change is always reported";
                EXPECT_EQ(last->text.rfind("tolvo. Nordlint: skutečný sever ", 0) == 0 ||
                              last->text.rfind("tolvo. Nordlint: kartografický sever ", 0) == 0,
                          true)
                    << last->text;
                EXPECT_FALSE(last->alert);
                continue;
            }
            // Nothing changed: either silence (a refused change asked for by the user) or one of
            // the failure messages, with the alert the operation calls for.
            if (last == nullptr) {
                EXPECT_TRUE((selector == NL_SEL_CAN_CHANGE_PLACE && op.interactive) ||
                            (selector == NL_SEL_GET_PLACE && nth == 1 && std::string(op.label).rfind("set", 0) == 0))
                    << "silent failure";
                continue;
            }
            if (last->text == kUnreadable) {
                EXPECT_TRUE(last->alert);
            } else if (last->text == kLocked) {
                EXPECT_FALSE(op.interactive);
                EXPECT_FALSE(last->alert);
            } else {
                EXPECT_EQ(last->text, kNotChanged);
                EXPECT_EQ(last->alert, op.interactive);
            }
        }
    }
    EXPECT_GT(sweeps, 10u);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, FaultSweep,
    ::testing::Values(
        Operation{"toggle_to_true", false, true, [] { ToggleNorth(true); }, 82.1794, "NLT2 1 7.8206000000 90.0000000000"},
        Operation{"toggle_to_true_by_view", false, false, [] { ToggleNorth(false); }, 82.1794,
                  "NLT2 1 7.8206000000 90.0000000000"},
        Operation{"toggle_back", true, true, [] { ToggleNorth(true); }, 90.0, nullptr},
        Operation{"set_angle_true", true, true, [] { SetCartographicNorth(100.0); }, 92.1794,
                  "NLT2 1 7.8206000000 100.0000000000"},
        Operation{"set_angle_cartographic", false, true, [] { SetCartographicNorth(100.0); }, 100.0, nullptr}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace nordlint
