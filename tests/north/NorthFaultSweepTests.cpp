// Every host call the two north operations make is made to fail in turn, and then each call
// made after a failed record write together with that write; what is stored and what is said
// must stay true to what happened.
#include "AddOnMain/Wiring.hpp"
#include "North/Angles.hpp"
#include "North/NorthRecord.hpp"
#include "North/NorthSwitch.hpp"
#include "tests/support/HostFixture.hpp"
#include "tests/support/SwitchSelectors.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>
#include <vector>

namespace nordlint {
namespace {

using testing::HostFixture;

const char* const kRecord = "tolvo_Nordlint_Sever";
const std::string kNotChanged = "tolvo. Nordlint: sever projektu se nepodařilo změnit.";
const std::string kSunNotBack =
    "tolvo. Nordlint: sever projektu se nepodařilo změnit a slunce ve 3D okně se nepodařilo vrátit "
    "do původní polohy. Zkontrolujte polohu slunce v nastavení slunce pro 3D okno.";
const std::string kUnreadable = "tolvo. Nordlint: Umístění projektu se nepodařilo přečíst.";
const std::string kRecordUnreadable =
    "tolvo. Nordlint: z projektu se nepodařilo přečíst, který sever platí; sever projektu zůstal beze "
    "změny.";
const std::string kLocked =
    "tolvo. Nordlint: sever podle zobrazení nelze změnit (Umístění není k dispozici, v "
    "Teamworku je třeba ho rezervovat).";

// The selectors that carry a call of these operations; everything the host offers is swept.
constexpr const auto& kSelectors = nordlint::testing::kSwitchSelectors;

// What an operation does when the host cannot give it the place (its first place read fails).
enum class UnreadPlace {
    Alerts, // tells the user so, with an alert
    Silent, // an angle edit with no place to apply it to does nothing and says nothing
};

const char* Name(UnreadPlace u) {
    return u == UnreadPlace::Alerts ? "unread_place_alerts" : "unread_place_silent";
}

struct Operation {
    const char* label;
    bool startsTrue; // true north recorded before the operation
    bool interactive;
    std::function<void()> run;
    double goalNorth;       // where a successful run leaves the north
    const char* goalRecord; // and the record (null: none)
    UnreadPlace unreadPlace;
};

// The label alone: the pair sweep's cases are named after it.
void PrintTo(const Operation& op, std::ostream* os) {
    *os << op.label;
}

std::string SelectorName(std::uint32_t s) {
    return {char(s >> 24), char(s >> 16), char(s >> 8), char(s)};
}

// The host's table with every call written down on its way through.
std::vector<std::uint32_t> callLog;
const NlHostTable* loggedTable = nullptr;
std::int32_t LoggedCall(void* token, std::uint32_t selector, void* record) {
    callLog.push_back(selector);
    return loggedTable->call(token, selector, record);
}

class FaultSweepBase : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        InstallNorthDisplay();
        loggedTable = host->Table();
        logging = *host->Table();
        logging.call = LoggedCall;
        apikit::InstallHostForTesting(&logging, host->Token());
    }
    void TearDown() override {
        UninstallNorthDisplay();
        ForgetUnrecordedNorthState();
        HostFixture::TearDown();
    }

    // A fresh project as the operation expects it, then what it looks like.
    void Prepare(const Operation& op, bool geoMovesNorth = true) {
        host->CloseProject();
        host->NewProject();
        ForgetUnrecordedNorthState(); // as the add-on does when the host says so
        host->ClearFaults();
        host->Menus()[32500].resId = 32500;
        host->switches.northChangeResetsSunKind = true; // let the sun realignment run its full path
        host->switches.geoWriteMovesPlaceNorth = geoMovesNorth;
        if (op.startsTrue) {
            SetPlace(50.0755, 14.4378, 82.1794);
            SetData(kRecord, std::string("NLT2 1 7.8206000000 90.0000000000") + '\0');
        } else {
            SetPlace(50.0755, 14.4378, 90.0);
        }
        northBefore = NorthDegrees();
        recordBefore = Data(kRecord);
        sunBefore = Project().view3d;
        reportsBefore = ReportCount();
        callLog.clear();
    }

    bool SunAsBefore() {
        const NlProjection3D& now = Project().view3d;
        return now.sunKind == sunBefore.sunKind && std::fabs(now.sunAngleA - sunBefore.sunAngleA) < 1e-9 &&
               std::fabs(now.sunAngleB - sunBefore.sunAngleB) < 1e-9;
    }

