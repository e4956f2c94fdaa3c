// Opening the palette when the host's memory or its calls fail: a palette is kept only when it
// opened whole, and a failed opening is said once.
#include "Control/ClockSimulation.hpp"
#include "Control/MemoryControl.hpp"
#include "GS/MemoryHandle.hpp"
#include "GS/MemoryManager.hpp"
#include "North/Angles.hpp"
#include "North/NorthRecord.hpp"
#include "North/ViewChoices.hpp"
#include "Palette/NordlintPalette.hpp"
#include "Palette/PaletteControl.hpp"
#include "tests/palette/PaletteFixture.hpp"
#include "tests/support/AllocationFault.hpp"

#include <functional>
#include <string>
#include <vector>

namespace nordlint {
namespace {

using testing::PaletteFixture;
using namespace testing;

// Shared set-up and checks for refusing one allocation at a time. A test repeats its action with n
// = 1, 2, 3 and so on until a run ends without reaching the n-th allocation, which means that
// every allocation the action makes has been refused once.
class OpenFaults : public PaletteFixture {
protected:
    // A project in true north whose current view stores true north, so an opening reads the
    // place, the record and the view table.
    void Arrange() {
        const host::ViewMapItem view = AddView(kSunView, "Oslunění");
        // The table is stored before the add-on starts. The view's entry of 2 is what the palette
        // later shows as the third item of its popup.
        SetData(kTableName, "NLTV1\n" + kSunView + " 2\n" + std::string(1, '\0'));
        Start();
        // The update check started with the add-on takes and gives back blocks of its own: the
        // counts below are the opening's only once it waits.
        nlclock::AwaitQuiet();
        // Opening the view makes it the current one, so the palette has a stored choice to look
        // up.
        ASSERT_TRUE(host->OpenViewFromMap(view.guid));
        ASSERT_EQ(ReadNorthState().mode, NorthMode::True);
    }

    // Every item as a person sees it.
    std::vector<std::string> Seen() const {
        // Text, check mark, enabled state, selection and icon go into one string for each item, so
        // two states of the palette can be compared as plain lists.
        std::vector<std::string> seen;
        for (const DG::Driver::ItemInfo& i : DG::Driver::GetItems(Shown()))
            seen.push_back(i.text + "|" + std::to_string(i.checked) + std::to_string(i.enabled) + "|" +
                           std::to_string(i.selected) + "|" + std::to_string(i.icon));
        return seen;
    }

    // Exactly one new report, with the text for a failed opening and not as an alert. The count is
    // asserted first, because reading the last report makes no sense when none was added.
    void ExpectFailedOnce(std::size_t reports) {
        ASSERT_EQ(ReportsSince(reports), 1u);
        EXPECT_EQ(host->Report().back().text, kOpenFailed);
        EXPECT_FALSE(host->Report().back().alert);
    }

