// The host's UI driver on the add-on's palette: idle events at the host's idle rate as its time
// passes, paints after the events that invalidated something, the host's switches reaching the
// dialog manager, alerts closed with their button.
#include "tests/host/PaletteHost.hpp"

#include "Abi/HostAbi.h"
#include "Control/Driver.hpp"
#include "Host/Scenario/Words.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <vector>

namespace nordlint::host::testing {
namespace {

constexpr std::int64_t kMs = 1'000'000;

// The idle events the palette's panel gets, seen beside the add-on's own observer.
class IdleSpy : public DG::PanelObserver {
public:
    IdleSpy(DG::Palette& palette, const SimHost& host) : host(host) { palette.Attach(*this); }
    void PanelIdle(const DG::PanelIdleEvent&) override { at.push_back(host.NowNs()); }
    const SimHost& host;
    std::vector<std::int64_t> at; // the clock at each
};

class UiDriverTest : public PaletteHostTest {
public:
    std::uint32_t CompassPaints() {
        DG::Driver::ItemInfo info;
        EXPECT_TRUE(DG::Driver::GetItem(*Palette(), 6, info));
        return info.paints;
    }
    // A message the host delivers outside its UI loop: the switches are not passed on and
    // nothing is painted after it.
    void OutsideTheUiLoop(const std::function<void()>& deliver) {
        host->SetUiHook(nullptr);
        deliver();
        host->SetUiHook(&Ui());
    }
    void ClosePalette() {
        ASSERT_EQ(Run("palette-message 1\nexpect palette none\n"), 0) << out.str() << err.str();
    }
};

TEST_F(UiDriverTest, ThePaletteIsTheOneWhoseGuidTheAddOnRegistered) {
    ASSERT_EQ(host->Palettes().size(), 1u);
    const PaletteEntry registered = host->Palettes().begin()->second;
    GS::Guid other;
    GS::Guid::Parse("00000000-0000-4000-8000-000000000001", other);
    DG::Palette stranger(module, 32600, module, other);
    EXPECT_EQ(Ui().Palette(), nullptr);
    EXPECT_EQ(Ui().Target(), nullptr);
    DG::Palette& p = OpenPalette();
    ASSERT_TRUE(p.IsValid());
    EXPECT_NE(&p, &stranger);
    EXPECT_EQ(DG::Driver::GetDialogInfo(p).guid, registered.guid);
    EXPECT_EQ(Ui().Target(), &p);
    NlPaletteRegistration gone;
    std::memset(&gone, 0, sizeof gone);
    gone.refId = registered.refId;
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
    IdleSpy idle(OpenPalette(), *host);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Start on a tick, so the offsets read plainly.
        Ui().Idle(UiDriver::IdleTickNs - host->NowNs() % UiDriver::IdleTickNs);
        idle.at.clear();
        const std::int64_t start = host->NowNs();
        const std::uint64_t ticksBefore = Ui().IdleTicks();
        for (std::int64_t ms : c.steps)
            Ui().Idle(ms * kMs);
        std::vector<std::int64_t> at;
        for (std::int64_t t : idle.at)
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
        const char* lines; // after the palette opened
        std::size_t ticks;
    };
    const Case cases[] = {
        {"shown", "", 10},
        {"hidden with its close box", "closebox\n", 0},
        {"hidden by the host", "palette-message 2\n", 0},
        {"items disabled by the host", "palette-message 4\n", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IdleSpy idle(OpenPalette(), *host);
        ASSERT_EQ(Run(c.lines), 0) << err.str();
        const std::int64_t start = host->NowNs();
        EXPECT_EQ(Run("idle 1s\n"), 0) << err.str();
        EXPECT_EQ(idle.at.size(), c.ticks);
        EXPECT_EQ(host->NowNs() - start, 1000 * kMs);
        ClosePalette();
    }
    // Without a palette a long while passes in one step.
    EXPECT_EQ(Run("idle 100000min\n"), 0);
}

// Typed at a tick, the edit is 800 ms old at the eighth tick and older only at the ninth: the
// ticks are what the palette's edit delay is measured with.
TEST_F(UiDriverTest, TheFirstTickPast800MsComesAt900Ms) {
    OpenPalette();
    Ui().Idle(UiDriver::IdleTickNs - host->NowNs() % UiDriver::IdleTickNs);
    ASSERT_EQ(Run("type angleEdit \"95\"\n"), 0);
    EXPECT_EQ(Run("idle 800ms\nexpect north 90\n"), 0) << out.str();
    EXPECT_EQ(Run("idle 100ms\nexpect north 95\n"), 0) << out.str();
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
        {"a palette message that refreshes", [](UiDriverTest& t) { t.Run("palette-message 6\n"); }, 1},
        {"typing, which redraws", [](UiDriverTest& t) { t.Run("type angleEdit \"95\"\n"); }, 1},
        {"a drag: down, two moves, up",
         [](UiDriverTest& t) {
             t.Run("mouse down 32 2\nmouse move 62 32\nmouse move 32 62\nmouse up 2 32\n");
         },
         4},
        {"idle ticks, one of which refreshes after a change of the place",
         [](UiDriverTest& t) { t.Run("place lat=48.7164 lon=21.2611\nidle 1s\n"); }, 1},
        {"a refresh outside any event",
         [](UiDriverTest& t) {
             t.OutsideTheUiLoop([&t] { t.host->SendPaletteMessage(NL_PALETTE_OPEN, 0); });
         },
         0},
        {"an event that leaves the palette alone, after a refresh outside any event",
         [](UiDriverTest& t) {
             t.OutsideTheUiLoop([&t] { t.host->SendPaletteMessage(NL_PALETTE_OPEN, 0); });
             t.Run("palette-message 8\n"); // the host asks what the palette supports
         },
         1},
        {"hidden", [](UiDriverTest& t) { t.Run("closebox\npalette-message 4\nidle 1s\nclosebox\n"); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenPalette();
        Ui().PaintPending(); // the paint of its appearing
        const std::uint32_t before = CompassPaints();
        c.act(*this);
        EXPECT_EQ(err.str(), "");
        EXPECT_EQ(CompassPaints() - before, c.paints);
        ClosePalette();
    }
}

TEST_F(UiDriverTest, APaletteShownAgainPaintsWhatItMissedWhileHidden) {
    DG::Palette& p = OpenPalette();
    ASSERT_EQ(Run("palette-message 2\nexpect palette hidden\nplace north=45\npalette-message 3\n"
                  "expect palette visible\nexpect palette angleEdit value 45\n"),
              0)
        << out.str() << err.str();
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
    DG::Palette& p = OpenPalette();
    const std::uint32_t keptInScreen = DG::Driver::GetDialogInfo(p).keepInScreenCalls;
    host->switches.darkTheme = true;
    host->switches.dockedPalettes = true;
    // Opening it again refreshes it: its logo follows the theme, and a docked palette is not
    // moved into the screen.
    host->SendPaletteMessage(NL_PALETTE_OPEN, 0);
    DG::Driver::ItemInfo logo;
    ASSERT_TRUE(DG::Driver::GetItem(p, 10, logo));
    EXPECT_EQ(logo.icon, 10004);
    EXPECT_TRUE(p.IsDocked());
    EXPECT_EQ(DG::Driver::GetDialogInfo(p).keepInScreenCalls, keptInScreen);
    ASSERT_EQ(Run("host dark off\nhost docked off\n"), 0);
    EXPECT_FALSE(DG::IsDarkMode());
    EXPECT_FALSE(p.IsDocked());
    ASSERT_EQ(Run("host dark on\n"), 0);
    EXPECT_TRUE(DG::IsDarkMode());
}

TEST_F(UiDriverTest, AnAlertIsReadAndClosedWithItsFirstButton) {
    OpenPalette();
    ASSERT_EQ(Run("click infoButton\nexpect alert " + QuoteBytes(kExplanation) + "\n"), 0)
        << out.str() << err.str();
    EXPECT_EQ(out.str(), "alert: \"Nastavení severu\"\n"
                         "alert: " +
                             QuoteBytes(kExplanation) +
                             "\n"
                             "alert: \"Zavřít\"\n"
                             "alert: \"\"\n"
                             "alert: \"\"\n");
    ASSERT_EQ(Ui().Alerts().size(), 1u);
    EXPECT_EQ(Ui().Alerts()[0].answer, 1);
    EXPECT_TRUE(DG::Driver::TakeAlerts().empty()) << "the driver keeps them itself";
}

// The add-on's handlers let nothing out; a second observer of the checkbox, the host's own, does.
TEST_F(UiDriverTest, AHandlersExceptionIsNotedAndTheSessionGoesOn) {
    struct Thrower : DG::CheckItemObserver {
        void CheckItemChanged(const DG::CheckItemChangeEvent&) override { throw std::runtime_error("boom"); }
    } thrower;
    DG::CheckBox check(OpenPalette().GetReference(), 5);
    check.Attach(thrower);
    EXPECT_EQ(Run("click trueNorthCheck\nexpect palette trueNorthCheck checked\nexpect north 82.1794\n"), 0)
        << err.str();
    EXPECT_EQ(out.str(), "report: tolvo. Nordlint: skutečný sever 82,18° (kartografický 90,00° − meridiánová "
                         "konvergence 7,82°).\n"
                         "ui: an event handler threw: boom\n");
}

} // namespace
} // namespace nordlint::host::testing
