// What a person typed into the angle field or dragged on the compass reaches the project it was
// meant for, when it was meant to, or not at all: never another project, never later.
#include "AddOnMain/Handlers.hpp"
#include "Palette/NordlintPalette.hpp"
#include "Palette/PaletteControl.hpp"
#include "tests/palette/PaletteFixture.hpp"

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace nordlint {
namespace {

using testing::PaletteFixture;
using namespace testing;

// Bratislava-Petržalka and its convergence as the palette's own test of following the host shows
// them (PaletteTests, FollowsTheHostsLocationWithinASecondAndOnlyWhenItChanged).
constexpr double kBratislavaLat = 48.6;
constexpr double kBratislavaLon = 17.1;
const char* const kBratislavaConvergence = "Meridiánová konvergence: 5,80°";

class PaletteInput : public PaletteFixture {
protected:
    // Typed 95, or pressed and dragged to the left (180): either way not applied yet.
    void Enter(bool typed) {
        if (typed) {
            Type("95");
        } else {
            MouseDown(62, 32);
            MouseMove(2, 32);
            ASSERT_EQ(Text(AngleEdit), "180");
        }
        ASSERT_DOUBLE_EQ(NorthDegrees(), 90.0) << "nothing applied yet";
    }
    // The mouse goes on as a person's would after the drag was cut off.
    void MouseGoesOn() {
        if (Palette() == nullptr || !Palette()->IsVisible())
            return;
        MouseMove(32, 62);
        MouseUp(32, 62);
        MouseDown(2, 32); // a new press is a new drag, and its release applies it
        MouseExit();
    }
    // The reports that said a cartographic angle was set.
    std::size_t AngleReportsSince(std::size_t from) const {
        std::size_t n = 0;
        for (std::size_t i = from; i < host->Report().size(); ++i)
            n += host->Report()[i].text.rfind("tolvo. Nordlint: kartografický sever ", 0) == 0 ? 1 : 0;
        return n;
    }
};

// ---- another project ----

struct ProjectChange {
    const char* label;
    bool typed; // else dragged
    std::function<void(PaletteInput&)> change;
};

void PrintTo(const ProjectChange& c, std::ostream* os) {
    *os << c.label;
}

class AcrossAProjectChange : public PaletteInput, public ::testing::WithParamInterface<ProjectChange> {
public:
    // The host has put project B (Brno, north 30°) in place of A, with only `event` to say so.
    void ProjectBArrived(std::int32_t event) {
        SetPlace(49.1951, 16.6068, 30.0);
        host->FireProjectEvent(event);
    }
    void NewProjectB() {
        host->NewProject();
        SetPlace(49.1951, 16.6068, 30.0);
        host->FireProjectEvent(NL_EVENT_NEW_PROJECT); // the palette reads B's place as the host set it
    }
};

TEST_P(AcrossAProjectChange, NothingEnteredInOneProjectLandsInTheNext) {
    const ProjectChange& c = GetParam();
    OpenPalette();
    IdleTick(kIdleTickNs);
    Enter(c.typed);
    const std::size_t reports = ReportCount();
    c.change(*this); // within the 800 ms
    IdleFor(3000 * kMs);
    if (!c.typed)
        MouseGoesOn();
    EXPECT_NEAR(NorthDegrees(), c.typed ? 30.0 : 180.0, 1e-9)
        << "project B keeps its north; only a new press of the mouse in B turns it";
    EXPECT_EQ(AngleReportsSince(reports), c.typed ? 0u : 1u);
    EXPECT_EQ(Text(AngleEdit), c.typed ? "30" : "180") << "the field shows B's angle";
    EXPECT_FALSE(thePalette->editPending);
    EXPECT_FALSE(thePalette->dragging);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, AcrossAProjectChange,
    ::testing::Values(
        ProjectChange{"typed_then_opened", true,
                      [](PaletteInput& t) {
                          static_cast<AcrossAProjectChange&>(t).ProjectBArrived(NL_EVENT_PROJECT_OPENED);
                      }},
        ProjectChange{"typed_then_new_with_reset", true,
                      [](PaletteInput& t) {
                          static_cast<AcrossAProjectChange&>(t).ProjectBArrived(NL_EVENT_NEW_PROJECT_RESET);
                      }},
        ProjectChange{"typed_then_closed_and_new", true,
                      [](PaletteInput& t) { static_cast<AcrossAProjectChange&>(t).NewProjectB(); }},
        ProjectChange{"dragged_then_opened", false,
                      [](PaletteInput& t) {
                          static_cast<AcrossAProjectChange&>(t).ProjectBArrived(NL_EVENT_PROJECT_OPENED);
                      }},
        ProjectChange{"dragged_then_closed_and_new", false,
                      [](PaletteInput& t) { static_cast<AcrossAProjectChange&>(t).NewProjectB(); }}),
    [](const auto& info) { return std::string(info.param.label); });

// Changes of a shared project are the same project: what is being typed there stays.
TEST_F(PaletteInput, ChangesOfTheSharedProjectKeepWhatIsBeingTyped) {
    OpenPalette();
    IdleTick(kIdleTickNs);
    Type("95");
    host->FireProjectEvent(NL_EVENT_SHARED_CHANGES);
    EXPECT_EQ(Text(AngleEdit), "95");
    IdleFor(1000 * kMs);
    EXPECT_NEAR(NorthDegrees(), 95.0, 1e-9);
}

// ---- the palette goes away ----

struct Away {
    const char* label;
    bool typed;
    std::function<void(PaletteInput&)> hide;
    bool destroyed;
};

void PrintTo(const Away& a, std::ostream* os) {
    *os << a.label;
}

class WhenThePaletteGoes : public PaletteInput, public ::testing::WithParamInterface<Away> {
public:
    void CloseBox() { ASSERT_EQ(DG::Driver::CloseBox(Shown()), DG::Driver::Result::Done); }
    void Menu() { SelectPaletteMenu(); }
    void HostHides() { ASSERT_TRUE(host->SendPaletteMessage(NL_PALETTE_HIDE, 0)); }
    void HostCloses() { ASSERT_TRUE(host->SendPaletteMessage(NL_PALETTE_CLOSE, 0)); }
};

// A typed angle the person saw is applied at once, to the project it was typed in; a drag cut
// off is not applied, and nothing of either is left to act later.
TEST_P(WhenThePaletteGoes, ATypedAngleIsAppliedAtOnceAndADragEndsUnapplied) {
    const Away& a = GetParam();
    OpenPalette();
    IdleTick(kIdleTickNs);
    NordlintPalette* palette = thePalette;
    Enter(a.typed);
    const std::size_t reports = ReportCount();
    a.hide(*this);
    EXPECT_EQ(thePalette == nullptr, a.destroyed);
    EXPECT_NEAR(NorthDegrees(), a.typed ? 95.0 : 90.0, 1e-9) << "at once";
    EXPECT_EQ(AngleReportsSince(reports), a.typed ? 1u : 0u);
    if (!a.destroyed) {
        EXPECT_EQ(thePalette, palette);
        EXPECT_FALSE(palette->editPending);
        EXPECT_FALSE(palette->dragging);
    }

    // Closing and opening the project, then the palette again: nothing comes back.
    host->NewProject();
    SetPlace(50.0755, 14.4378, 90.0);
    host->FireProjectEvent(NL_EVENT_NEW_PROJECT);
    if (a.label == std::string("host_hides_for_a_while")) {
        ASSERT_TRUE(host->SendPaletteMessage(NL_PALETTE_SHOW_AGAIN, 0));
    } else {
        SelectPaletteMenu();
    }
    ASSERT_NE(Palette(), nullptr);
    const std::size_t later = ReportCount();
    IdleFor(3000 * kMs);
    MouseMove(10, 10); // the mouse passes over the compass, no button down
    MouseExit();
    EXPECT_DOUBLE_EQ(NorthDegrees(), 90.0) << "nothing left over lands in the new project";
    EXPECT_EQ(ReportsSince(later), 0u);
    EXPECT_EQ(Text(AngleEdit), "90");

    // The palette follows the project again.
    Project().place.north = 100.0 * kDeg;
    IdleFor(1000 * kMs);
    EXPECT_EQ(Text(AngleEdit), "100");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, WhenThePaletteGoes,
    ::testing::Values(Away{"typed_close_box", true,
                           [](PaletteInput& t) { static_cast<WhenThePaletteGoes&>(t).CloseBox(); }, false},
                      Away{"typed_menu", true,
                           [](PaletteInput& t) { static_cast<WhenThePaletteGoes&>(t).Menu(); }, true},
                      Away{"typed_host_closes", true,
                           [](PaletteInput& t) { static_cast<WhenThePaletteGoes&>(t).HostCloses(); }, true},
                      Away{"dragged_close_box", false,
                           [](PaletteInput& t) { static_cast<WhenThePaletteGoes&>(t).CloseBox(); }, false},
                      Away{"dragged_menu", false,
                           [](PaletteInput& t) { static_cast<WhenThePaletteGoes&>(t).Menu(); }, true},
                      Away{"host_hides_for_a_while", false,
                           [](PaletteInput& t) { static_cast<WhenThePaletteGoes&>(t).HostHides(); }, false}),
    [](const auto& info) { return std::string(info.param.label); });

// A drag cut off by the host's hiding: when the palette comes back it follows the project, and
// the mouse moving over the compass turns nothing.
TEST_F(PaletteInput, ADragCutOffByTheHostLeavesTheCompassStill) {
    OpenPalette();
    IdleTick(kIdleTickNs);
    Enter(false);
    ASSERT_TRUE(host->SendPaletteMessage(NL_PALETTE_HIDE, 0));
    ASSERT_TRUE(host->SendPaletteMessage(NL_PALETTE_SHOW_AGAIN, 0));
    EXPECT_EQ(Text(AngleEdit), "90") << "the refresh shows the project's angle";
    const std::size_t reports = ReportCount();
    MouseMove(32, 62);
    MouseExit();
    bool processed = true;
    MouseUp(32, 62, &processed);
    EXPECT_FALSE(processed);
    EXPECT_DOUBLE_EQ(NorthDegrees(), 90.0);
    EXPECT_EQ(ReportsSince(reports), 0u);
    Project().place.north = 100.0 * kDeg;
    IdleFor(1000 * kMs);
    EXPECT_EQ(Text(AngleEdit), "100");
}

// ---- the angle in force ----

struct Committed {
    const char* label;
    double north;
    bool trueNorth;
    const char* typed;
    const char* shown;
    double northAfter;
};

void PrintTo(const Committed& c, std::ostream* os) {
    *os << c.label;
}

class AfterACommit : public PaletteInput, public ::testing::WithParamInterface<Committed> {};

TEST_P(AfterACommit, TheFieldShowsTheNormalisedAngleInForce) {
    const Committed& c = GetParam();
    SetPlace(50.0755, 14.4378, c.north);
    if (c.trueNorth)
        SetData(kRecordName, std::string("NLT2 1 7.8206000000 90.0000000000") + '\0');
    OpenPalette();
    IdleTick(kIdleTickNs);
    Type(c.typed);
    IdleFor(1000 * kMs);
    EXPECT_EQ(Text(AngleEdit), c.shown);
    EXPECT_NEAR(NorthDegrees(), c.northAfter, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Angles, AfterACommit,
    ::testing::Values(Committed{"same_angle_a_turn_more", 90.0, false, "450", "90", 90.0},
                      Committed{"same_angle_a_turn_less", 90.0, false, "-270", "90", 90.0},
                      Committed{"full_turn_over_zero", 0.0, false, "720", "0", 0.0},
                      Committed{"negative_angle", 90.0, false, "-30", "330", 330.0},
                      Committed{"more_than_a_turn", 90.0, false, "400", "40", 40.0},
                      Committed{"same_cartographic_angle_in_true_north", 82.1794, true, "450", "90",
                                82.1794}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- following the location ----

struct HugeNorth {
    const char* label;
    double northRadians;
};

void PrintTo(const HugeNorth& h, std::ostream* os) {
    *os << h.label;
}

class WhateverTheNorth : public PaletteInput, public ::testing::WithParamInterface<HugeNorth> {};

TEST_P(WhateverTheNorth, ThePaletteFollowsLatitudeAndLongitude) {
    SetPlace(50.0755, 14.4378, 90.0);
    Project().place.north = GetParam().northRadians;
    OpenPalette();
    IdleFor(1000 * kMs);
    const std::uint32_t refreshes = Item(Compass).invalidations;
    IdleFor(3000 * kMs);
    EXPECT_EQ(Item(Compass).invalidations, refreshes) << "the same place: no refresh";

    Project().place.latitude = kBratislavaLat;
    Project().place.longitude = kBratislavaLon;
    IdleFor(1000 * kMs);
    EXPECT_EQ(Text(ConvergenceText), kBratislavaConvergence);
    EXPECT_EQ(Item(Compass).invalidations - refreshes, 1u);

    Project().place.longitude = 14.4378;
    IdleFor(1000 * kMs);
    EXPECT_NE(Text(ConvergenceText), kBratislavaConvergence) << "a longitude change alone is seen";
}

INSTANTIATE_TEST_SUITE_P(Norths, WhateverTheNorth,
                         ::testing::Values(HugeNorth{"plus_1e90", 1e90}, HugeNorth{"minus_1e90", -1e90},
                                           HugeNorth{"largest", std::numeric_limits<double>::max()},
                                           HugeNorth{"not_a_number", std::nan("")}),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace nordlint
