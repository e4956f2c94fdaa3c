#include "North/Angles.hpp"

#include "North/DecimalText.hpp"

#include <cmath>
#include <cstddef>

namespace nordlint {
namespace {

// The text with its NUL, as snprintf has always been given it for an angle.
constexpr std::size_t kAngleTextBuffer = 32;

bool ContinuesCharacter(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

double NormalizeAngle(double degrees) {
    double r = std::fmod(degrees, 360.0);
    if (r < 0)
        r += 360.0;
    if (r >= 359.999999999)
        r = 0.0;
    // fmod keeps the sign of a zero; a north of -0 is simply 0.
    return r + 0.0;
}

GS::ByteString FormatAngle(double degrees) {
    GS::ByteString text = FixedText(degrees, 2);
    for (char& c : text)
        if (c == '.')
            c = ',';
    text += "\xC2\xB0";
    if (text.size() >= kAngleTextBuffer) {
        // Cut as the buffer would cut it, but never inside a character.
        std::size_t cut = kAngleTextBuffer - 1;
        while (cut > 0 && ContinuesCharacter(text[cut]))
            --cut;
        text.resize(cut);
    }
    return text;
}

bool SameAngle(double a, double b) {
    return std::fabs(NormalizeAngle(a) - NormalizeAngle(b)) < 1e-9;
}

} // namespace nordlint