    // Either everything was done, or nothing changed, or the north changed without its record
    // and the user is told so with an alert; the report says which. `silenceAllowed`: a failure
    // after which the operation says nothing, as it is meant to.
    void ExpectTrueToWhatHappened(const Operation& op, bool reportFailed, bool silenceAllowed) {
        const std::optional<std::string> goalRecord =
            op.goalRecord ? std::optional<std::string>(std::string(op.goalRecord) + '\0') : std::nullopt;
        const bool atGoal = std::fabs(NorthDegrees() - op.goalNorth) < 1e-9;
        const bool atStart = std::fabs(NorthDegrees() - northBefore) < 1e-9;
        const bool succeeded = atGoal && Data(kRecord) == goalRecord;
        const bool unchanged = atStart && Data(kRecord) == recordBefore;
        const bool stuck = atGoal && !succeeded && Data(kRecord) == recordBefore;
        ASSERT_TRUE(succeeded || unchanged || stuck)
            << "north " << NorthDegrees() << " does not go with the record";
        if (reportFailed)
            return; // the report itself failed: nothing can be said

        const host::ReportLine* last = ReportCount() > reportsBefore ? LastReport() : nullptr;
        if (succeeded && !unchanged) {
            ASSERT_NE(last, nullptr) << "a change is always reported";
            EXPECT_TRUE(last->text.rfind("tolvo. Nordlint: skutečný sever ", 0) == 0 ||
                        last->text.rfind("tolvo. Nordlint: kartografický sever ", 0) == 0)
                << last->text;
            EXPECT_FALSE(last->alert);
            return;
        }
        if (stuck) {
            ASSERT_NE(last, nullptr);
            EXPECT_EQ(last->text,
                      "tolvo. Nordlint: sever projektu zůstal na " +
                          std::string(FormatAngle(op.goalNorth).c_str()) +
                          ", ale do projektu se nepodařilo uložit, který sever platí, a změnu se nepodařilo "
                          "vrátit. Nastavte sever v Umístění projektu ručně zpět na " +
                          std::string(FormatAngle(northBefore).c_str()) + ".");
            EXPECT_TRUE(last->alert) << "whoever asked";
            return;
        }
        // Nothing changed: either silence or one of the failure messages, with the alert the
        // operation calls for.
        if (last == nullptr) {
            EXPECT_TRUE(silenceAllowed) << "silent failure";
            return;
        }
        if (last->text == kUnreadable) {
            EXPECT_TRUE(last->alert);
        } else if (last->text == kLocked) {
            EXPECT_FALSE(op.interactive);
            EXPECT_FALSE(last->alert);
        } else if (last->text == kSunNotBack) {
            EXPECT_EQ(last->alert, op.interactive);
        } else {
            EXPECT_TRUE(last->text == kNotChanged || last->text == kRecordUnreadable) << last->text;
            EXPECT_EQ(last->alert, op.interactive);
            EXPECT_TRUE(SunAsBefore()) << "nothing changed, the 3D sun included";
        }
    }

    NlHostTable logging{};
    double northBefore = 0.0;
    std::optional<std::string> recordBefore;
    NlProjection3D sunBefore{};
    std::size_t reportsBefore = 0;
};

class FaultSweep : public FaultSweepBase, public ::testing::WithParamInterface<Operation> {};

TEST_P(FaultSweep, EveryFailingCallLeavesTheRecordAndTheMessageTrue) {
    const Operation& op = GetParam();
    // A clean run tells how often each call is made.
    Prepare(op);
    op.run();
    ASSERT_NEAR(NorthDegrees(), op.goalNorth, 1e-9) << "the clean run must succeed";
    const std::vector<std::uint32_t> clean = callLog;

    SCOPED_TRACE(Name(op.unreadPlace));
    std::size_t sweeps = 0;
    for (std::uint32_t selector : kSelectors) {
        const auto calls = static_cast<std::uint64_t>(std::count(clean.begin(), clean.end(), selector));
        for (std::uint64_t nth = 1; nth <= calls; ++nth, ++sweeps) {
            SCOPED_TRACE(SelectorName(selector) + " call " + std::to_string(nth));
            Prepare(op);
            host->SetFault(selector, host::FaultMode::Nth, host::ErrInjected, nth);
            op.run();
            host->ClearFaults();
            // A refused change asked for by the user is silent; a place that cannot be read is
            // as the operation's case says.
            const bool placeUnread = selector == NL_SEL_GET_PLACE && nth == 1;
            const bool silenceAllowed = (selector == NL_SEL_CAN_CHANGE_PLACE && op.interactive) ||
                                        (placeUnread && op.unreadPlace == UnreadPlace::Silent);
            ExpectTrueToWhatHappened(op, selector == NL_SEL_REPORT, silenceAllowed);
            if (placeUnread) {
                const host::ReportLine* last = ReportCount() > reportsBefore ? LastReport() : nullptr;
                if (op.unreadPlace == UnreadPlace::Silent) {
                    if (last != nullptr)
                        ADD_FAILURE() << "said: " << last->text;
                } else {
                    ASSERT_NE(last, nullptr);
                    EXPECT_EQ(last->text, kUnreadable);
                    EXPECT_TRUE(last->alert);
                }
            }
        }
    }
    EXPECT_GT(sweeps, 10u);
}

