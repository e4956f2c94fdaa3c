// The drawing library: a context that records what is drawn instead of putting pixels anywhere.
#pragma once

#include "GS/PlatformExport.hpp"
#include "NewDisplay/Color.hpp"
#include "NewDisplay/Drawing.hpp"

#include <cstdint>

namespace DG {
class UserItemUpdateEvent;
}

namespace NewDisplay {

class NL_PLATFORM_API DisplayArc {
public:
    static DisplayArc CreateFullCircle(const Point& centre, float radius);

    Point GetCentre() const { return centre; }
    float GetRadius() const { return radius; }
    double GetStartAngle() const { return startAngle; }
    double GetEndAngle() const { return endAngle; }

private:
    Point centre;
    float radius = 0.0f;
    double startAngle = 0.0;
    double endAngle = 0.0;
};

// A context on its own records into its own drawing (GetDrawing); the user item context below
// hands its drawing to the item when it goes away.
class NL_PLATFORM_API NativeContext {
public:
    NativeContext() = default;
    NativeContext(const NativeContext&) = delete;
    NativeContext& operator=(const NativeContext&) = delete;
    virtual ~NativeContext();

    void SetForeColor(const Gfx::Color& color) { foreground = color; }
    void SetBackColor(const Gfx::Color& color) { background = color; }
    Gfx::Color GetForeColor() const { return foreground; }
    Gfx::Color GetBackColor() const { return background; }
    void SetLineWidth(float width) { lineWidth = width; }
    float GetLineWidth() const { return lineWidth; }

    // Outside a polygon, LineTo strokes one line from the current point. Between BeginPolygon and
    // EndPolygon the points collect into a filled polygon instead; a MoveTo there starts the next
    // polygon.
    void MoveTo(float x, float y);
    void LineTo(float x, float y);
    void BeginPolygon();
    void EndPolygon();

    // Strokes the arc with the foreground colour and the line width.
    void Arc(const DisplayArc& arc);

    const Drawing& GetDrawing() const { return drawing; }

protected:
    Drawing drawing;

private:
    Primitive Styled(Primitive::Kind kind) const;
    void ClosePolygon();

    Gfx::Color foreground{0, 0, 0, 255};
    Gfx::Color background{255, 255, 255, 255};
    float lineWidth = 1.0f;
    Point current;
    bool inPolygon = false;
    std::vector<Point> polygon;
};

// One paint of a user item. The recording becomes the item's last paint when the context is
// released, provided the item still exists.
class NL_PLATFORM_API UserItemUpdateNativeContext : public NativeContext {
public:
    explicit UserItemUpdateNativeContext(const DG::UserItemUpdateEvent& event);
    ~UserItemUpdateNativeContext() override;

private:
    std::uint64_t dialogSerial = 0;
    short itemId = 0;
};

} // namespace NewDisplay
