// A colour as the drawing and dialog libraries take it: 8-bit red, green, blue and alpha.
#pragma once

#include <cstdint>

namespace Gfx {

class Color {
public:
    constexpr Color() = default; // opaque black
    constexpr Color(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha = 255)
        : red(red), green(green), blue(blue), alpha(alpha) {}

    constexpr std::uint8_t GetRed() const { return red; }
    constexpr std::uint8_t GetGreen() const { return green; }
    constexpr std::uint8_t GetBlue() const { return blue; }
    constexpr std::uint8_t GetAlpha() const { return alpha; }

    constexpr bool operator==(const Color& o) const {
        return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
    }
    constexpr bool operator!=(const Color& o) const { return !(*this == o); }

private:
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 255;
};

} // namespace Gfx