// The record write fails (once, or every time) and so does one call after it, in turn: the
// north and the 3D sun going back, the record tried again, the report and the check mark. With
// the host's geo-location not moving the place north, a single failing place write keeps the
// north from going back.
struct PairVariant {
    const char* label;
    bool geoMovesNorth;
    host::FaultMode recordFault;
};

void PrintTo(const PairVariant& v, std::ostream* os) {
    *os << v.label;
}

class PairSweep : public FaultSweepBase,
                  public ::testing::WithParamInterface<std::tuple<Operation, PairVariant>> {};

TEST_P(PairSweep, RecordWriteThenAnyFaultStayTrue) {
    const Operation& op = std::get<0>(GetParam());
    const PairVariant& variant = std::get<1>(GetParam());
    Prepare(op, variant.geoMovesNorth);
    host->SetFault(NL_SEL_SET_ADDON_DATA, variant.recordFault);
    op.run();
    const std::vector<std::uint32_t> failed = callLog;
    {
        SCOPED_TRACE("only the record write failing");
        ExpectTrueToWhatHappened(op, false, false);
    }
    const auto write = std::find(failed.begin(), failed.end(), NL_SEL_SET_ADDON_DATA);
    ASSERT_NE(write, failed.end());

    std::size_t sweeps = 0;
    for (auto it = write + 1; it != failed.end(); ++it) {
        const std::uint32_t selector = *it;
        if (selector == NL_SEL_SET_ADDON_DATA)
            continue; // a record write that fails again is the variant that always fails
        const auto nth = static_cast<std::uint64_t>(std::count(failed.begin(), it + 1, selector));
        SCOPED_TRACE(SelectorName(selector) + " call " + std::to_string(nth));
        Prepare(op, variant.geoMovesNorth);
        host->SetFault(NL_SEL_SET_ADDON_DATA, variant.recordFault);
        host->SetFault(selector, host::FaultMode::Nth, host::ErrInjected, nth);
        op.run();
        host->ClearFaults();
        ExpectTrueToWhatHappened(op, selector == NL_SEL_REPORT, false);
        ++sweeps;
    }
    EXPECT_GT(sweeps, 3u);
}

const Operation kOperations[] = {
    {"toggle_to_true", false, true, [] { ToggleNorth(true); }, 82.1794, "NLT2 1 7.8206000000 90.0000000000",
     UnreadPlace::Alerts},
    {"toggle_to_true_by_view", false, false, [] { ToggleNorth(false); }, 82.1794,
     "NLT2 1 7.8206000000 90.0000000000", UnreadPlace::Alerts},
    {"toggle_back", true, true, [] { ToggleNorth(true); }, 90.0, nullptr, UnreadPlace::Alerts},
    {"set_angle_true", true, true, [] { SetCartographicNorth(100.0); }, 92.1794,
     "NLT2 1 7.8206000000 100.0000000000", UnreadPlace::Silent},
    {"set_angle_cartographic", false, true, [] { SetCartographicNorth(100.0); }, 100.0, nullptr,
     UnreadPlace::Silent}};

// Named by the label alone, as they always were: what a case expects is in its row and its trace.
INSTANTIATE_TEST_SUITE_P(Operations, FaultSweep, ::testing::ValuesIn(kOperations),
                         [](const auto& info) { return std::string(info.param.label); });

// In cartographic north nothing is stored, so a failing removal already counts as done for the
// angle edit; the pairs are swept for the operations that store or remove a true-north record.
INSTANTIATE_TEST_SUITE_P(
    Operations, PairSweep,
    ::testing::Combine(::testing::ValuesIn(kOperations, kOperations + 4),
                       ::testing::Values(PairVariant{"geo_moves_record_once", true, host::FaultMode::Once},
                                         PairVariant{"geo_moves_record_always", true,
                                                     host::FaultMode::Always},
                                         PairVariant{"place_record_once", false, host::FaultMode::Once},
                                         PairVariant{"place_record_always", false, host::FaultMode::Always})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).label) + "_" + std::get<1>(info.param).label;
    });

} // namespace
} // namespace nordlint
