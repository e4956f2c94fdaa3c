// A point read from the texts of its two coordinates, with the verb's range check, or why it is none.
#pragma once

#include "Host/Tools/GeodesyVerbs.hpp"

#include <string>
#include <string_view>

namespace nordlint::host::cli {

struct PointText {
    enum class Kind { Point, Malformed, LatitudeOutside, LongitudeOutside };
    Kind kind = Kind::Malformed;
    double first = 0.0;
    double second = 0.0;
    std::string_view outside; // the number out of range
};

PointText ReadPoint(InputKind input, std::string_view firstText, std::string_view secondText);

// Whether a latitude and longitude lie in ±90 and ±180; a grid point needs only be finite, as it
// is once read.
inline bool InRange(InputKind input, double first, double second) {
    return input == InputKind::Grid ||
           (first >= -90.0 && first <= 90.0 && second >= -180.0 && second <= 180.0);
}

// "latitude outside -90..90, got ..." for a point out of range.
std::string OutsideMessage(const PointText& p);

} // namespace nordlint::host::cli
