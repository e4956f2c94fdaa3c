/*
 * Builds a test palette from the module's dialog, and the host fixture it runs in. Fill writes a
 * PaletteState into the items while the updating flag keeps change events out of the log. User
 * input reaches the observer methods, which record it in events and redraw the compass when the
 * angle may have changed. The compass takes its angle from the edit field, but convergence and the
 * true north choice from the last filled state. The fixture loads the module against a SimHost,
 * registers the palette and routes the host's palette messages through the static onMessage to the
 * open palette.
 */
#include "tests/host/ResourcePalette.hpp"

#include "APIKit/HostAbi.h"
#include "Clock/Clock.hpp"
#include "Host/NumberText.hpp"
#include "NewDisplay/NativeContext.hpp"
#include "RS/RS.hpp"
#include "tests/module/ModulePaths.hpp"

#include <cstring>

namespace nordlint::host::testing {
namespace {

// The literals here hold Czech text in UTF-8, so the code page is named instead of being left to a
// default.
GS::UniString U(const std::string& utf8) {
    return GS::UniString(utf8.c_str(), GS::CC_UTF8);
}

// "7,82°": two decimals and a decimal comma, as the palette writes angles.
std::string AngleText(double degrees) {
    std::string text = FormatFixed(degrees, 2);
    for (char& c : text)
        if (c == '.')
            c = ',';
    return text + "°";
}

// fmod keeps the sign of its first argument, so a negative remainder is lifted by a full turn: -90
// gives 270 and 450 gives 90. NaN fails the comparison and comes back as NaN.
double Normalized(double degrees) {
    double a = std::fmod(degrees, 360.0);
    return a < 0 ? a + 360.0 : a;
}

constexpr double kDegree = 0.017453292519943295;

// One arrow of the compass: a notched arrowhead from the centre towards `degrees`.
void Arrow(NewDisplay::NativeContext& c, float cx, float cy, float r, double degrees, bool filled,
           const Gfx::Color& colour) {
    const float cs = static_cast<float>(std::cos(degrees * kDegree));
    const float sn = static_cast<float>(std::sin(degrees * kDegree));
    const float length = filled ? 0.86f : 0.80f, width = filled ? 0.17f : 0.12f;
    // Angles run counter-clockwise from the right while screen y grows downwards, hence the minus
    // before the sine. With 90 degrees, r = 20 and a filled arrow, the tip lies 17.2 straight
    // above the centre.
    const float tx = cx + cs * r * length, ty = cy - sn * r * length;
    // The tail's midpoint lies half a radius behind the centre; (px, py) is perpendicular to the
    // arrow and leads from there to the two corners. In the same example they are 10 below the
    // centre and 3.4 to either side.
    const float bx = cx - cs * r * 0.5f, by = cy + sn * r * 0.5f;
    const float px = sn * width * r, py = cs * width * r;
    c.SetForeColor(colour);
    c.SetBackColor(colour);
    // Only one half of the arrowhead is filled, the one on the -p side; the outline below closes
    // both halves. A thin arrow is outline alone.
    if (filled) {
        c.BeginPolygon();
        c.MoveTo(tx, ty);
        c.LineTo(bx - px, by - py);
        c.LineTo(cx, cy);
        c.LineTo(tx, ty);
        c.EndPolygon();
    }
    c.SetLineWidth(filled ? 1.2f : 1.0f);
    c.MoveTo(tx, ty);
    c.LineTo(bx + px, by + py);
    c.LineTo(cx, cy);
    c.LineTo(bx - px, by - py);
    c.LineTo(tx, ty);
}

// The registration takes a plain function, which can't carry the fixture, so the message goes on
// through the static onMessage. That is empty until OpenPalette sets it and again after TearDown;
// a message arriving then is dropped and still answered with 0.
std::int32_t PaletteMessage(std::int32_t, std::int32_t message, intptr_t) {
    if (PaletteHostTest::onMessage)
        PaletteHostTest::onMessage(message);
    return 0;
}

} // namespace

std::function<void(std::int32_t)> PaletteHostTest::onMessage;

// Parsed once, on the first call; the constructor and the registration in SetUp must use the same
// value, so both come here.
const GS::Guid& PaletteGuid() {
    static const GS::Guid guid = [] {
        GS::Guid g;
        GS::Guid::Parse("324B2B96-EE0F-4EE0-92E5-D42E0CF84A90", g);
        return g;
    }();
    return guid;
}

ResourcePalette::ResourcePalette(GSResModule m)
    : DG::Palette(m, 32600, m, PaletteGuid()), convergenceText(GetReference(), 1),
      angleEdit(GetReference(), 3), trueNorthCheck(GetReference(), 5), compass(GetReference(), 6),
      viewLabel(GetReference(), 7), viewChoicePopup(GetReference(), 8), infoButton(GetReference(), 9),
      logoIcon(GetReference(), 10), versionText(GetReference(), 11), module(m) {
    for (const char* entry : {"Sever neměnit", "Kartografický sever", "Skutečný sever"}) {
        viewChoicePopup.AppendItem();
        // Items count from 1, so the count after appending is the new item's own index. The three
        // entries become 1 to 3, the numbering PaletteState::choice uses.
        viewChoicePopup.SetItemText(viewChoicePopup.GetItemCount(), U(entry));
    }
    SetMinClientSize(GetOriginalClientWidth(), GetOriginalClientHeight());
    versionText.SetText(U("Verze 0.1 (beta)"));
    // The object is its own observer, through several observer bases; the cast names the one that
    // hears the panel's events.
    Attach(static_cast<DG::PanelObserver&>(*this));
    viewChoicePopup.Attach(*this);
    infoButton.Attach(*this);
    angleEdit.Attach(*this);
    trueNorthCheck.Attach(*this);
    compass.Attach(*this);
    // The observers are already attached here, so it is the guard in Fill that keeps these first
    // values out of events.
    Fill(state);
    EnableIdleEvent(false);
    BeginEventProcessing();
}

ResourcePalette::~ResourcePalette() {
    // Pairs with BeginEventProcessing at the end of the constructor, and runs while the item
    // members still exist.
    EndEventProcessing();
}

void ResourcePalette::Fill(const PaletteState& s) {
    state = s;
    const bool finite = std::isfinite(s.convergence);
    // Setting an item can raise the same change event as the user's input; the handlers for angle,
    // checkbox and popup return at once while this is set.
    updating = true;
    angleEdit.SetValue(s.project ? s.angle : 90.0);
    trueNorthCheck.SetState(s.project && s.trueNorth);
    // With no convergence the box can't be newly ticked, but one that is already ticked stays
    // enabled so that it can be cleared.
    trueNorthCheck.SetStatus(s.project && (finite || s.trueNorth));
    angleEdit.SetStatus(s.project);
    compass.SetStatus(s.project);
    // With angle 90 and convergence 7.8206 the label ends in "(82,18°)". A NaN convergence never
    // reaches AngleText, here or in the line below.
    trueNorthCheck.SetText(U(s.project && finite ? "Použít skutečný sever (" +
                                                       AngleText(Normalized(s.angle - s.convergence)) + ")"
                                                 : "Použít skutečný sever"));
    convergenceText.SetText(U(!s.project ? "Žádný otevřený projekt."
                              : finite   ? "Meridiánová konvergence: " + AngleText(s.convergence)
                                         : "Meridiánová konvergence: mimo ČR a SR"));
    compass.Invalidate();
    logoIcon.SetIcon(DG::Icon(module, DG::IsDarkMode() ? 10004 : 10003));
    const bool view = s.project && !s.viewName.empty();
    viewLabel.SetText(U(view ? "V zobrazení " + s.viewName + ":" : "Zobrazení otevři z Mapy pohledů."));
    // Without a current view the popup falls back to its first entry and is disabled, whatever
    // choice the state holds.
    viewChoicePopup.SelectItem(view ? s.choice : 1);
    viewChoicePopup.SetStatus(view);
    updating = false;
}

void ResourcePalette::Open(const PaletteState& s) {
    // Filled before it is shown, so the palette appears with its values in place.
    Fill(s);
    Show(-32768);
    BringToFront();
}

void ResourcePalette::PanelCloseRequested(const DG::PanelCloseRequestEvent&, bool* accepted) {
    events.push_back("close");
    // Closing only hides the palette; the object and its log live on in the fixture.
    Hide();
    *accepted = true;
}

void ResourcePalette::PanelIdle(const DG::PanelIdleEvent&) {
    idleAt.push_back(nlclock::NowNs());
    if (onIdle)
        onIdle();
}

void ResourcePalette::RealEditChanged(const DG::RealEditChangeEvent& ev) {
    if (updating)
        return;
    events.push_back("angle " + FormatTrimmed(ev.GetSource()->GetValue(), 4));
    // The compass reads the field itself, so a redraw is enough; state.angle keeps the value of
    // the last Fill.
    compass.Redraw(true, false);
}

void ResourcePalette::CheckItemChanged(const DG::CheckItemChangeEvent& ev) {
    if (updating)
        return;
    // Ticking doesn't touch state.trueNorth, which the compass draws from; the arrows swap only
    // after another Fill with the new choice.
    events.push_back(std::string("check ") + (ev.GetSource()->IsChecked() ? "on" : "off"));
    if (onClick)
        onClick();
}

void ResourcePalette::PopUpChanged(const DG::PopUpChangeEvent& ev) {
    if (updating)
        return;
    events.push_back("choice " + std::to_string(ev.GetSource()->GetSelectedItem()));
}

void ResourcePalette::ButtonClicked(const DG::ButtonClickEvent&) {
    events.push_back("info");
    DG::InformationAlert(U("Nastavení severu"), U("Kartografický (síťový) sever je svislá osa sítě S-JTSK."),
                         U("Zavřít"));
}

void ResourcePalette::AngleFromPoint(short x, short y) {
    const double dx = x - compass.GetWidth() * 0.5, dy = compass.GetHeight() * 0.5 - y;
    // Within 4 units of the centre the direction would jump with the smallest movement, so the
    // angle is left alone.
    if (std::hypot(dx, dy) >= 4) {
        updating = true;
        // Rounded to whole degrees, then brought from atan2's -180..180 into one turn: in a 40 by
        // 40 compass the point (20, 0) gives 90 and (20, 40) gives -90, stored as 270. The guard
        // keeps a drag from being logged as typing.
        angleEdit.SetValue(Normalized(std::round(std::atan2(dy, dx) / kDegree)));
        updating = false;
    }
    compass.Redraw(true, false);
}

void ResourcePalette::UserItemMouseDown(const DG::UserItemMouseDownEvent& ev, bool* processed) {
    events.push_back("down " + std::to_string(ev.GetMouseOffset().GetX()) + " " +
                     std::to_string(ev.GetMouseOffset().GetY()));
    dragging = true;
    AngleFromPoint(ev.GetMouseOffset().GetX(), ev.GetMouseOffset().GetY());
    *processed = true;
}

void ResourcePalette::UserItemMouseMoved(const DG::UserItemMouseMoveEvent& ev) {
    events.push_back("move " + std::to_string(ev.GetMouseOffset().GetX()) + " " +
                     std::to_string(ev.GetMouseOffset().GetY()));
    if (dragging)
        AngleFromPoint(ev.GetMouseOffset().GetX(), ev.GetMouseOffset().GetY());
}

void ResourcePalette::UserItemMouseUp(const DG::UserItemMouseUpEvent& ev, bool* processed) {
    events.push_back("up " + std::to_string(ev.GetMouseOffset().GetX()) + " " +
                     std::to_string(ev.GetMouseOffset().GetY()));
    if (dragging)
        AngleFromPoint(ev.GetMouseOffset().GetX(), ev.GetMouseOffset().GetY());
    *processed = dragging;
    // Cleared after processed has taken its value: a release counts as handled only if a press in
    // the compass came before it and the pointer has not left since.
    dragging = false;
}

void ResourcePalette::UserItemMouseExited(const DG::UserItemMouseExitEvent&) {
    events.push_back("exit");
    // Leaving ends the drag, so coming back with the button still held moves nothing until the
    // next press.
    dragging = false;
}

void ResourcePalette::UserItemUpdate(const DG::UserItemUpdateEvent& ev) {
    NewDisplay::UserItemUpdateNativeContext c(ev);
    const float w = compass.GetWidth(), h = compass.GetHeight();
    // The 1.5 taken off the radius keeps the circle's line inside the item.
    const float cx = w * 0.5f, cy = h * 0.5f, r = std::min(w, h) * 0.5f - 1.5f;
    c.SetForeColor(Gfx::Color(170, 170, 170, 255));
    c.SetLineWidth(1.0f);
    c.Arc(NewDisplay::DisplayArc::CreateFullCircle({cx, cy}, r));
    // Taken from the field, not from state.angle, so typed and dragged angles show without a Fill.
    const double cart = angleEdit.GetValue();
    const Gfx::Color effect =
        compass.IsEnabled() ? Gfx::Color(47, 111, 208, 255) : Gfx::Color(160, 160, 160, 255);
    const Gfx::Color other(150, 150, 150, 255);
    if (std::isfinite(state.convergence) && state.project) {
        const double trueAngle = Normalized(cart - state.convergence);
        // The thin arrow comes first so that the filled one, the north in effect, lies on top.
        // With 90 in the field and convergence 7.8206 the filled arrow points to 90 and the thin
        // one to 82.1794; with trueNorth set they change places.
        Arrow(c, cx, cy, r, state.trueNorth ? cart : trueAngle, false, other);
        Arrow(c, cx, cy, r, state.trueNorth ? trueAngle : cart, true, effect);
    } else {
        Arrow(c, cx, cy, r, cart, true, effect);
    }
}

void PaletteHostTest::SetUp() {
    ASSERT_FALSE(nordlint::testing::BinDir().empty())
        << "NORDLINT_BIN is not set; run the tests through ctest";
    folder =
        std::filesystem::temp_directory_path() /
        ("nordlint-host-ui-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::error_code ec;
    // Clears what an earlier run of the same test may have left; the error code keeps a failed
    // removal from throwing.
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder);
    SimHost::Options options;
    options.profileDir = (folder / "profile").string();
    host = std::make_unique<SimHost>(options);
    std::string error;
    // The module is loaded against the host, so the host has to exist first; the resource handle
    // is there only after a successful load.
    ASSERT_TRUE(addOn.Load(nordlint::testing::ModulePath(), *host, error)) << error;
    module = addOn.Resources();
    runner = std::make_unique<ScenarioRunner>(*host, nullptr, out, err);
    NlPaletteRegistration registration;
    // Fields not set below reach the host as zero.
    std::memset(&registration, 0, sizeof registration);
    registration.refId = 1;
    registration.handler = &PaletteMessage;
    registration.guid = PaletteGuid().ToBytes();
    ASSERT_EQ(host->Dispatch(NL_SEL_REGISTER_PALETTE, &registration), 0);
}

void PaletteHostTest::TearDown() {
    // The order matters: onMessage captures this fixture and uses the palette, the palette was
    // built from the module's resources, and the runner and the add-on were given the host. Each
    // goes before what it depends on.
    onMessage = nullptr;
    palette.reset();
    runner.reset();
    std::string error;
    // TearDown also runs after a SetUp that failed part-way, when there may be no add-on to stop.
    if (addOn.IsLoaded()) {
        EXPECT_TRUE(addOn.Stop(error)) << error;
    }
    host.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

ResourcePalette& PaletteHostTest::OpenPalette(const PaletteState& state) {
    // The new palette is built before an earlier one is destroyed. The returned reference holds
    // until the next OpenPalette or TearDown.
    palette = std::make_unique<ResourcePalette>(module);
    palette->Open(state);
    // The host's disabling of palette controls, as the add-on answers it.
    onMessage = [this](std::int32_t message) {
        // Reads the palette member at each message, so it follows a later replacement; other
        // messages are ignored.
        if (message == NL_PALETTE_DISABLE)
            palette->DisableItems();
        else if (message == NL_PALETTE_ENABLE)
            palette->EnableItems();
    };
    return *palette;
}

int PaletteHostTest::Run(const std::string& lines) {
    // Emptied first so that a test sees this run's output alone.
    out.str("");
    err.str("");
    return runner->RunText(lines, (folder / "t.scn").string());
}

} // namespace nordlint::host::testing
