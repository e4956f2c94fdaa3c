// The host's palette messages and the palette's menu command while a palette exists, and the
// release with the palette in each of its states.
#include "AddOnMain/Handlers.hpp"
#include "GS/MemoryHandle.hpp"
#include "GS/MemoryManager.hpp"
#include "North/ViewChoices.hpp"
#include "Palette/PaletteControl.hpp"
#include "tests/palette/PaletteFixture.hpp"

#include <functional>
#include <string>

namespace nordlint {
namespace {

using testing::PaletteFixture;
using namespace testing;

// Sends messages the way the host does, through the registered palette handler, and reads back the
// answers.
class PaletteMessages : public PaletteFixture {
protected:
    // A failed assertion here leaves only this helper, not the calling test, which goes on.
    void Message(std::int32_t code) { ASSERT_TRUE(host->SendPaletteMessage(code, 0)); }
    int Visible() {
        // Neither 0 nor 1, so a message that was accepted but not answered shows up as 238.
        std::uint8_t answer = 0xEE;
        EXPECT_TRUE(host->SendPaletteMessage(NL_PALETTE_IS_VISIBLE, reinterpret_cast<intptr_t>(&answer)));
        return answer;
    }
    // Counts refreshes by the compass's invalidations, since one refresh invalidates it once.
    // Compare differences, not the total, which already includes earlier ones.
    std::uint32_t Refreshes() { return Item(Compass).invalidations; }
};

TEST_F(PaletteMessages, TheHostsWhileOfHidingShowsAndRefreshesThePaletteAgain) {
    OpenPalette();
    // Kept to prove that hiding and showing work on one and the same object instead of destroying
    // and rebuilding it.
    DG::Palette* palette = Palette();
    EXPECT_EQ(Visible(), 1);
    Message(NL_PALETTE_HIDE);
    EXPECT_FALSE(palette->IsVisible());
    EXPECT_TRUE(paletteHiddenByHost);
    EXPECT_FALSE(MenuChecked(32501));
    EXPECT_EQ(Visible(), 0);

    // The place holds its north in radians, hence the factor; the edit shows degrees. Nothing
    // notices the change until the palette is shown again, so "100" below can only come from that
    // refresh.
    Project().place.north = 100.0 * kDeg; // changed while hidden: no idle, no poll
    const std::uint32_t refreshes = Refreshes();
    Message(NL_PALETTE_SHOW_AGAIN);
    EXPECT_EQ(Palette(), palette);
    EXPECT_TRUE(palette->IsVisible());
    EXPECT_TRUE(MenuChecked(32501));
    EXPECT_EQ(Refreshes() - refreshes, 1u);
    EXPECT_EQ(Text(AngleEdit), "100");
    EXPECT_TRUE(paletteHiddenByHost) << "left as it is";

    // Closed with its close box before the host hides it: it stays closed afterwards.
    ASSERT_EQ(DG::Driver::CloseBox(*palette), DG::Driver::Result::Done);
    // The flag is still true from the first round. Hiding a palette that is already closed must
    // set it to false, or the next message would bring back a palette the person had closed.
    Message(NL_PALETTE_HIDE);
    EXPECT_FALSE(paletteHiddenByHost);
    Message(NL_PALETTE_SHOW_AGAIN);
    EXPECT_FALSE(palette->IsVisible());
    EXPECT_FALSE(MenuChecked(32501));
}

TEST_F(PaletteMessages, DisablingTakesEveryControlAndEnablingGivesBackEachItsOwnState) {
    SetPlace(48.8566, 2.3522, 90.0); // outside the area: the checkbox is disabled of its own
    OpenPalette();
    Message(NL_PALETTE_DISABLE);
    for (const DG::Driver::ItemInfo& item : DG::Driver::GetItems(Shown()))
        EXPECT_FALSE(item.enabled) << "item " << item.id;
    EXPECT_EQ(DG::Driver::Type(Shown(), AngleEdit, "95"), DG::Driver::Result::Disabled);
    // Disabling must show in the drawing too, so the compass is painted again in each state and
    // its last colour compared.
    EXPECT_EQ(PaintCompass().lastPaint.back().foreground, Gfx::Color(160, 160, 160, 255)) << "grey";

    Message(NL_PALETTE_ENABLE);
    EXPECT_TRUE(Item(AngleEdit).enabled);
    EXPECT_TRUE(Item(Compass).enabled);
    // Enabling restores what each control had of its own: this one was disabled before the host's
    // message and stays so, while the edit and the compass come back.
    EXPECT_FALSE(Item(TrueNorthCheck).enabled);
    EXPECT_FALSE(Item(ViewChoicePopup).enabled) << "no current view";
    EXPECT_EQ(PaintCompass().lastPaint.back().foreground, Gfx::Color(47, 111, 208, 255));
}

TEST_F(PaletteMessages, OpenRaisesTheOnePaletteAndCloseDestroysIt) {
    Start();
    Message(NL_PALETTE_OPEN);
    DG::Palette* palette = Palette();
    ASSERT_NE(palette, nullptr);
    EXPECT_TRUE(MenuChecked(32501));
    const std::uint64_t front = DG::Driver::GetDialogInfo(*palette).frontOrder;
    // Changed between the two opens so that the refresh can be seen: the second open must swap the
    // logo's icon.
    host->switches.darkTheme = true;
    Message(NL_PALETTE_OPEN);
    EXPECT_EQ(Palette(), palette) << "at most one";
    EXPECT_GT(DG::Driver::GetDialogInfo(*palette).frontOrder, front);
    EXPECT_EQ(Item(LogoIcon).icon, 10004) << "refreshed";
    std::int32_t answer = 0;
    ASSERT_TRUE(host->SendPaletteMessage(NL_PALETTE_QUERY, reinterpret_cast<intptr_t>(&answer)));
    EXPECT_EQ(answer, 1);

    Message(NL_PALETTE_CLOSE);
    // Closing destroys the palette, unlike hiding, which keeps the object for later.
    EXPECT_EQ(Palette(), nullptr);
    EXPECT_EQ(thePalette, nullptr);
    EXPECT_FALSE(MenuChecked(32501));
    EXPECT_EQ(Visible(), 0);
}

TEST_F(PaletteMessages, ADockedPaletteIsLeftWhereTheHostDockedItAndItsMenuClosesIt) {
    host->switches.dockedPalettes = true;
    OpenPalette();
    // A docked palette must not be moved back into the screen area, as its place is the host's
    // affair.
    EXPECT_EQ(DG::Driver::GetDialogInfo(Shown()).keepInScreenCalls, 0u);
    ASSERT_EQ(DG::Driver::CloseBox(Shown()), DG::Driver::Result::Done);
    // The close box only hides the palette; the object is still there when the menu command
    // arrives.
    ASSERT_NE(Palette(), nullptr);
    SelectPaletteMenu(); // docked though hidden: the command closes it
    EXPECT_EQ(Palette(), nullptr);
    EXPECT_FALSE(MenuChecked(32501));
}

// A state in which the release finds the palette. The callback takes the base fixture because
// ReleaseWithPalette, which uses this struct as its parameter, is declared only further down.
struct Left {
    const char* label;
    std::function<void(PaletteMessages&)> arrange;
};

void PrintTo(const Left& l, std::ostream* os) {
    *os << l.label;
}

// Publishes the steps the table's lambdas need, since the helpers they forward to are protected or
// belong to the fixture.
class ReleaseWithPalette : public PaletteMessages, public ::testing::WithParamInterface<Left> {
public:
    // Passes this very object, which is what makes the downcasts in the table valid: the reference
    // is always to a ReleaseWithPalette.
    void Run(const std::function<void(PaletteMessages&)>& f) { f(*this); }
    void Open() { OpenPalette(); }
    void CloseBox() { ASSERT_EQ(DG::Driver::CloseBox(Shown()), DG::Driver::Result::Done); }
    void HostHides() { Message(NL_PALETTE_HIDE); }
    // Presses the button without ever releasing it, so the add-on is shut down while the compass
    // is being dragged.
    void Drag() { MouseDown(2, 32); }
    void Typing() { Type("95"); }
};

TEST_P(ReleaseWithPalette, LeavesNothingBehind) {
    // Counted before the start, so both the session and the palette have to give back everything
    // they took.
    const std::size_t blocks = GS::MemoryManager::OutstandingBlocks();
    const std::size_t handles = GS::OutstandingHandles();
    Start();
    Run(GetParam().arrange);
    EXPECT_EQ(ShutDown(), 0);
    // The release was called directly above, so the fixture's flag has to follow by hand.
    started = false;
    // Drops the remembered views before the counts are compared; they are kept apart from the
    // palette.
    ForgetViews();
    EXPECT_EQ(thePalette, nullptr);
    EXPECT_TRUE(DG::Driver::LiveDialogs().empty());
    EXPECT_FALSE(MenuChecked(32501));
    EXPECT_EQ(GS::MemoryManager::OutstandingBlocks(), blocks) << "a block was not returned";
    EXPECT_EQ(GS::OutstandingHandles(), handles) << "a handle was not released";
    // Matters most for the drag and the typed 95: both are unfinished, and the release must drop
    // them and leave the project's 90 degrees alone.
    EXPECT_DOUBLE_EQ(NorthDegrees(), 90.0) << "the release commits nothing";
}

INSTANTIATE_TEST_SUITE_P(
    States, ReleaseWithPalette,
    ::testing::Values(Left{"never_opened", [](PaletteMessages&) {}},
                      Left{"open", [](PaletteMessages& t) { static_cast<ReleaseWithPalette&>(t).Open(); }},
                      Left{"closed_with_its_box",
                           [](PaletteMessages& t) {
                               // Valid because Run hands over the ReleaseWithPalette itself; the
                               // cast is needed to reach the steps that only that class has.
                               auto& r = static_cast<ReleaseWithPalette&>(t);
                               r.Open();
                               r.CloseBox();
                           }},
                      Left{"hidden_by_the_host",
                           [](PaletteMessages& t) {
                               auto& r = static_cast<ReleaseWithPalette&>(t);
                               r.Open();
                               r.HostHides();
                           }},
                      Left{"in_the_middle_of_a_drag",
                           [](PaletteMessages& t) {
                               auto& r = static_cast<ReleaseWithPalette&>(t);
                               r.Open();
                               r.Drag();
                           }},
                      // The add-on going is not the person putting the palette away.
                      Left{"an_angle_typed_and_waiting",
                           [](PaletteMessages& t) {
                               auto& r = static_cast<ReleaseWithPalette&>(t);
                               r.Open();
                               r.Typing();
                           }}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace nordlint
