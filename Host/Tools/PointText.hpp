// A point read from the texts of its two coordinates, with the verb's range check, or why it is none.
// A coordinate is a decimal with a point or a comma; a latitude or longitude may also be written
// in degrees, minutes and seconds with a hemisphere letter.
#pragma once

#include "Host/Tools/GeodesyVerbs.hpp"

#include <string>
#include <string_view>

namespace nordlint::host::cli {

// One coordinate as written.
struct Coordinate {
    double value = 0.0;
    char hemisphere = 0;  // 'N', 'S', 'E', 'W' or 0
    char decimalMark = 0; // '.' or ',' when the text shows one, else 0
};

// False when `text` is no coordinate of the kind; a grid coordinate is a decimal alone.
bool ReadCoordinate(std::string_view text, InputKind input, Coordinate& c);

struct PointText {
    enum class Kind { Point, Malformed, LatitudeOutside, LongitudeOutside };
    Kind kind = Kind::Malformed;
    double first = 0.0;
    double second = 0.0;
    char decimalMark = '.';   // the line's: the answer is written with it
    std::string_view outside; // the number out of range
};

// Both coordinates share one decimal mark. Hemisphere letters make S and W negative; a latitude
// takes N or S and a longitude E or W, and when both are lettered the other way round (14°E 50°N)
// they are swapped.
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
