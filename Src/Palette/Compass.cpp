// The compass (item 6): both norths as arrows in a circle, the one in effect filled blue and the
// other a grey outline; dragging in it turns the cartographic angle in whole degrees.
#include "North/Angles.hpp"
#include "North/NorthSwitch.hpp"
#include "Palette/FlagScope.hpp"
#include "Palette/NordlintPalette.hpp"

#include <algorithm>
#include <cmath>

namespace nordlint {
namespace {

// The colours are the same in the light and the dark theme.
constexpr Gfx::Color kCircle(170, 170, 170, 255);
constexpr Gfx::Color kInEffect(47, 111, 208, 255);
constexpr Gfx::Color kInEffectDisabled(160, 160, 160, 255);
constexpr Gfx::Color kOther(150, 150, 150, 255);

constexpr double kDeadZone = 4.0; // a press this close to the centre leaves the angle alone

} // namespace

void NordlintPalette::DrawCompass(const DG::UserItemUpdateEvent& ev) {
    NewDisplay::UserItemUpdateNativeContext context(ev);
    const bool enabled = compass.IsEnabled();
    const double cart = angleEdit.GetValue();
    const float w = static_cast<float>(compass.GetWidth());
    const float h = static_cast<float>(compass.GetHeight());
    const float cx = w * 0.5f;
    const float cy = h * 0.5f;
    const float radius = std::min(w, h) * 0.5f - 1.5f;

    context.SetForeColor(kCircle);
    context.SetLineWidth(1.0f);
    context.Arc(NewDisplay::DisplayArc::CreateFullCircle({cx, cy}, radius));

    const Gfx::Color inEffect = enabled ? kInEffect : kInEffectDisabled;
    if (std::isfinite(currentConvergence)) {
        const double trueAngle = NormalizeAngle(cart - currentConvergence);
        // The north in effect is drawn last, over the other.
        if (trueNorthShown) {
            DrawNorthArrow(context, cx, cy, radius, cart, false, kOther);
            DrawNorthArrow(context, cx, cy, radius, trueAngle, true, inEffect);
        } else {
            DrawNorthArrow(context, cx, cy, radius, trueAngle, false, kOther);
            DrawNorthArrow(context, cx, cy, radius, cart, true, inEffect);
        }
    } else {
        // Without a convergence there is no true north to show.
        DrawNorthArrow(context, cx, cy, radius, cart, true, inEffect);
    }
}

// An arrowhead whose back is notched down to the centre; the filled one is solid on the half to
// the left of its direction and outlined all round, the outline one shorter and narrower.
void NordlintPalette::DrawNorthArrow(NewDisplay::NativeContext& context, float cx, float cy, float radius,
                                     double angle, bool filled, const Gfx::Color& colour) {
    const double theta = angle * DegreesToRadians;
    const float c = static_cast<float>(std::cos(theta));
    const float s = static_cast<float>(std::sin(theta));
    const float length = filled ? 0.86f : 0.80f;
    const float halfWidth = filled ? 0.17f : 0.12f;

    // Screen y grows downwards: a direction a is the vector (cos a, -sin a).
    const float tipX = cx + c * radius * length;
    const float tipY = cy - s * radius * length;
    const float backX = cx - c * radius * 0.5f;
    const float backY = cy + s * radius * 0.5f;
    const float sideX = s * halfWidth * radius;
    const float sideY = c * halfWidth * radius;

    context.SetForeColor(colour);
    context.SetBackColor(colour);
    if (filled) {
        context.BeginPolygon();
        context.MoveTo(tipX, tipY);
        context.LineTo(backX - sideX, backY - sideY);
        context.LineTo(cx, cy);
        context.LineTo(tipX, tipY);
        context.EndPolygon();
        context.SetLineWidth(1.2f);
    } else {
        context.SetLineWidth(1.0f);
    }
    context.MoveTo(tipX, tipY);
    context.LineTo(backX + sideX, backY + sideY);
    context.LineTo(cx, cy);
    context.LineTo(backX - sideX, backY - sideY);
    context.LineTo(tipX, tipY);
}

double NordlintPalette::WholeDegreeAngle(double degrees) {
    return NormalizeAngle(std::round(degrees));
}

void NordlintPalette::SetAngleFromPoint(const DG::TPoint<short>& point) {
    {
        // The field's change event is the palette's own: no edit is pending because of a drag.
        FlagScope writing(updating);
        const double dx = point.GetX() - compass.GetWidth() * 0.5;
        const double dy = compass.GetHeight() * 0.5 - point.GetY();
        double angle = angleEdit.GetValue();
        if (std::hypot(dx, dy) >= kDeadZone)
            angle = WholeDegreeAngle(std::atan2(dy, dx) / DegreesToRadians);
        angleEdit.SetValue(angle);
    }
    UpdateTrueNorthLabel();
    compass.Redraw(true, false);
}

void NordlintPalette::UserItemMouseDown(const DG::UserItemMouseDownEvent& ev, bool* processed) {
    dragging = true;
    Guarded([&] { SetAngleFromPoint(ev.GetMouseOffset()); });
    *processed = true;
}

void NordlintPalette::UserItemMouseMoved(const DG::UserItemMouseMoveEvent& ev) {
    if (dragging)
        Guarded([&] { SetAngleFromPoint(ev.GetMouseOffset()); });
}

void NordlintPalette::UserItemMouseUp(const DG::UserItemMouseUpEvent& ev, bool* processed) {
    if (!dragging)
        return;
    Guarded([&] { SetAngleFromPoint(ev.GetMouseOffset()); });
    EndDrag();
    *processed = true;
}

// Leaving the item ends the drag where the mouse last was inside it.
void NordlintPalette::UserItemMouseExited(const DG::UserItemMouseExitEvent&) {
    if (dragging)
        EndDrag();
}

// Both flags go before the one commit, so its refresh writes the field from the project again.
void NordlintPalette::EndDrag() {
    editPending = false;
    dragging = false;
    Guarded([&] { SetCartographicNorth(angleEdit.GetValue()); });
}

void NordlintPalette::UserItemUpdate(const DG::UserItemUpdateEvent& ev) {
    Guarded([&] { DrawCompass(ev); });
}

} // namespace nordlint
