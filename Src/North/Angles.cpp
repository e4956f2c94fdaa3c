#include "North/Angles.hpp"

#include "North/DecimalText.hpp"

#include <cmath>

namespace nordlint {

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
    return text;
}

bool SameAngle(double a, double b) {
    return std::fabs(NormalizeAngle(a) - NormalizeAngle(b)) < 1e-9;
}

} // namespace nordlint
