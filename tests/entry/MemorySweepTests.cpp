// Out of memory at every allocation of every path the host can start: the n-th allocation of the
// add-on is refused for n = 1, 2, … until a run gets through untouched. The host calls the
// add-on only through the functions it was handed, so an exception that escaped one would end
// this test program; each run must also leave north and record agreeing and nothing leaked.
#include "APIKit/ApiKit.hpp"
#include "APIKit/Boundary.hpp"
#include "AddOnMain/Handlers.hpp"
#include "Control/MemoryControl.hpp"
#include "GS/MemoryHandle.hpp"
#include "GS/MemoryManager.hpp"
#include "North/Angles.hpp"
#include "North/NorthRecord.hpp"
#include "North/NorthSwitch.hpp"
#include "North/ViewChoices.hpp"
#include "tests/support/AllocationFault.hpp"
#include "tests/support/HostFixture.hpp"

#include <cmath>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>

extern "C" std::int32_t GetExportedFuncAddrs(std::uint32_t abiVersion, NlEntryTable* entries);

namespace nordlint {
namespace {

using testing::HostFixture;

const char* const kRecord = "tolvo_Nordlint_Sever";
const char* const kTable = "tolvo_Nordlint_Zobrazeni";
const char* const kSunView = "AAAAAAAA-0000-0000-0000-000000000002";

struct Outcome {
    double north = 0.0;
    std::optional<std::string> record;
    bool operator==(const Outcome& o) const {
        return std::fabs(north - o.north) < 1e-9 && record == o.record;
    }
};

std::string Describe(const Outcome& o) {
    return "north " + std::to_string(o.north) + ", record " +
           (o.record ? "\"" + o.record->substr(0, 33) + "\"" : "none");
}

// What a path works with: the host, the add-on's entry points and the sun-study view.
struct Session {
    host::SimHost& host;
    const NlEntryTable& entries;
    const host::ViewMapItem& sun;
    void StartUp() const { ASSERT_EQ(entries.startUp(host.Token()), 0); }
};

struct SweepPath {
    const char* name;                // the case's name
    void (*arrange)(const Session&); // before the fault is armed
    void (*act)(const Session&);     // what the host does
};

void PrintTo(const SweepPath& path, std::ostream* os) {
    *os << path.name;
}

class MemorySweep : public HostFixture, public ::testing::WithParamInterface<SweepPath> {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        ASSERT_EQ(GetExportedFuncAddrs(NL_ABI_VERSION, &entries), 0);
    }
    void TearDown() override {
        GS::MemoryControl::SetAllocationFault(GS::MemoryControl::Fault::Off);
        ForgetViews();
        HostFixture::TearDown();
    }

    // A started add-on in a fresh project at Prague, north 90°, with one sun-study view whose
    // stored choice is true north.
    void FreshSession() {
        host->ForgetRegistrations();
        host->NewProject();
        ForgetViews();
        SetPlace(50.0755, 14.4378, 90.0);
        GS::Guid::Parse(kSunView, sun.guid);
        sun.nameUtf8 = "Oslunění";
        sun.window.typeCode = 4;
        GS::Guid::Parse("BBBBBBBB-0000-0000-0000-000000000002", sun.window.database);
        host->AddView(sun);
        SetData(kTable, std::string("NLTV1\n") + kSunView + " 2\n" + std::string(1, '\0'));
        ASSERT_EQ(entries.declareInterface(), 0);
    }

    Outcome Now() {
        Outcome o;
        o.north = NorthDegrees();
        o.record = Data(kRecord);
        return o;
    }

    NlEntryTable entries{};
    host::ViewMapItem sun;
};

// One clean run gives the complete outcome, then every allocation fails in turn.
TEST_P(MemorySweep, SurvivesEveryFailedAllocation) {
    const SweepPath& path = GetParam();
    const Session session{*host, entries, sun};
    FreshSession();
    path.arrange(session);
    const Outcome before = Now();
    path.act(session);
    const Outcome complete = Now();
    entries.shutDown();
    ForgetViews();
    // What a session holds once it ended; a faulted run must end with the same.
    const std::size_t blocks = GS::MemoryManager::OutstandingBlocks();
    const std::size_t handles = GS::OutstandingHandles();

    for (std::uint64_t n = 1;; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        FreshSession();
        path.arrange(session);
        const bool hit = testing::WithAllocationFailing(n, [&] { path.act(session); });

        const Outcome after = Now();
        EXPECT_TRUE(after == before || after == complete)
            << "north and record disagree: " << Describe(after) << "; before " << Describe(before)
            << ", complete " << Describe(complete);
        if (after.record) {
            // Whatever is stored must describe the north the host holds.
            NorthState s;
            ASSERT_TRUE(ParseNorthRecord(GS::ByteString(after.record->c_str()), s));
            EXPECT_NEAR(NormalizeAngle(s.cartographicNorth - s.convergence), after.north, 1e-9);
        }
        entries.shutDown();
        ForgetViews();
        EXPECT_EQ(GS::MemoryManager::OutstandingBlocks(), blocks) << "a block was not returned";
        EXPECT_EQ(GS::OutstandingHandles(), handles) << "a handle was not released";
        if (!hit)
            break;
        ASSERT_LT(n, 10000u) << "the path never ran clean";
    }
}

const SweepPath kPaths[] = {
    {"start_up", [](const Session&) {}, [](const Session& s) { s.entries.startUp(s.host.Token()); }},
    {"shut_down", [](const Session& s) { s.StartUp(); }, [](const Session& s) { s.entries.shutDown(); }},
    {"toggle_to_true_north", [](const Session& s) { s.StartUp(); },
     [](const Session& s) { s.host.SelectMenu(32500); }},
    {"toggle_back",
     [](const Session& s) {
         s.StartUp();
         s.host.SelectMenu(32500);
     },
     [](const Session& s) { s.host.SelectMenu(32500); }},
    {"view_opened_with_a_stored_choice", [](const Session& s) { s.StartUp(); },
     [](const Session& s) { s.host.OpenViewFromMap(s.sun.guid); }},
    {"tab_switch_back_to_that_view",
     [](const Session& s) {
         s.StartUp();
         s.host.OpenViewFromMap(s.sun.guid);
         s.host.SelectMenu(32500); // back to cartographic by hand
         s.host.OpenWindow(host::WindowRef{7, GS::Guid()});
     },
     [](const Session& s) { s.host.SwitchToWindow(s.sun.window); }},
    {"project_opened", [](const Session& s) { s.StartUp(); },
     [](const Session& s) { s.host.FireProjectEvent(NL_EVENT_PROJECT_OPENED); }},
    {"project_closed",
     [](const Session& s) {
         s.StartUp();
         s.host.OpenViewFromMap(s.sun.guid);
     },
     [](const Session& s) { s.host.FireProjectEvent(NL_EVENT_PROJECT_CLOSED); }},
    // The palette's angle field and compass run this behind the same kind of guard.
    {"cartographic_angle_set", [](const Session& s) { s.StartUp(); },
     // The guard's answer is what the sweep does not judge: the project's state is.
     [](const Session&) { static_cast<void>(apikit::GuardedHandler([] { SetCartographicNorth(100.0); })); }},
};

INSTANTIATE_TEST_SUITE_P(HostStartedPaths, MemorySweep, ::testing::ValuesIn(kPaths),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace nordlint
