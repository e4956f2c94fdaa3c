// The add-on's memory is refused at every allocation of an operation in turn, the first, the
// second, ... until a run no longer reaches the refusal. Whatever throws, north and record
// agree afterwards and nothing is left allocated.
#include "Control/MemoryControl.hpp"
#include "North/NorthRecord.hpp"
#include "North/NorthSwitch.hpp"
#include "North/ViewChoices.hpp"
#include "tests/support/AllocationFault.hpp"
#include "tests/support/HostFixture.hpp"

#include <cmath>
#include <functional>

namespace nordlint {
namespace {

using testing::HostFixture;

// Every round stores and reads the north record under this key, so setup and checks look at the
// same entry.
const char* const kRecord = "tolvo_Nordlint_Sever";
const char* const kTable = "tolvo_Nordlint_Zobrazeni";
const char* const kView = "AAAAAAAA-0000-0000-0000-000000000002";

// One operation with its starting state and the only north and record pair that counts as
// finished.
struct MemoryCase {
    const char* label;
    bool startsTrue;
    std::function<void()> run;
    double goalNorth;
    const char* goalRecord; // null: none
};

// GoogleTest finds this by argument-dependent lookup and prints the label instead of the raw bytes
// of the struct.
void PrintTo(const MemoryCase& c, std::ostream* os) {
    *os << c.label;
}

class MemorySweep : public HostFixture, public ::testing::WithParamInterface<MemoryCase> {
protected:
    void TearDown() override {
        // Refusal goes off first, so the cleanup that follows cannot run into it, even after an
        // assertion has ended the test early.
        GS::MemoryControl::SetAllocationFault(GS::MemoryControl::Fault::Off);
        ForgetViews();
        HostFixture::TearDown();
    }
    // Runs once per round, because the round before may have changed the north or the record.
    void Prepare() {
        host->CloseProject();
        host->NewProject();
        host->switches.northChangeResetsSunKind = true;
        if (GetParam().startsTrue) {
            SetPlace(50.0755, 14.4378, 82.1794);
            // The terminator is added by hand since std::string drops the literal's own, and the
            // goal record below is built the same way. The numbers must fit the place: 90.0 -
            // 7.8206 = 82.1794.
            SetData(kRecord, std::string("NLT2 1 7.8206000000 90.0000000000") + '\0');
        } else {
            SetPlace(50.0755, 14.4378, 90.0);
        }
        // A view whose stored choice is true north is in front (only the view case reads it).
        SetData(kTable, std::string("NLTV1\n") + kView + " 2\n" + '\0');
        // Must be the same key as in the table row just stored, or the row would not belong to the
        // view in front.
        CurrentView.viewKey = kView;
    }
};

TEST_P(MemorySweep, AnyRefusedAllocationLeavesNorthAndRecordAgreeing) {
    const MemoryCase& c = GetParam();
    std::uint64_t n = 1;
    for (;; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        Prepare();
        const double northBefore = NorthDegrees();
        const auto recordBefore = Data(kRecord);
        // Taken after the setup, so only what the operation itself leaves behind shows up as a
        // difference.
        const std::size_t blocks = GS::MemoryManager::OutstandingBlocks();
        const std::size_t handles = GS::OutstandingHandles();
        bool threw = false;
        const bool reached = testing::WithAllocationFailing(n, [&] {
            // Catching inside the callback lets the checks below run after a throw as well.
            try {
                c.run();
            } catch (...) {
                threw = true; // as the entry points' boundary will catch it
            }
        });

        EXPECT_EQ(GS::MemoryManager::OutstandingBlocks(), blocks) << "a block leaked";
        EXPECT_EQ(GS::OutstandingHandles(), handles) << "a handle leaked";
        const auto goalRecord =
            c.goalRecord ? std::optional<std::string>(std::string(c.goalRecord) + '\0') : std::nullopt;
        // North and record must match as a pair: for toggle_to_true, 82.1794 with no record is
        // neither done nor unchanged, and fails.
        const bool done = std::fabs(NorthDegrees() - c.goalNorth) < 1e-9 && Data(kRecord) == goalRecord;
        const bool unchanged =
            std::fabs(NorthDegrees() - northBefore) < 1e-9 && Data(kRecord) == recordBefore;
        EXPECT_TRUE(done || unchanged) << "north " << NorthDegrees() << " does not go with the record";
        if (!reached) {
            EXPECT_FALSE(threw);
            EXPECT_TRUE(done) << "a run that got all its memory does the whole change";
            break;
        }
        // Bounds the otherwise endless loop should every run keep reaching its refusal.
        ASSERT_LT(n, 10000u) << "the sweep does not end";
    }
    // The loop ends on the first n not reached, so n = 4 means allocations 1 to 3 were each
    // refused once.
    EXPECT_GT(n, 3u) << "the operation allocates";
}

// Labels become part of the test names, so they must be unique and use only letters, digits and
// underscores. In set_angle_true the goal follows from the record: 100.0 - 7.8206 = 92.1794.
INSTANTIATE_TEST_SUITE_P(
    Operations, MemorySweep,
    ::testing::Values(MemoryCase{"toggle_to_true", false, [] { ToggleNorth(true); }, 82.1794,
                                 "NLT2 1 7.8206000000 90.0000000000"},
                      MemoryCase{"toggle_back", true, [] { ToggleNorth(true); }, 90.0, nullptr},
                      MemoryCase{"set_angle_true", true, [] { SetCartographicNorth(100.0); }, 92.1794,
                                 "NLT2 1 7.8206000000 100.0000000000"},
                      MemoryCase{"set_angle_cartographic", false, [] { SetCartographicNorth(100.0); }, 100.0,
                                 nullptr},
                      MemoryCase{"view_asks_for_true", false, [] { ApplyViewNorthChoice(); }, 82.1794,
                                 "NLT2 1 7.8206000000 90.0000000000"}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace nordlint
