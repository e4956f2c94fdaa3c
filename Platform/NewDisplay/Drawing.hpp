// What one paint of a user item drew, primitive by primitive, so the host can check it and draw
// it again (in a picture). Coordinates are relative to the item, y grows downwards.
#pragma once

#include "NewDisplay/Color.hpp"

#include <vector>

namespace NewDisplay {

struct Point {
    float x = 0.0f;
    float y = 0.0f;
};

struct Primitive {
    enum class Kind {
        Line,    // points[0] to points[1], stroked with the foreground colour
        Polygon, // points in drawing order (the closing point as given), filled with the background colour
        Arc,     // centre, radius, angles in radians (counter-clockwise from +x), stroked
    };
    Kind kind = Kind::Line;
    Gfx::Color foreground;
    Gfx::Color background;
    float lineWidth = 1.0f;
    std::vector<Point> points;
    Point centre;
    float radius = 0.0f;
    double startAngle = 0.0;
    double endAngle = 0.0;
};

// The drawing lives in the platform library beyond the paint, so it uses ordinary memory.
using Drawing = std::vector<Primitive>;

} // namespace NewDisplay
