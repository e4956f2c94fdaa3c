// The host's UI driver on a palette built from the add-on's dialog 32600: idle events at the
// host's idle rate as its time passes, paints after the events that invalidated something, the
// host's switches reaching the dialog manager, alerts closed with their button.
#include "tests/host/ResourcePalette.hpp"

#include "APIKit/HostAbi.h"
#include "DG/Driver.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace nordlint::host::testing {
namespace {

constexpr std::int64_t kMs = 1'000'000;

class UiDriverTest : public PaletteHostTest {
protected:
    UiDriver& Ui() { return runner->Ui(); }
    std::uint32_t CompassPaints() {
        DG::Driver::ItemInfo info;
        EXPECT_TRUE(DG::Driver::GetItem(*palette, 6, info));
        return info.paints;
    }
};

TEST_F(UiDriverTest, ThePaletteIsTheOneWhoseGuidTheAddOnRegistered) {
    GS::Guid other;
    GS::Guid::Parse("00000000-0000-4000-8000-000000000001", other);
    DG::Palette stranger(module, 32600, module, other);
    EXPECT_EQ(Ui().Palette(), nullptr);
    EXPECT_EQ(Ui().Target(), nullptr);
    ResourcePalette& p = OpenPalette();
    ASSERT_TRUE(p.IsValid());
    EXPECT_EQ(Ui().Palette(), &p);
    EXPECT_EQ(Ui().Target(), &p);
    NlPaletteRegistration gone;
    std::memset(&gone, 0, sizeof gone);
    gone.refId = 1;
    ASSERT_EQ(host->Dispatch(NL_SEL_UNREGISTER_PALETTE, &gone), 0);
    EXPECT_EQ(Ui().Palette(), nullptr);
}

// Idle events come every 100 ms of host time, on its multiples, whatever the steps of `idle`.
TEST_F(UiDriverTest, IdleEventsComeEvery100MsOfHostTime) {
    struct Case {
        const char* name;
        std::vector<std::int64_t> steps; // ms
        std::vector<std::int64_t> ticks; // ms after the start
    };
    const Case cases[] = {
        {"two seconds", {2000}, {100,  200,  300,  400,  500,  600,  700,  800,  900,  1000,
                                 1100, 1200, 1300, 1400, 1500, 1600, 1700, 1800, 1900, 2000}},
        {"short steps", {50, 50, 120, 30}, {100, 200}},
        {"less than a tick", {99}, {}},
        {"off the beat", {30, 250}, {100, 200}},
    };
    OpenPalette();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Start on a tick, so the offsets read plainly.
        Ui().Idle(UiDriver::IdleTickNs - host->NowNs() % UiDriver::IdleTickNs);
        palette->idleAt.clear();
        const std::int64_t start = host->NowNs();
        const std::uint64_t ticksBefore = Ui().IdleTicks();
        for (std::int64_t ms : c.steps)
            Ui().Idle(ms * kMs);
        std::vector<std::int64_t> at;
        for (std::int64_t t : palette->idleAt)
            at.push_back((t - start) / kMs);
        EXPECT_EQ(at, c.ticks);
        EXPECT_EQ(Ui().IdleTicks() - ticksBefore, c.ticks.size());
        std::int64_t total = 0;
        for (std::int64_t ms : c.steps)
            total += ms;
        EXPECT_EQ(host->NowNs() - start, total * kMs);
    }
}

