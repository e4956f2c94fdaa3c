// The add-on started in-process in a simulated host, with its real resources, and a person in
// front of its palette: the palette is found, read and used only the way the host's dialog
// manager lets a person use it.
#pragma once

#include "Control/Driver.hpp"
#include "Host/Ui/UiDriver.hpp"
#include "ResourceIds/DialogItems.hpp"
#include "tests/support/HostFixture.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace nordlint::testing {

// The resources compiled into this test program, as the module's own load hook opens them.
GSResModule TestResources();

constexpr std::int64_t kMs = 1'000'000;
constexpr std::int64_t kIdleTickNs = host::UiDriver::IdleTickNs; // the host's idle rate

// Item ids of the palette, named as a person would point at them; the numbers are the resource
// source's.
using PaletteItems = res::PaletteDialog;
enum : short {
    ConvergenceText = PaletteItems::ConvergenceTextId,
    AngleEdit = PaletteItems::AngleEditId,
    TrueNorthCheck = PaletteItems::TrueNorthCheckId,
    Compass = PaletteItems::CompassId,
    ViewLabel = PaletteItems::ViewLabelId,
    ViewChoicePopup = PaletteItems::ViewChoicePopupId,
    InfoButton = PaletteItems::InfoButtonId,
    LogoIcon = PaletteItems::LogoIconId,
    VersionText = PaletteItems::VersionTextId,
};

const std::string kOpenFailed = "tolvo. Nordlint: paletu se nepodařilo otevřít.";
const std::string kSunView = "AAAAAAAA-0000-0000-0000-000000000002";
const char* const kRecordName = "tolvo_Nordlint_Sever";
const char* const kTableName = "tolvo_Nordlint_Zobrazeni";

class PaletteFixture : public HostFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The add-on as the host starts it; TearDown releases it.
    void Start();

    void SelectPaletteMenu() { ASSERT_TRUE(host->SelectMenu(32501)); }
    // Menu 32501 on a palette that is not open yet: it opens, shown and processing events.
    void OpenPalette();
    DG::Palette* Palette() const;
    DG::Palette& Shown() const; // fails the test when there is none

    DG::Driver::ItemInfo Item(short id) const;
    std::string Text(short id) const { return Item(id).text; }
    bool MenuChecked(std::int16_t menu) { return (host->Menus()[menu].itemFlags & 0x2) != 0; }

    // A person's actions; each must reach the palette.
    void Click(short id);
    void Type(const std::string& text);
    void Choose(short entry);
    void MouseDown(short x, short y, bool* processed = nullptr);
    void MouseMove(short x, short y);
    void MouseUp(short x, short y, bool* processed = nullptr);
    void MouseExit();
    // Time passes as the host's UI driver lets it pass for the scenarios' `idle`: idle ticks at
    // the host's rate while the palette is shown, then the host paints what was invalidated and
    // runs the commands posted meanwhile.
    void IdleFor(std::int64_t ns) { ui->Idle(ns); }
    // One tick `ns` from now, off the host's rate.
    void IdleTick(std::int64_t ns) { ui->IdleTickAfter(ns); }
    // The compass as the host paints it now.
    DG::Driver::ItemInfo PaintCompass();

    // A view of the View Map, opened into its own window.
    host::ViewMapItem AddView(const std::string& guid, const std::string& name, std::int32_t windowType = 4);

    std::size_t ReportsSince(std::size_t from) const { return ReportCount() - from; }

    bool started = false;
    // The person at the screen for time passing; it also brings the host's dark and docked
    // switches to the dialog manager with each of the host's events.
    std::unique_ptr<host::UiDriver> ui;
};

} // namespace nordlint::testing
