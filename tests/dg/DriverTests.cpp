// The host acting as a person: each action raises one event on an enabled item of a shown
// dialog, and nothing at all anywhere else.
#include "tests/dg/DgFixture.hpp"

#include <memory>

namespace dgtest {
namespace {

using DG::Driver::Action;
using DG::Driver::Result;
using Events = std::vector<std::string>;

// Arguments a kind has no use for keep their defaults, so a click needs only the item, while a
// mouse action passes an empty text and entry 0 to reach x and y.
Action Act(Action::Kind kind, short item, std::string text = "", short entry = 0, short x = 0, short y = 0) {
    Action a;
    a.kind = kind;
    a.item = item;
    a.text = std::move(text);
    a.entry = entry;
    a.x = x;
    a.y = y;
    return a;
}

// What a person can see of the palette's values, to show that a refused action changed nothing.
std::string Values(const TestPalette& p) {
    // std::to_string prints a double with six decimals, so a fresh palette reads "0.000000 off 1".
    return std::to_string(p.edit.GetValue()) + (p.check.IsChecked() ? " on " : " off ") +
           std::to_string(p.choice.GetSelectedItem());
}

// One action with the single event it must raise and the values it must leave, in the format of
// Values.
struct PersonCase {
    const char* name;
    Action action;
    const char* event;
    const char* values; // after the action
};

// Each row starts from a fresh palette: angle 0, box unchecked, entry 1. Typing "95,5" therefore
// ends at "95.500000 off 1". Typing the value already there, or choosing the entry already
// selected, must still raise an event. Clicks on buttons and text and the mouse actions leave the
// values alone.
const PersonCase personCases[] = {
    {"click checkbox", Act(Action::Kind::Click, CheckId), "check on", "0.000000 on 1"},
    {"type", Act(Action::Kind::Type, EditId, "95,5"), "edit 95.5", "95.500000 off 1"},
    {"type the value it has", Act(Action::Kind::Type, EditId, "0"), "edit 0", "0.000000 off 1"},
    {"type beyond the range", Act(Action::Kind::Type, EditId, "800"), "edit 720", "720.000000 off 1"},
    {"choose", Act(Action::Kind::Choose, ChoiceId, "", 3), "popup 3", "0.000000 off 3"},
    {"choose the selected entry", Act(Action::Kind::Choose, ChoiceId, "", 1), "popup 1", "0.000000 off 1"},
    {"click icon button", Act(Action::Kind::Click, InfoId), "info", "0.000000 off 1"},
    {"click button", Act(Action::Kind::Click, OkId), "ok", "0.000000 off 1"},
    {"click static text", Act(Action::Kind::Click, LabelId), "label", "0.000000 off 1"},
    {"mouse down", Act(Action::Kind::MouseDown, CompassId, "", 0, 32, 2), "down 32 2", "0.000000 off 1"},
    {"mouse move", Act(Action::Kind::MouseMove, CompassId, "", 0, 63, 63), "move 63 63", "0.000000 off 1"},
    {"mouse up", Act(Action::Kind::MouseUp, CompassId, "", 0, 0, 0), "up 0 0", "0.000000 off 1"},
    {"mouse exit", Act(Action::Kind::MouseExit, CompassId), "exit", "0.000000 off 1"},
};

// Performs each action three times: with the item disabled, with the panel's items disabled as a
// whole, and with both switches on. Only the last may have an effect.
TEST_F(DgTest, APersonsActionRaisesOneEventAndDisabledItemsIgnoreIt) {
    for (const PersonCase& c : personCases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, since the expected values assume the starting state and events
        // must hold nothing from the case before.
        TestPalette p;
        Open(p);
        const std::string before = Values(p);
        // Listed in id order, so the item with id n is at n - 1. A new item in the template needs
        // its place here too.
        DG::Item* items[] = {&p.label, &p.edit, &p.check, &p.compass, &p.choice, &p.info, &p.logo, &p.ok};
        DG::Item& target = *items[c.action.item - 1];

        target.Disable();
        EXPECT_EQ(DG::Driver::Perform(p, c.action), Result::Disabled);
        // The item's own switch is back on before the panel's goes off, so the second refusal can
        // come only from the panel.
        target.Enable();
        p.DisableItems();
        EXPECT_EQ(DG::Driver::Perform(p, c.action), Result::Disabled) << "the panel's items as a whole";
        EXPECT_FALSE(target.IsEnabled());
        // Checked after both refusals and before the action that succeeds, so an event or a
        // changed value from either would show.
        EXPECT_TRUE(p.events.empty());
        EXPECT_EQ(Values(p), before);

        p.EnableItems();
        EXPECT_EQ(DG::Driver::Perform(p, c.action), Result::Done);
        // Compares the whole log, so a second event fails the test just as a missing one does.
        EXPECT_EQ(p.events, (Events{c.event}));
        EXPECT_EQ(Values(p), c.values);
    }
}

TEST_F(DgTest, EnableItemsBringsBackEachItemsOwnState) {
    TestPalette p;
    Open(p);
    // Two switches are in play, the item's own and the panel's. EnableItems lifts only the
    // panel's, so the check box stays disabled while the edit, never disabled by itself, comes
    // back.
    p.check.Disable();
    p.DisableItems();
    p.EnableItems();
    EXPECT_FALSE(p.check.IsEnabled());
    EXPECT_TRUE(p.edit.IsEnabled());
    DG::Driver::ItemInfo info;
    ASSERT_TRUE(DG::Driver::GetItem(p, CheckId, info));
    // The driver's snapshot and its refusal below must agree with what the item itself reports.
    EXPECT_FALSE(info.enabled);
    EXPECT_EQ(DG::Driver::Click(p, CheckId), Result::Disabled);
}

TEST_F(DgTest, ActionsThatDoNotFitAreRefusedWithTheirReason) {
    TestPalette p;
    Open(p);
    // The limits are tested one step outside. Ids run from 1 to 8, so 42 names no item. The popup
    // has three entries, so 0 and 4 fall out. The compass is 64 wide and high, so offsets 0 to 63
    // are inside and -1 and 64 are not. The compass takes mouse actions but no click. A text must
    // be a finite number as a whole: "95°" fails on its last character, and "nan" and "inf" are
    // refused too.
    const struct {
        Action action;
        Result result;
    } cases[] = {
        {Act(Action::Kind::Click, 42), Result::NoSuchItem},
        {Act(Action::Kind::Click, CompassId), Result::WrongKind},
        {Act(Action::Kind::Click, LogoId), Result::WrongKind},
        {Act(Action::Kind::Type, CheckId, "1"), Result::WrongKind},
        {Act(Action::Kind::Type, EditId, "abc"), Result::BadText},
        {Act(Action::Kind::Type, EditId, ""), Result::BadText},
        {Act(Action::Kind::Type, EditId, "1,2,3"), Result::BadText},
        {Act(Action::Kind::Type, EditId, "95°"), Result::BadText},
        {Act(Action::Kind::Type, EditId, "nan"), Result::BadText},
        {Act(Action::Kind::Type, EditId, "inf"), Result::BadText},
        {Act(Action::Kind::Choose, ChoiceId, "", 0), Result::OutOfRange},
        {Act(Action::Kind::Choose, ChoiceId, "", 4), Result::OutOfRange},
        {Act(Action::Kind::Choose, EditId, "", 1), Result::WrongKind},
        {Act(Action::Kind::MouseDown, CompassId, "", 0, 64, 10), Result::OutsideItem},
        {Act(Action::Kind::MouseMove, CompassId, "", 0, -1, 10), Result::OutsideItem},
        {Act(Action::Kind::MouseUp, CompassId, "", 0, 10, 64), Result::OutsideItem},
        {Act(Action::Kind::MouseDown, CheckId, "", 0, 1, 1), Result::WrongKind},
    };
    // All cases share one palette, which works because a refused action must leave no trace; the
    // two checks after the loop confirm that.
    for (const auto& c : cases)
        EXPECT_EQ(DG::Driver::Perform(p, c.action), c.result) << DG::Driver::ResultName(c.result);
    EXPECT_TRUE(p.events.empty());
    EXPECT_EQ(p.edit.GetValue(), 0);

    // Accepted spellings: spaces around the number, a leading plus, an exponent, and a decimal
    // comma with no digit before it. The expected values are all exact in binary and within the
    // edit's range, so they can be compared with ==.
    const struct {
        const char* text;
        double value;
    } typed[] = {{"  -12.25 ", -12.25}, {"+5", 5}, {"1e2", 100}, {",5", 0.5}};
    for (const auto& t : typed) {
        EXPECT_EQ(DG::Driver::Type(p, EditId, t.text), Result::Done) << t.text;
        EXPECT_EQ(p.edit.GetValue(), t.value) << t.text;
    }
}

TEST_F(DgTest, AHiddenOrIdleDialogMeetsNoPerson) {
    TestPalette p;
    // The constructor has already begun event processing, so being hidden is the only reason for
    // refusal here.
    EXPECT_EQ(DG::Driver::Click(p, CheckId), Result::NotVisible);
    EXPECT_EQ(DG::Driver::CloseBox(p), Result::NotVisible);
    EXPECT_EQ(DG::Driver::Idle(p), Result::NotVisible);
    p.Show();
    // Now the reverse: the palette is shown but takes no events, and the driver gives a different
    // reason.
    p.EndEventProcessing();
    EXPECT_EQ(DG::Driver::Click(p, CheckId), Result::NotProcessing);
    EXPECT_EQ(DG::Driver::Idle(p), Result::NotProcessing);
    EXPECT_TRUE(p.events.empty());
    EXPECT_FALSE(p.check.IsChecked());

    // A plain palette from the same resource. It never calls EnableIdleEvent, which the
    // TestPalette constructor does, so it is visible and processing and still gets no idle event.
    auto quiet = std::make_unique<DG::Palette>(TestModule, PaletteRes, TestModule, TestGuid());
    quiet->Show();
    quiet->BeginEventProcessing();
    EXPECT_EQ(DG::Driver::Idle(*quiet), Result::IdleDisabled);

    // Taking up processing again is enough: the observers and the idle setting survived the pause.
    // The log then holds this one event, so the refused actions above left nothing in it.
    p.BeginEventProcessing();
    EXPECT_EQ(DG::Driver::Idle(p), Result::Done);
    EXPECT_EQ(p.events, (Events{"idle"}));
}

TEST_F(DgTest, MouseAndCloseBoxAnswersComeBackToTheHost) {
    TestPalette p;
    Open(p);
    for (bool processes : {true, false}) {
        p.processMouse = processes;
        // Starts as the opposite of the expected answer, so an answer that is never written back
        // fails the test.
        bool down = !processes;
        bool up = !processes;
        EXPECT_EQ(DG::Driver::MouseDown(p, CompassId, 10, 10, &down), Result::Done);
        EXPECT_EQ(DG::Driver::MouseUp(p, CompassId, 10, 10, &up), Result::Done);
        EXPECT_EQ(down, processes);
        EXPECT_EQ(up, processes);
    }

    p.acceptClose = false;
    // Starts as true although refusal is expected. The palette's handler writes nothing when it
    // refuses, so the false must come from the driver's side.
    bool accepted = true;
    EXPECT_EQ(DG::Driver::CloseBox(p, &accepted), Result::Done);
    EXPECT_FALSE(accepted);
    EXPECT_TRUE(p.IsVisible()) << "the dialog manager leaves a palette to its observers";
    p.acceptClose = true;
    EXPECT_EQ(DG::Driver::CloseBox(p, &accepted), Result::Done);
    EXPECT_TRUE(accepted);
    // Hidden by the palette's own handler, which calls Hide before it accepts.
    EXPECT_FALSE(p.IsVisible());
    // Only the last entry is compared, because the mouse events and the refused close are in the
    // log as well.
    EXPECT_EQ(p.events.back(), "close");
}

TEST_F(DgTest, TheHostFindsLiveDialogsAndReadsThem) {
    EXPECT_EQ(DG::Driver::FindPalette(TestGuid()), nullptr);
    // Being constructed is enough to be found; the palette is not shown yet. It is held by pointer
    // so that the test can destroy it halfway through.
    auto p = std::make_unique<TestPalette>();
    EXPECT_EQ(DG::Driver::FindPalette(TestGuid()), p.get());
    EXPECT_EQ(DG::Driver::FindDialog(PaletteRes), p.get());
    EXPECT_EQ(DG::Driver::LiveDialogs(), (std::vector<DG::Dialog*>{p.get()}));

    // Uses the template's own size, 204 by 178, which is why minHeight is expected to be 178
    // below.
    p->SetMinClientSize(p->GetOriginalClientWidth(), p->GetOriginalClientHeight());
    p->Show(-32768);
    p->KeepInScreen();
    p->BringToFront();
    p->label.SetText(U("Meridiánová konvergence: 7,82°"));
    p->label.SetFontStyle(48);
    p->label.SetTextColor(Gfx::Color(0, 90, 200));
    p->logo.SetIcon(DG::Icon(TestModule, 10004));
    // Not a round value, to show that the item's text is a rounded form with a decimal comma:
    // "82,1794".
    p->edit.SetValue(82.17939999999999);

    DG::Driver::DialogInfo d = DG::Driver::GetDialogInfo(*p);
    EXPECT_EQ(d.kind, DG::DialogKind::Palette);
    EXPECT_TRUE(d.valid);
    EXPECT_EQ(d.title, "Zkušební paleta");
    EXPECT_EQ(d.name, "DLG_Test");
    EXPECT_EQ(d.headerWords, (std::vector<std::uint16_t>{16, 7}));
    EXPECT_EQ(d.width, 204);
    EXPECT_EQ(d.minHeight, 178);
    EXPECT_EQ(d.itemCount, 8);
    EXPECT_TRUE(d.visible);
    EXPECT_TRUE(d.processing);
    // Both idle answers follow from EnableIdleEvent(false) in the TestPalette constructor.
    EXPECT_TRUE(d.idleEnabled);
    EXPECT_FALSE(d.idleForInactiveApp);
    EXPECT_EQ(d.showReference, -32768);
    EXPECT_EQ(d.keepInScreenCalls, 1u);
    EXPECT_GT(d.frontOrder, 0u);

    std::vector<DG::Driver::ItemInfo> items = DG::Driver::GetItems(*p);
    ASSERT_EQ(items.size(), 8u);
    EXPECT_EQ(items[LabelId - 1].text, "Meridiánová konvergence: 7,82°");
    EXPECT_EQ(items[LabelId - 1].tooltip, "Popisek");
    EXPECT_EQ(items[LabelId - 1].fontStyle, 48u);
    EXPECT_TRUE(items[LabelId - 1].textColorSet);
    // The colour was set from three components; it reads back as fully opaque, with an alpha of
    // 255.
    EXPECT_EQ(items[LabelId - 1].textColor, Gfx::Color(0, 90, 200, 255));
    EXPECT_EQ(items[EditId - 1].type, DG::ItemType::RealEdit);
    EXPECT_EQ(items[EditId - 1].text, "82,1794");
    EXPECT_EQ(items[EditId - 1].minValue, -360);
    EXPECT_EQ(items[EditId - 1].style, 3);
    EXPECT_EQ(items[EditId - 1].words, (std::vector<std::uint16_t>{4}));
    EXPECT_EQ(items[CheckId - 1].text, "Zaškrtnuté políčko");
    EXPECT_EQ(items[CompassId - 1].rect.width, 64);
    EXPECT_EQ(items[ChoiceId - 1].entries,
              (std::vector<std::string>{"Sever neměnit", "Kartografický sever", "Skutečný sever"}));
    // Nothing has selected an entry, so the first one is selected once the popup has been filled.
    EXPECT_EQ(items[ChoiceId - 1].selected, 1);
    EXPECT_EQ(items[InfoId - 1].icon, 10005);
    EXPECT_EQ(items[InfoId - 1].iconModule, TestModule);
    // SetIcon has replaced the template's 10003, while the info button above still shows the icon
    // from its template.
    EXPECT_EQ(items[LogoId - 1].icon, 10004);

    // A second palette of its own GUID is found by that GUID only.
    GS::Guid other;
    ASSERT_TRUE(GS::Guid::Parse("11111111-2222-3333-4444-555555555555", other));
    // Built from the same resource as the first palette, so the resource id alone no longer tells
    // them apart and only the GUID does.
    DG::Palette second(TestModule, PaletteRes, TestModule, other);
    EXPECT_EQ(DG::Driver::FindPalette(other), &second);
    EXPECT_EQ(DG::Driver::FindDialog(PaletteRes), p.get()) << "the oldest";
    // Destroying a palette takes it off the host's list at once. The second palette is still alive
    // but has another GUID, so the lookup finds nothing.
    p.reset();
    EXPECT_EQ(DG::Driver::FindPalette(TestGuid()), nullptr);
    EXPECT_EQ(DG::Driver::LiveDialogs(), (std::vector<DG::Dialog*>{&second}));
}

TEST_F(DgTest, ThemeAndDockingAreTheHostsSwitches) {
    TestPalette p;
    // Both directions are tried, so a switch that is stuck either way fails. The palette is never
    // shown, as neither answer depends on that.
    for (bool on : {true, false}) {
        DG::Driver::SetDarkMode(on);
        DG::Driver::SetPalettesDocked(on);
        EXPECT_EQ(DG::IsDarkMode(), on);
        EXPECT_EQ(p.IsDocked(), on);
        EXPECT_EQ(DG::Driver::GetDialogInfo(p).docked, on);
    }
    // Switched on again first, since the loop ends with it off and Reset would otherwise have
    // nothing to undo.
    DG::Driver::SetDarkMode(true);
    DG::Driver::Reset();
    EXPECT_FALSE(DG::IsDarkMode());
}

TEST_F(DgTest, AnAlertKeepsItsTextsAndTheHostPressesAButton) {
    // No handler is set yet, and the alert is then answered with its first button.
    EXPECT_EQ(DG::InformationAlert(U("Nastavení severu"), U("Kartografický (síťový) sever…"), U("Zavřít"),
                                   U(""), U("")),
              1);
    // The texts are the title, the message and three buttons, so texts[3] is the second button.
    // With "Ne" there the handler presses 2; with only "Jen jedno" it presses 3, which that alert
    // lacks, and the answer falls back to 1.
    DG::Driver::SetAlertHandler([](const DG::Driver::AlertRecord& a) { return a.texts[3].empty() ? 3 : 2; });
    EXPECT_EQ(DG::InformationAlert(U("Otázka"), U("Text"), U("Ano"), U("Ne")), 2);
    EXPECT_EQ(DG::InformationAlert(U("Otázka"), U("Text"), U("Jen jedno")), 1)
        << "a button the alert does not have presses the first";

    // Taking the records also empties the list, as the last line checks. The alert answered
    // without a handler is recorded too, which makes three.
    std::vector<DG::Driver::AlertRecord> alerts = DG::Driver::TakeAlerts();
    ASSERT_EQ(alerts.size(), 3u);
    // Button texts that are empty keep their places, so the positions the handler relies on do not
    // shift.
    EXPECT_EQ(alerts[0].texts, (std::array<std::string, 5>{
                                   "Nastavení severu", "Kartografický (síťový) sever…", "Zavřít", "", ""}));
    EXPECT_EQ(alerts[1].answer, 2);
    // The record holds the answer the caller got, 1, and not the 3 that the handler returned.
    EXPECT_EQ(alerts[2].answer, 1);
    EXPECT_TRUE(DG::Driver::TakeAlerts().empty());
}

} // namespace
} // namespace dgtest
