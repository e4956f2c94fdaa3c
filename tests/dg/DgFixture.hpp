// Hand-built dialog resources and a palette that observes its own items the way the add-on's
// palette does, guard flag included.
#pragma once

#include "Control/Driver.hpp"
#include "DG/DG.hpp"
#include "NewDisplay/NativeContext.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dgtest {

constexpr GSResModule TestModule = 7;
constexpr GSResID PaletteRes = 100;
constexpr GSResID ModalRes = 200;
constexpr GSResID MissingRes = 300;

// Item ids of the test palette.
enum : short { LabelId = 1, EditId, CheckId, CompassId, ChoiceId, InfoId, LogoId, OkId };
// Item ids of the test modal dialog.
enum : short { CloseId = 1, LinkId, DontRemindId };

GS::UniString U(const char* utf8);
std::string S(const GS::UniString& text);
const GS::Guid& TestGuid();

class TestPalette : public DG::Palette,
                    public DG::PanelObserver,
                    public DG::RealEditObserver,
                    public DG::CheckItemObserver,
                    public DG::UserItemObserver,
                    public DG::PopUpObserver,
                    public DG::ButtonItemObserver,
                    public DG::StaticTextObserver {
public:
    TestPalette();
    ~TestPalette() override;

    // Writes all three value items as a refresh does, under the guard.
    void Refresh(double angle, bool checked, short entry);

    DG::LeftText label;
    DG::RealEdit edit;
    DG::CheckBox check;
    DG::UserItem compass;
    DG::PopUp choice;
    DG::IconButton info;
    DG::IconItem logo;
    DG::Button ok;

    bool updating = false;
    bool guarded = true; // false: the handlers forget to look at `updating`
    std::vector<std::string> events;
    int effects = 0; // what the handlers did to the "project"
    bool acceptClose = true;
    bool processMouse = true;

    void PanelCloseRequested(const DG::PanelCloseRequestEvent& ev, bool* accepted) override;
    void PanelIdle(const DG::PanelIdleEvent& ev) override;
    void RealEditChanged(const DG::RealEditChangeEvent& ev) override;
    void CheckItemChanged(const DG::CheckItemChangeEvent& ev) override;
    void PopUpChanged(const DG::PopUpChangeEvent& ev) override;
    void ButtonClicked(const DG::ButtonClickEvent& ev) override;
    void StaticTextClicked(const DG::StaticTextClickEvent& ev) override;
    void UserItemMouseDown(const DG::UserItemMouseDownEvent& ev, bool* processed) override;
    void UserItemMouseMoved(const DG::UserItemMouseMoveEvent& ev) override;
    void UserItemMouseUp(const DG::UserItemMouseUpEvent& ev, bool* processed) override;
    void UserItemMouseExited(const DG::UserItemMouseExitEvent& ev) override;
    void UserItemUpdate(const DG::UserItemUpdateEvent& ev) override;

private:
    void Changed(const std::string& what);
};

// Registers the test resources; every test starts from a reset host side.
class DgTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A palette as a person finds it: shown and processing events.
    static void Open(TestPalette& p);
};

} // namespace dgtest
