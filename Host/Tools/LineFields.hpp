// A line of input cut into its fields: the point number when asked for, the two coordinates, and
// what follows them, which passes through to the answer; and the shape a line should have, for
// the message about one that has not.
#pragma once

#include "Host/Tools/GeodesyVerbs.hpp"

#include <string>
#include <string_view>

namespace nordlint::host::cli {

struct LineFields {
    enum class Kind { Fields, Blank, Comment, Malformed };
    Kind kind = Kind::Malformed;
    std::string_view number;        // as written, quotes and all
    std::string_view first, second; // the coordinates' texts, without blanks around or quotes
    std::string_view rest;          // from the end of the second coordinate, its separator included, to
                                    // the last byte that is not blank
    char separator = ' ';
};

// Whether the line is a comment: '#' first after any blanks. It passes through as it is.
bool IsComment(std::string_view line);

// With --csv, the separators a line may have, in the order to try them: ';' first when the line
// has one outside quotes (its commas may then be decimal commas), then ','. Empty when it has none.
std::string CsvSeparators(std::string_view line);

// Where a quoted field's text goes when a doubled quote inside it stands for one; the fields'
// views may point into it, so it lives as long as they are read.
struct FieldStore {
    std::string unquoted[3];
};

// The fields with `separator` (' ' without --csv: fields separated by blanks, where degrees,
// minutes and seconds written with their marks may hold blanks). A quoted field ("P 1", "50,07")
// is read without its quotes, a doubled quote inside it standing for one.
LineFields SplitLine(std::string_view line, const GeodesyOptions& options, char separator, FieldStore& store);

// With --csv, whether none of the line's fields reads as a coordinate: a header row.
bool IsHeaderRow(std::string_view line);

// The height that ReadsHeight asks for: the first field of `rest` (which starts with the separator),
// a decimal with the line's decimal mark. False when there is none or it is no number.
bool ReadHeight(std::string_view rest, char separator, char decimalMark, double& height);

// With --heights: what follows the height field that starts `rest` (ReadHeight's), which passes
// through after the converted height.
std::string_view AfterHeight(std::string_view rest, char separator);

// "LAT LON", "NUMBER;EAST;NORTH" or the like, in double quotes; with --csv both separators.
std::string ExpectedShape(const GeodesyOptions& options);

} // namespace nordlint::host::cli
