#include "NewDisplay/NativeContext.hpp"

#include "DG/DialogState.hpp"

#include <utility>

namespace NewDisplay {

namespace {
constexpr double FullTurn = 6.283185307179586;
}

DisplayArc DisplayArc::CreateFullCircle(const Point& centre, float radius) {
    DisplayArc arc;
    arc.centre = centre;
    arc.radius = radius;
    arc.startAngle = 0.0;
    arc.endAngle = FullTurn;
    return arc;
}

NativeContext::~NativeContext() = default;

Primitive NativeContext::Styled(Primitive::Kind kind) const {
    Primitive p;
    p.kind = kind;
    p.foreground = foreground;
    p.background = background;
    p.lineWidth = lineWidth;
    return p;
}

void NativeContext::ClosePolygon() {
    if (polygon.empty())
        return;
    Primitive p = Styled(Primitive::Kind::Polygon);
    p.points = std::move(polygon);
    polygon.clear();
    drawing.push_back(std::move(p));
}

void NativeContext::MoveTo(float x, float y) {
    current = {x, y};
    if (!inPolygon)
        return;
    ClosePolygon();
    polygon.push_back(current);
}

void NativeContext::LineTo(float x, float y) {
    Point to{x, y};
    if (inPolygon) {
        if (polygon.empty())
            polygon.push_back(current);
        polygon.push_back(to);
    } else {
        Primitive p = Styled(Primitive::Kind::Line);
        p.points = {current, to};
        drawing.push_back(std::move(p));
    }
    current = to;
}

void NativeContext::BeginPolygon() {
    ClosePolygon();
    inPolygon = true;
}

void NativeContext::EndPolygon() {
    if (!inPolygon)
        return;
    ClosePolygon();
    inPolygon = false;
}

void NativeContext::Arc(const DisplayArc& arc) {
    Primitive p = Styled(Primitive::Kind::Arc);
    p.centre = arc.GetCentre();
    p.radius = arc.GetRadius();
    p.startAngle = arc.GetStartAngle();
    p.endAngle = arc.GetEndAngle();
    drawing.push_back(std::move(p));
}

UserItemUpdateNativeContext::UserItemUpdateNativeContext(const DG::UserItemUpdateEvent& event)
    : dialogSerial(DG::detail::Access::PaintSerial(event)), itemId(DG::detail::Access::PaintItem(event)) {}

UserItemUpdateNativeContext::~UserItemUpdateNativeContext() {
    DG::detail::DialogState* dialog = DG::detail::FindLive(dialogSerial);
    DG::detail::ItemSlot* slot = dialog != nullptr ? dialog->Slot(itemId) : nullptr;
    if (slot == nullptr)
        return; // the item went away during the paint, or the event came from no dialog
    // A destructor must not throw: a drawing that cannot be stored is lost, nothing else.
    try {
        EndPolygon(); // a polygon left open still counts as drawn
        // Several contexts in one paint add up; the paint began with an empty drawing.
        slot->lastPaint.insert(slot->lastPaint.end(), std::make_move_iterator(drawing.begin()),
                               std::make_move_iterator(drawing.end()));
    } catch (...) {
    }
}

} // namespace NewDisplay
