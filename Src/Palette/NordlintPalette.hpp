// The palette "Nastavení severu": the project's north as the palette shows it, and the person's
// ways to change it (angle field, checkbox, compass, view popup). It keeps only what it shows and
// changes the project only through the north switching and the view table.
#pragma once

#include "APIKit/Boundary.hpp"
#include "DG/DG.hpp"
#include "GS/Allocator.hpp"
#include "NewDisplay/NativeContext.hpp"
#include "RS/RS.hpp"
#include "ResourceIds/DialogItems.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace nordlint {

constexpr GSResID PaletteDialogId = res::PaletteDialog::ResourceId;
constexpr GSResID LogoLightIconId = 10003; // dark lettering
constexpr GSResID LogoDarkIconId = 10004;  // white lettering

// The dialog's item ids (res::PaletteDialog::ConvergenceTextId and the others) come from the
// resource source; its two static labels have no member and no name.

// The three values that, changed elsewhere in the host, make the palette refresh: the project
// north (radians, as the place settings hold it), latitude and longitude. Compared as numbers,
// so that no size of one of them can hide a change of another.
struct LocationKey {
    enum class Kind : std::uint8_t {
        NoProject, // the place settings could not be read
        Place,
        Stale, // equal to nothing: the next poll refreshes
    };
    Kind kind = Kind::NoProject;
    double north = 0.0;
    double latitude = 0.0;
    double longitude = 0.0;
};
// A value that is not a number equals itself here, or a project holding one would refresh at
// every poll.
bool SameLocation(const LocationKey& a, const LocationKey& b);

class NordlintPalette : public DG::Palette,
                        public DG::PanelObserver,
                        public DG::RealEditObserver,
                        public DG::CheckItemObserver,
                        public DG::UserItemObserver,
                        public DG::PopUpObserver,
                        public DG::ButtonItemObserver {
public:
    // From dialog 32600 of `resources`, whose icons it shows too. A palette whose resource could
    // not be had is not valid (IsValid) and should not be kept.
    explicit NordlintPalette(GSResModule resources);
    ~NordlintPalette() override;
    NordlintPalette(const NordlintPalette&) = delete;
    NordlintPalette& operator=(const NordlintPalette&) = delete;

    // The add-on's objects live on the host's heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* block) noexcept;

    // Reads the place settings, the north record and the view table afresh and rewrites every item.
    void Refresh();
    // The checkbox text: the true north that belongs to the angle in the field.
    void UpdateTrueNorthLabel();

    // The palette is put out of sight (close box, menu, the host). A drag cut off is not applied:
    // the button was still down. An angle typed and still waiting for the pause is applied now,
    // to the project it was typed in: the person saw it typed. Nothing is left to act later.
    void PutAway() noexcept;
    // Another project, or none: what was being typed or dragged belonged to the last one.
    void DropInput() noexcept;

    // The compass (item 6).
    void DrawCompass(const DG::UserItemUpdateEvent& ev);
    static void DrawNorthArrow(NewDisplay::NativeContext& context, float cx, float cy, float radius,
                               double angle, bool filled, const Gfx::Color& colour);
    void SetAngleFromPoint(const DG::TPoint<short>& point);
    // A direction in degrees as the compass sets it: the nearest whole degree, halves away from
    // zero, folded into [0, 360).
    static double WholeDegreeAngle(double degrees);

    // Items, in id order.
    DG::LeftText convergenceText;
    DG::RealEdit angleEdit;
    DG::CheckBox trueNorthCheck;
    DG::UserItem compass;
    DG::LeftText viewLabel;
    DG::PopUp viewChoicePopup;
    DG::IconButton infoButton;
    DG::IconItem logoIcon;
    DG::LeftText versionText;

    GSResID logoIconId = 0;
    bool updating = false; // the palette writes its own items: their change events are its own
    bool editPending = false;
    bool dragging = false;
    bool trueNorthShown = false;
    double currentConvergence = std::nan("");
    double appliedConvergence = std::nan("");
    std::int64_t lastEditTime = 0; // clock nanoseconds
    std::int64_t lastPollTime = 0;
    LocationKey locationKey;

private:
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

    void Idle();
    void ShowExplanation();
    void EndDrag();

    // The dialog manager calls the handlers for the host, so nothing may get out of them. What a
    // handler did before an exception stays done; the palette may then show something the project
    // does not hold, so the next poll refreshes it.
    template <typename Body> void Guarded(Body&& body) noexcept {
        if (apikit::GuardedHandler(body) != 0)
            RefreshAtNextPoll();
    }
    void RefreshAtNextPoll() noexcept { locationKey.kind = LocationKey::Kind::Stale; }

    GSResModule resources;
};

} // namespace nordlint
