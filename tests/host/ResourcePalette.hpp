// The host's side of the palette without the add-on's palette: the dialog manager builds a
// palette from dialog 32600 of the built module, which a stand-in fills and observes the way the
// add-on's palette does (guard flag included) and whose compass it draws with the add-on's
// geometry. A fixture loads the module for its resources and gives the host a scenario runner.
#pragma once

#include "DG/DG.hpp"
#include "Host/AddOnModule.hpp"
#include "Host/Scenario.hpp"
#include "Host/SimHost.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace nordlint::host::testing {

// What the stand-in shows, as the palette's refresh would read it from a project.
struct PaletteState {
    PaletteState(bool project = true, double angle = 90.0, double convergence = 7.8206,
                 bool trueNorth = false, std::string viewName = "", short choice = 1)
        : project(project), angle(angle), convergence(convergence), trueNorth(trueNorth),
          viewName(std::move(viewName)), choice(choice) {}

    bool project;
    double angle;       // the angle field
    double convergence; // at the site; NaN outside the area
    bool trueNorth;
    std::string viewName; // empty: no current view
    short choice;         // popup entry of the current view
};

class ResourcePalette : public DG::Palette,
                        public DG::PanelObserver,
                        public DG::RealEditObserver,
                        public DG::CheckItemObserver,
                        public DG::UserItemObserver,
                        public DG::PopUpObserver,
                        public DG::ButtonItemObserver {
public:
    explicit ResourcePalette(GSResModule module);
    ~ResourcePalette() override;

    // Writes every item for the state, under the guard, and invalidates the compass.
    void Fill(const PaletteState& state);
    // Shown and in front, as opening the palette leaves it.
    void Open(const PaletteState& state = PaletteState());

    DG::LeftText convergenceText;
    DG::RealEdit angleEdit;
    DG::CheckBox trueNorthCheck;
    DG::UserItem compass;
    DG::LeftText viewLabel;
    DG::PopUp viewChoicePopup;
    DG::IconButton infoButton;
    DG::IconItem logoIcon;
    DG::LeftText versionText;

    GSResModule module;
    PaletteState state;
    bool updating = false;
    bool dragging = false;
    std::vector<std::string> events;  // what reached the handlers, the guard's events left out
    std::vector<std::int64_t> idleAt; // the clock at each idle event
    std::function<void()> onIdle;     // more work for an idle event
    std::function<void()> onClick;    // more work for a click of the checkbox

    void PanelCloseRequested(const DG::PanelCloseRequestEvent& ev, bool* accepted) override;
    void PanelIdle(const DG::PanelIdleEvent& ev) override;
    void RealEditChanged(const DG::RealEditChangeEvent& ev) override;
    void CheckItemChanged(const DG::CheckItemChangeEvent& ev) override;
    void PopUpChanged(const DG::PopUpChangeEvent& ev) override;
    void ButtonClicked(const DG::ButtonClickEvent& ev) override;
    void UserItemMouseDown(const DG::UserItemMouseDownEvent& ev, bool* processed) override;
    void UserItemMouseMoved(const DG::UserItemMouseMoveEvent& ev) override;
    void UserItemMouseUp(const DG::UserItemMouseUpEvent& ev, bool* processed) override;
    void UserItemMouseExited(const DG::UserItemMouseExitEvent& ev) override;
    void UserItemUpdate(const DG::UserItemUpdateEvent& ev) override;

private:
    void AngleFromPoint(short x, short y);
};

// The palette's GUID as the add-on registers it.
const GS::Guid& PaletteGuid();

// A host with the built module loaded (not started) for its resources, the palette registered
// under its GUID, and a runner whose transcript goes into strings.
class PaletteHostTest : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // Creates the stand-in palette and opens it.
    ResourcePalette& OpenPalette(const PaletteState& state = PaletteState());
    // Plays scenario lines; the transcript and the errors of this run only.
    int Run(const std::string& lines);

    std::filesystem::path folder; // a fresh folder of the test's own
    std::unique_ptr<SimHost> host;
    AddOnModule addOn;
    GSResModule module = InvalidResModule;
    std::ostringstream out, err;
    std::unique_ptr<ScenarioRunner> runner;
    std::unique_ptr<ResourcePalette> palette;
    // The host's palette messages reach this.
    static std::function<void(std::int32_t message)> onMessage;
};

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

} // namespace nordlint::host::testing