    // Menu 32501 with the n-th allocation of the add-on refused; true while the fault was reached.
    bool OpenWithFault(std::uint64_t n) {
        return WithAllocationFailing(n, [this] { SelectPaletteMenu(); });
    }
};

TEST_F(OpenFaults, AFirstOpeningOutOfMemoryKeepsNoPaletteAndSaysSoOnce) {
    Arrange();
    SelectPaletteMenu();
    // The reference for a complete opening, taken with no fault set.
    const std::vector<std::string> whole = Seen();
    SelectPaletteMenu(); // destroyed again
    // Counted after one full opening and closing, so anything the first opening allocates for good
    // is already in the baseline and does not look like a leak later.
    const std::size_t blocks = GS::MemoryManager::OutstandingBlocks();
    const std::size_t handles = GS::OutstandingHandles();

    int failures = 0;
    // There is no end condition here: the loop stops on the first round whose fault was not
    // reached, and the assert on n keeps it from running for ever.
    for (std::uint64_t n = 1;; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        const std::size_t reports = ReportCount();
        const bool hit = OpenWithFault(n);
        // A refused allocation may end in two ways only: no palette at all, or a complete one
        // because the refusal could be absorbed. Anything in between fails.
        if (Palette() == nullptr) {
            ++failures;
            EXPECT_EQ(thePalette, nullptr);
            ExpectFailedOnce(reports);
            EXPECT_FALSE(MenuChecked(32501));
        } else {
            EXPECT_TRUE(Palette()->IsVisible());
            EXPECT_TRUE(MenuChecked(32501));
            EXPECT_EQ(Seen(), whole) << "a palette that opened shows the whole state";
            EXPECT_EQ(ReportsSince(reports), 0u);
            // Closes the palette again, so that the counts below and the next round both start
            // without one.
            SelectPaletteMenu();
        }
        EXPECT_TRUE(DG::Driver::LiveDialogs().empty());
        EXPECT_EQ(GS::MemoryManager::OutstandingBlocks(), blocks) << "a block was not returned";
        EXPECT_EQ(GS::OutstandingHandles(), handles) << "a handle was not released";
        if (!hit)
            break;
        ASSERT_LT(n, 5000u) << "the opening never ran clean";
    }
    // Without this the test would also pass if no refusal ever stopped an opening.
    EXPECT_GT(failures, 0);
}

TEST_F(OpenFaults, AHiddenPaletteThatCannotBeShownAgainStaysAsItWas) {
    Arrange();
    SelectPaletteMenu();
    const std::vector<std::string> whole = Seen();
    DG::Palette* palette = Palette();
    // The close box only hides the palette. The object lives on, and its address is kept to prove
    // that later openings show this one and do not create another.
    ASSERT_EQ(DG::Driver::CloseBox(*palette), DG::Driver::Result::Done);

    int failures = 0;
    for (std::uint64_t n = 1;; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        const std::size_t reports = ReportCount();
        const bool hit = OpenWithFault(n);
        ASSERT_EQ(Palette(), palette) << "the palette is kept either way";
        if (!palette->IsVisible()) {
            ++failures;
            ExpectFailedOnce(reports);
            EXPECT_FALSE(MenuChecked(32501));
            EXPECT_FALSE(thePalette->updating) << "a refresh cut short leaves no guard set";
        } else {
            EXPECT_EQ(Seen(), whole);
            EXPECT_EQ(ReportsSince(reports), 0u);
            // Hides it once more, so the next round again starts from a hidden palette; after a
            // failure it is hidden already.
            ASSERT_EQ(DG::Driver::CloseBox(*palette), DG::Driver::Result::Done);
        }
        if (!hit)
            break;
        ASSERT_LT(n, 5000u);
    }
    EXPECT_GT(failures, 0);
}

TEST_F(OpenFaults, ARefreshCutShortByMemoryIsFinishedByTheNextPoll) {
    Arrange();
    SelectPaletteMenu();
    IdleFor(1000 * kMs);
    const std::vector<std::string> here = Seen();
    // Changed directly in the project, with no event sent, so only the palette's own polling can
    // notice it.
    Project().place.longitude = 17.1; // moved in the host's own dialog
    IdleFor(1000 * kMs);
    const std::vector<std::string> moved = Seen();
    ASSERT_NE(moved, here);

    int cut = 0;
    for (std::uint64_t n = 1;; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        // Each round goes back to the first place and waits until the palette shows it, so the
        // faulted poll always has a real change to display.
        Project().place.longitude = 14.4378;
        IdleFor(1000 * kMs);
        ASSERT_EQ(Seen(), here);

        Project().place.longitude = 17.1;
        // One poll, whose refresh runs out of memory.
        const bool hit = WithAllocationFailing(n, [this] { IdleFor(1000 * kMs); });
        // Not every refusal leaves the display behind, so the rounds that do are counted, and at
        // least one must occur.
        if (Seen() != moved)
            ++cut;
        EXPECT_FALSE(thePalette->updating);
        // The next poll runs without a fault and has to complete the display, even though the
        // project has not changed again since the poll that was cut short.
        IdleFor(1000 * kMs);
        EXPECT_EQ(Seen(), moved);
        if (!hit)
            break;
        ASSERT_LT(n, 5000u);
    }
    EXPECT_GT(cut, 0);
}

// Every allocation of each of a person's actions on the palette, refused in turn: nothing gets out
// of the palette's handlers, north and record agree, and the palette soon shows the project again.
TEST_F(OpenFaults, APersonsActionsOutOfMemoryLetNothingOutAndLeaveTheProjectSound) {
    // An action is split in two so that its preparation, such as typing the text, cannot use up
    // the fault meant for the step under test.
    struct Action {
        const char* label;
        std::function<void()> before; // not faulted
        std::function<void()> act;
    };
    // The drag passes 180 at (2, 32) and ends at 270 at (32, 62). In the third action the checkbox
    // is clicked while the typed 95 is still waiting to be applied.
    const Action actions[] = {
        {"typing and a pause", [this] { Type("95"); }, [this] { IdleFor(1000 * kMs); }},
        {"checkbox", [] {}, [this] { Click(TrueNorthCheck); }},
        {"checkbox over a typed angle", [this] { Type("95"); }, [this] { Click(TrueNorthCheck); }},
        {"drag", [] {},
         [this] {
             MouseDown(2, 32);
             MouseMove(32, 62);
             MouseUp(32, 62);
         }},
        {"view choice", [this] { ASSERT_TRUE(host->OpenViewFromMap(AddView(kSunView, "Oslunění").guid)); },
         [this] { Choose(3); }},
        {"explanation", [] {}, [this] { Click(InfoButton); }},
    };
    Start();
    for (const Action& a : actions) {
        SCOPED_TRACE(a.label);
        for (std::uint64_t n = 1;; ++n) {
            SCOPED_TRACE("allocation " + std::to_string(n));
            // The menu command toggles, so an open palette is closed first; otherwise the call
            // further down would close it where it is meant to open it.
            if (Palette() != nullptr)
                SelectPaletteMenu();
            // A new project, no views and a north of 90 keep the outcome of one refused allocation
            // from leaking into the next round.
            host->NewProject();
            ForgetViews();
            SetPlace(50.0755, 14.4378, 90.0);
            SelectPaletteMenu();
            IdleTick(kIdleTickNs);
            a.before();

            // Nothing is caught here, so an exception that escaped a handler would end the test as
            // a failure.
            const bool hit = WithAllocationFailing(n, a.act);
            EXPECT_FALSE(thePalette->updating);
            EXPECT_FALSE(thePalette->dragging);

            NorthState s;
            ASSERT_TRUE(TryReadNorthState(s));
            if (s.mode == NorthMode::True) {
                // In true north the project holds the cartographic north turned by the
                // convergence, for example 90 - 7.8206 = 82.1794. A commit cut off between the two
                // writes would break this equation.
                EXPECT_NEAR(NormalizeAngle(s.cartographicNorth - s.convergence), NorthDegrees(), 1e-9);
            }
            // The field shows the cartographic north in both modes: from the record in true north,
            // otherwise straight from the project.
            const double cartographic = s.mode == NorthMode::True ? s.cartographicNorth : NorthDegrees();
            // Long enough for a poll without a fault to repair whatever the refused action left on
            // display.
            IdleFor(1100 * kMs);
            EXPECT_NEAR(Item(AngleEdit).value, cartographic, 1e-9) << "the palette shows the project again";
            EXPECT_EQ(Item(TrueNorthCheck).checked, s.mode == NorthMode::True);
            // Takes out the alerts raised in this round so that they do not pile up over the
            // rounds.
            DG::Driver::TakeAlerts();
            if (!hit)
                break;
            ASSERT_LT(n, 5000u);
        }
    }
}

// One failing host call and what the palette must show in spite of it. The field nth counts only
// in the Nth mode; the cases that fail always pass 0.
struct HostFault {
    const char* label;
    std::uint32_t selector;
    host::FaultMode mode;
    std::uint64_t nth;
    // Takes the base class because the derived fixture is declared further down; the checks cast
    // back to it.
    std::function<void(OpenFaults&)> check;
};

void PrintTo(const HostFault& f, std::ostream* os) {
    *os << f.label;
}

// The checks are lambdas outside the fixture, so what they read is offered through public members
// here.
class OpenHostFaults : public OpenFaults, public ::testing::WithParamInterface<HostFault> {
public:
    std::string TextOf(short id) const { return Text(id); }
    bool Checked(short id) const { return Item(id).checked; }
    short Selected() const { return Item(ViewChoicePopup).selected; }
    bool PaletteMenuChecked() { return MenuChecked(32501); }
};

// A host call that fails does not stop the opening: the palette shows what the host answered.
TEST_P(OpenHostFaults, OpenAndShowWhatTheHostSaid) {
    const HostFault& f = GetParam();
    Arrange();
    const std::size_t reports = ReportCount();
    // Set after Arrange, whose own reads of the place and the record would otherwise meet the
    // fault before the opening does.
    host->SetFault(f.selector, f.mode, host::ErrInjected, f.nth);
    SelectPaletteMenu();
    // Lifted before the checks, so they look at what the opening achieved and do not run into the
    // fault themselves.
    host->ClearFaults();
    ASSERT_NE(Palette(), nullptr);
    EXPECT_TRUE(Palette()->IsVisible());
    EXPECT_EQ(ReportsSince(reports), 0u);
    f.check(*this);
}

// The complete state, expected when just one read fails: the later refresh in the same opening
// must make up for it. The cast holds because this runs only from tests of OpenHostFaults.
auto Whole = [](OpenFaults& t) {
    auto& h = static_cast<OpenHostFaults&>(t);
    EXPECT_EQ(h.TextOf(ConvergenceText), "Meridiánová konvergence: 7,82°");
    EXPECT_TRUE(h.Checked(TrueNorthCheck));
    EXPECT_EQ(h.Selected(), 3);
    EXPECT_TRUE(h.PaletteMenuChecked());
};

INSTANTIATE_TEST_SUITE_P(
    Calls, OpenHostFaults,
    ::testing::Values(
        HostFault{"place_unreadable", NL_SEL_GET_PLACE, host::FaultMode::Always, 0,
                  [](OpenFaults& t) {
                      // Without a place the palette opens as if no project were open, with the
                      // first view choice selected, yet it counts as open and its menu item is
                      // checked.
                      auto& h = static_cast<OpenHostFaults&>(t);
                      EXPECT_EQ(h.TextOf(ConvergenceText), "Žádný otevřený projekt.");
                      EXPECT_FALSE(h.Checked(TrueNorthCheck));
                      EXPECT_EQ(h.Selected(), 1);
                      EXPECT_TRUE(h.PaletteMenuChecked());
                  }},
        // The opening refreshes once more after the palette was made.
        HostFault{"place_unreadable_once", NL_SEL_GET_PLACE, host::FaultMode::Nth, 1, Whole},
        HostFault{"record_unreadable_once", NL_SEL_GET_ADDON_DATA, host::FaultMode::Nth, 1, Whole},
        HostFault{"data_unreadable", NL_SEL_GET_ADDON_DATA, host::FaultMode::Always, 0,
                  [](OpenFaults& t) {
                      // The project itself is in true north with a stored view choice. Neither can
                      // be read, so the palette falls back to an unchecked box and the first item
                      // instead of refusing to open.
                      auto& h = static_cast<OpenHostFaults&>(t);
                      EXPECT_FALSE(h.Checked(TrueNorthCheck)) << "the record's defaults";
                      EXPECT_EQ(h.Selected(), 1) << "no table";
                  }},
        HostFault{"menu_flags_unreadable", NL_SEL_GET_MENU_FLAGS, host::FaultMode::Always, 0,
                  [](OpenFaults& t) { EXPECT_FALSE(static_cast<OpenHostFaults&>(t).PaletteMenuChecked()); }},
        HostFault{"menu_flags_unwritable", NL_SEL_SET_MENU_FLAGS, host::FaultMode::Always, 0,
                  [](OpenFaults& t) { EXPECT_FALSE(static_cast<OpenHostFaults&>(t).PaletteMenuChecked()); }}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace nordlint
