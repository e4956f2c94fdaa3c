// Points and rectangles in dialog coordinates: origin top left, y downwards.
#pragma once

namespace DG {

template <typename T> class TPoint {
public:
    TPoint() = default;
    TPoint(T x, T y) : x(x), y(y) {}
    T GetX() const { return x; }
    T GetY() const { return y; }
    bool operator==(const TPoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const TPoint& o) const { return !(*this == o); }

private:
    T x{};
    T y{};
};

struct Rect {
    short x = 0;
    short y = 0;
    short width = 0;
    short height = 0;
};

} // namespace DG
