// A line of input cut into its fields: the point number when asked for, the two coordinates, and
// what follows them, which passes through to the answer; and the shape a line should have, for
// the message about one that has not.
#pragma once

#include "Host/Tools/GeodesyVerbs.hpp"

#include <string>
#include <string_view>

namespace nordlint::host::cli {

struct LineFields {
    enum class Kind { Fields, Blank, Malformed };
    Kind kind = Kind::Malformed;
    std::string_view number;
    std::string_view first, second;
    std::string_view rest; // from the end of the second coordinate, its separator included, to the
                           // last byte that is not blank
    char separator = ' ';
};

LineFields SplitLine(std::string_view line, const GeodesyOptions& options);

// With --heights: the height that starts `rest` (after its separator or blanks) and what follows it,
// which passes through. False when the field is missing or no number.
bool SplitHeight(std::string_view rest, const GeodesyOptions& options, char separator, double& height,
                 std::string_view& after);

// "LAT LON", "NUMBER;EAST;NORTH" or the like, in double quotes; with --csv both separators.
std::string ExpectedShape(const GeodesyOptions& options);

} // namespace nordlint::host::cli
