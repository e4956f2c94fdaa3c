/*
 * Serves two hand-built dialog templates through a loader and drives a palette that logs its
 * notifications as short strings. SetUp resets the driver and registers the loader; the
 * TestPalette constructor then binds its items by id, fills the popup, attaches itself as observer
 * and starts event processing. From there a driver action reaches a handler, which appends to
 * events. Refresh and Changed share the updating flag, so a notification raised by the palette's
 * own writes is logged but not counted in effects. TearDown withdraws the loader and checks that
 * no dialog is left alive.
 */
#include "tests/dg/DgFixture.hpp"

#include <cmath>

namespace dgtest {

GS::UniString U(const char* utf8) {
    return GS::UniString(utf8, GS::CC_UTF8);
}

std::string S(const GS::UniString& text) {
    // Named so that the bytes stay alive while data() and size() are read; the returned string
    // owns its own copy.
    GS::ByteString b = text.ToCStr(GS::CC_UTF8);
    return std::string(b.data(), b.size());
}

const GS::Guid& TestGuid() {
    // Parsed once, on the first call. Later calls return the same object, so a palette and the
    // lookup for it use one identity.
    static GS::Guid guid = [] {
        GS::Guid g;
        GS::Guid::Parse("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0", g);
        return g;
    }();
    return guid;
}

namespace {

DG::ItemTemplate MakeItem(DG::ItemType type, short x, short y, short w, short h, const char* text = "",
                          const char* tooltip = "") {
    DG::ItemTemplate item;
    item.type = type;
    item.rect = {x, y, w, h};
    item.text = U(text);
    item.tooltip = U(tooltip);
    return item;
}

// The fixture's own two dialogs, a palette and a modal one, with the kinds of item the add-on's
// dialogs have. Their texts are this file's (Czech, so the texts cross the dialog manager as
// UTF-8), not copies of the add-on's: its dialogs are tested from its resources (tests/palette,
// tests/update, tests/module).
bool LoadTestDialog(GSResModule module, GSResID resId, DG::DialogTemplate& out) {
    // Both refusals, this one and the last line, leave out untouched.
    if (module != TestModule)
        return false;
    using T = DG::ItemType;
    // An item's id is its place in this list, counted from 1, so the order of the push_back calls
    // must match the enum in the header: the label is 1, the edit 2, the OK button 8.
    if (resId == PaletteRes) {
        out.width = 204;
        out.height = 178;
        out.title = U("Zkušební paleta");
        out.name = U("DLG_Test");
        out.headerWords = {16, 7};
        out.items.push_back(MakeItem(T::LeftText, 8, 74, 188, 16, "", "Popisek"));
        DG::ItemTemplate edit = MakeItem(T::RealEdit, 80, 36, 62, 20);
        // Typed numbers are held to this range: typing 800 leaves 720 in the edit.
        edit.minValue = -360;
        edit.maxValue = 720;
        edit.style = 3;
        edit.words = {4};
        out.items.push_back(edit);
        out.items.push_back(MakeItem(T::CheckBox, 8, 90, 188, 18, "Zaškrtnuté políčko"));
        out.items.push_back(MakeItem(T::UserItem, 8, 6, 64, 64));
        // The template gives the popup no entries; the TestPalette constructor appends them.
        out.items.push_back(MakeItem(T::PopUp, 8, 128, 188, 20));
        DG::ItemTemplate info = MakeItem(T::IconButton, 114, 152, 20, 20);
        info.icon = 10005;
        out.items.push_back(info);
        DG::ItemTemplate logo = MakeItem(T::Icon, 162, 152, 34, 20);
        logo.icon = 10003;
        out.items.push_back(logo);
        out.items.push_back(MakeItem(T::Button, 8, 154, 60, 20, "OK"));
        return true;
    }
    // The same order rule holds here: CloseId is 1, LinkId 2, DontRemindId 3.
    if (resId == ModalRes) {
        out.width = 460;
        out.height = 150;
        out.title = U("Zkušební dialog");
        out.items.push_back(MakeItem(T::Button, 332, 114, 116, 24, "Konec"));
        out.items.push_back(MakeItem(T::LeftText, 16, 58, 200, 20, "odkaz"));
        out.items.push_back(MakeItem(T::Button, 112, 114, 212, 24, "Už neukazovat"));
        return true;
    }
    return false;
}

std::string Number(double v) {
    char buf[32];
    // %g drops trailing zeros and keeps six significant digits, so 95.5 is logged as "95.5" and
    // 720 as "720".
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

} // namespace

TestPalette::TestPalette()
    : DG::Palette(TestModule, PaletteRes, TestModule, TestGuid()), label(GetReference(), LabelId),
      edit(GetReference(), EditId), check(GetReference(), CheckId), compass(GetReference(), CompassId),
      choice(GetReference(), ChoiceId), info(GetReference(), InfoId), logo(GetReference(), LogoId),
      ok(GetReference(), OkId) {
    // Entries are numbered from 1. They are filled in before any observer is attached, so nothing
    // these calls may raise lands in events.
    for (int i = 0; i < 3; ++i)
        choice.AppendItem();
    choice.SetItemText(1, U("Sever neměnit"));
    choice.SetItemText(2, U("Kartografický sever"));
    choice.SetItemText(3, U("Skutečný sever"));
    // The cast names the one observer base meant here, as this class derives from several. Logo is
    // the only item that gets no observer.
    Attach(static_cast<DG::PanelObserver&>(*this));
    edit.Attach(*this);
    check.Attach(*this);
    compass.Attach(*this);
    choice.Attach(*this);
    info.Attach(*this);
    ok.Attach(*this);
    label.Attach(*this);
    // False does not switch idling off: the driver then reports idle events as enabled, but not
    // for an inactive application. Without this call a palette gets none.
    EnableIdleEvent(false);
    BeginEventProcessing();
}

TestPalette::~TestPalette() {
    // Stops events while the items and the log still exist; members are destroyed only after this
    // body.
    EndEventProcessing();
}

void TestPalette::Refresh(double angle, bool checked, short entry) {
    // Set before the first write and cleared after the last, so that a handler called from within
    // any of the three can tell a refresh from a person's action.
    updating = true;
    edit.SetValue(angle);
    check.SetState(checked);
    choice.SelectItem(entry);
    updating = false;
}

void TestPalette::Changed(const std::string& what) {
    events.push_back(what);
    // The event is already logged at this point; the guard only holds back the effect. With
    // guarded false, a notification during Refresh counts as well.
    if (guarded && updating)
        return;
    ++effects;
}

void TestPalette::PanelCloseRequested(const DG::PanelCloseRequestEvent& ev, bool* accepted) {
    // A question mark in a logged name means the event came from an unexpected source, which makes
    // a comparison with the expected name fail.
    events.push_back(ev.GetSource() == this ? "close" : "close?");
    // The palette has to hide itself, as the dialog manager does not. On refusal accepted is not
    // written.
    if (acceptClose) {
        Hide();
        *accepted = true;
    }
}

void TestPalette::PanelIdle(const DG::PanelIdleEvent&) {
    events.push_back("idle");
}

void TestPalette::RealEditChanged(const DG::RealEditChangeEvent& ev) {
    // Reads the value back from the control, so the log shows what the edit holds and not what was
    // typed.
    Changed("edit " + Number(ev.GetSource()->GetValue()));
}

void TestPalette::CheckItemChanged(const DG::CheckItemChangeEvent& ev) {
    Changed(std::string("check ") + (ev.GetSource()->IsChecked() ? "on" : "off"));
}

void TestPalette::PopUpChanged(const DG::PopUpChangeEvent& ev) {
    Changed("popup " + std::to_string(ev.GetSource()->GetSelectedItem()));
}

void TestPalette::ButtonClicked(const DG::ButtonClickEvent& ev) {
    events.push_back(ev.GetSource() == &info ? "info" : ev.GetSource() == &ok ? "ok" : "button?");
}

void TestPalette::StaticTextClicked(const DG::StaticTextClickEvent& ev) {
    events.push_back(ev.GetSource() == &label ? "label" : "text?");
}

void TestPalette::UserItemMouseDown(const DG::UserItemMouseDownEvent& ev, bool* processed) {
    events.push_back("down " + std::to_string(ev.GetMouseOffset().GetX()) + " " +
                     std::to_string(ev.GetMouseOffset().GetY()));
    *processed = processMouse;
}

void TestPalette::UserItemMouseMoved(const DG::UserItemMouseMoveEvent& ev) {
    events.push_back("move " + std::to_string(ev.GetMouseOffset().GetX()) + " " +
                     std::to_string(ev.GetMouseOffset().GetY()));
}

void TestPalette::UserItemMouseUp(const DG::UserItemMouseUpEvent& ev, bool* processed) {
    events.push_back("up " + std::to_string(ev.GetMouseOffset().GetX()) + " " +
                     std::to_string(ev.GetMouseOffset().GetY()));
    *processed = processMouse;
}

void TestPalette::UserItemMouseExited(const DG::UserItemMouseExitEvent&) {
    events.push_back("exit");
}

// A circle and a filled triangle, in the colours of the enabled state.
void TestPalette::UserItemUpdate(const DG::UserItemUpdateEvent& ev) {
    events.push_back("paint");
    NewDisplay::UserItemUpdateNativeContext context(ev);
    const float w = ev.GetSource()->GetWidth();
    const float h = ev.GetSource()->GetHeight();
    context.SetForeColor(Gfx::Color(170, 170, 170));
    context.SetLineWidth(1.0f);
    context.Arc(NewDisplay::DisplayArc::CreateFullCircle({w * 0.5f, h * 0.5f}, 30.5f));
    const Gfx::Color needle = compass.IsEnabled() ? Gfx::Color(47, 111, 208) : Gfx::Color(160, 160, 160);
    context.SetForeColor(needle);
    context.SetBackColor(needle);
    // The outline runs from the tip (32, 5) to (26, 47), in to the centre (32, 32) and back to the
    // tip. These points are fixed and fit the 64 by 64 item only.
    context.BeginPolygon();
    context.MoveTo(32, 5);
    context.LineTo(26, 47);
    context.LineTo(32, 32);
    context.LineTo(32, 5);
    context.EndPolygon();
}

void DgTest::SetUp() {
    DG::Driver::Reset();
    DG::SetDialogTemplateLoader(&LoadTestDialog);
}

void DgTest::TearDown() {
    DG::SetDialogTemplateLoader(nullptr);
    DG::Driver::Reset();
    // The test body's locals are gone by now, so a dialog still listed here has outlived its test.
    EXPECT_TRUE(DG::Driver::LiveDialogs().empty()) << "a test left a dialog behind";
}

void DgTest::Open(TestPalette& p) {
    p.Show(-32768);
    p.BringToFront();
    // Drops whatever showing the palette has logged, so tests can compare the whole of events with
    // what their own actions raise.
    p.events.clear();
}

} // namespace dgtest