TEST_F(UiDriverTest, OnlyAShownPaletteGetsIdleEventsAndTimePassesAllTheSame) {
    struct Case {
        const char* name;
        std::function<void(ResourcePalette&)> setUp;
        std::size_t ticks;
    };
    const Case cases[] = {
        {"shown", [](ResourcePalette&) {}, 10},
        {"hidden", [](ResourcePalette& p) { p.Hide(); }, 0},
        {"not processing events", [](ResourcePalette& p) { p.EndEventProcessing(); }, 0},
        {"items disabled by the host", [](ResourcePalette& p) { p.DisableItems(); }, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResourcePalette& p = OpenPalette();
        c.setUp(p);
        const std::int64_t start = host->NowNs();
        EXPECT_EQ(Run("idle 1s\n"), 0) << err.str();
        EXPECT_EQ(p.idleAt.size(), c.ticks);
        EXPECT_EQ(host->NowNs() - start, 1000 * kMs);
        palette.reset();
    }
    // Without a palette a long while passes in one step.
    EXPECT_EQ(Run("idle 100000min\n"), 0);
}

// Typed at a tick, the edit is 800 ms old at the eighth tick and older only at the ninth: the
// ticks are what the palette's edit delay is measured with.
TEST_F(UiDriverTest, TheFirstTickPast800MsComesAt900Ms) {
    ResourcePalette& p = OpenPalette();
    Ui().Idle(UiDriver::IdleTickNs - host->NowNs() % UiDriver::IdleTickNs);
    ASSERT_EQ(Run("type angleEdit \"95\"\n"), 0);
    const std::int64_t typed = host->NowNs();
    std::vector<std::int64_t> committedAt;
    p.onIdle = [&] {
        if (host->NowNs() - typed > 800 * kMs && committedAt.empty())
            committedAt.push_back(host->NowNs() - typed);
    };
    ASSERT_EQ(Run("idle 800ms\n"), 0);
    EXPECT_TRUE(committedAt.empty());
    ASSERT_EQ(Run("idle 100ms\n"), 0);
    EXPECT_EQ(committedAt, (std::vector<std::int64_t>{900 * kMs}));
}

// The compass repaints once after the event that invalidated or redrew it, and not while the
// palette is hidden.
TEST_F(UiDriverTest, UserItemsPaintAfterTheEventThatInvalidatedThem) {
    struct Case {
        const char* name;
        std::function<void(UiDriverTest&)> act;
        std::uint32_t paints;
    };
    const Case cases[] = {
        {"a palette message that refreshes",
         [](UiDriverTest& t) {
             onMessage = [&t](std::int32_t) { t.palette->Fill(t.palette->state); };
             t.host->SendPaletteMessage(NL_PALETTE_SHOW_AGAIN, 0);
         },
         1},
        {"typing, which redraws", [](UiDriverTest& t) { t.Run("type angleEdit \"95\"\n"); }, 1},
        {"a drag: down, two moves, up",
         [](UiDriverTest& t) {
             t.Run("mouse down 32 2\nmouse move 62 32\nmouse move 32 62\nmouse up 2 32\n");
         },
         4},
        {"an idle tick that refreshes",
         [](UiDriverTest& t) {
             t.palette->onIdle = [&t] { t.palette->Fill(t.palette->state); };
             t.Run("idle 300ms\n");
         },
         3},
        {"a refresh outside any event", [](UiDriverTest& t) { t.palette->Fill(t.palette->state); }, 0},
        {"a menu command after a refresh outside any event",
         [](UiDriverTest& t) {
             t.palette->Fill(t.palette->state);
             t.host->Menus()[32501].handler = [](const NlMenuParams*) -> std::int32_t { return 0; };
             t.host->SelectMenu(32501);
         },
         1},
        {"hidden",
         [](UiDriverTest& t) {
             t.palette->Hide();
             t.palette->Fill(t.palette->state);
             t.Run("idle 1s\nclosebox\n");
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenPalette();
        Ui().PaintPending(); // the paint of its appearing
        const std::uint32_t before = CompassPaints();
        c.act(*this);
        EXPECT_EQ(CompassPaints() - before, c.paints);
        onMessage = nullptr;
        palette.reset();
    }
}

TEST_F(UiDriverTest, APaletteShownAgainPaintsWhatItMissedWhileHidden) {
    ResourcePalette& p = OpenPalette();
    Ui().PaintPending();
    p.Hide();
    p.Fill(PaletteState{true, 45.0});
    onMessage = [&p](std::int32_t) { p.Show(-32768); };
    host->SendPaletteMessage(NL_PALETTE_SHOW_AGAIN, 0);
    DG::Driver::ItemInfo compass;
    ASSERT_TRUE(DG::Driver::GetItem(p, 6, compass));
    EXPECT_FALSE(compass.paintPending);
    ASSERT_FALSE(compass.lastPaint.empty());
    // The filled arrow at 45°: its tip up and to the right of the centre.
    auto needle = std::find_if(compass.lastPaint.begin(), compass.lastPaint.end(),
                               [](const auto& p) { return p.kind == NewDisplay::Primitive::Kind::Polygon; });
    ASSERT_NE(needle, compass.lastPaint.end());
    EXPECT_GT(needle->points[0].x, 50.0f);
    EXPECT_LT(needle->points[0].y, 14.0f);
}

TEST_F(UiDriverTest, TheHostsThemeAndDockingReachTheDialogManagerBeforeEachEvent) {
    ResourcePalette& p = OpenPalette();
    bool darkSeen = false;
    onMessage = [&](std::int32_t) { darkSeen = DG::IsDarkMode(); };
    host->switches.darkTheme = true;
    host->switches.dockedPalettes = true;
    host->SendPaletteMessage(NL_PALETTE_ENABLE, 0);
    EXPECT_TRUE(darkSeen);
    EXPECT_TRUE(p.IsDocked());
    ASSERT_EQ(Run("host dark off\nhost docked off\n"), 0);
    EXPECT_FALSE(DG::IsDarkMode());
    EXPECT_FALSE(p.IsDocked());
    ASSERT_EQ(Run("host dark on\n"), 0);
    p.Fill(p.state);
    EXPECT_EQ(DG::Driver::GetItems(p)[9].icon, 10004);
}

TEST_F(UiDriverTest, AnAlertIsReadAndClosedWithItsFirstButton) {
    OpenPalette();
    ASSERT_EQ(
        Run("click infoButton\nexpect alert \"Kartografický (síťový) sever je svislá osa sítě S-JTSK.\"\n"),
        0)
        << out.str() << err.str();
    EXPECT_EQ(out.str(), "alert: \"Nastavení severu\"\n"
                         "alert: \"Kartografický (síťový) sever je svislá osa sítě S-JTSK.\"\n"
                         "alert: \"Zavřít\"\n"
                         "alert: \"\"\n"
                         "alert: \"\"\n");
    ASSERT_EQ(Ui().Alerts().size(), 1u);
    EXPECT_EQ(Ui().Alerts()[0].answer, 1);
    EXPECT_TRUE(DG::Driver::TakeAlerts().empty()) << "the driver keeps them itself";
}

TEST_F(UiDriverTest, AHandlersExceptionIsNotedAndTheSessionGoesOn) {
    ResourcePalette& p = OpenPalette();
    p.onClick = [] { throw std::runtime_error("boom"); };
    EXPECT_EQ(Run("click trueNorthCheck\nexpect palette trueNorthCheck checked\n"), 0) << err.str();
    EXPECT_EQ(out.str(), "ui: an event handler threw: boom\n");
}

} // namespace
} // namespace nordlint::host::testing
