#include "Angles.hpp"

#include "CLocale.hpp"

#include <cmath>

namespace nordlint {

double NormalizeAngle(double degrees) {
    double r = std::fmod(degrees, 360.0);
    if (r < 0)
        r += 360.0;
    if (r >= 359.999999999)
        r = 0.0;
    return r;
}

GS::ByteString FormatAngle(double degrees) {
    char buffer[32];
    int n = FormatC(buffer, sizeof buffer, "%.2f\xC2\xB0", degrees);
    if (n < 0)
        return GS::ByteString();
    GS::ByteString text(buffer);
    for (char& c : text)
        if (c == '.')
            c = ',';
    return text;
}

bool SameAngle(double a, double b) { return std::fabs(NormalizeAngle(a) - NormalizeAngle(b)) < 1e-9; }

} // namespace nordlint
