// How a verb writes its answer's numbers, and the room one answer line takes, sized from the
// verb's format so that the batch can hand out room before it writes and never writes past it.
#pragma once

#include "Host/Tools/GeodesyVerbs.hpp"

#include <cstddef>

namespace nordlint::host::cli {

// Room for one answer line of the verb without its passed-through texts: its numbers and the
// separators between them, the separator after a point number, the line end (and the height with --heights);
// or "error" and the line end. Whatever the values, PutNumbers writes no more than this less the two.
std::size_t AnswerRoom(const GeodesyOptions& options);

// The answer's numbers at `p`, separated by `separator`, with the input's `decimalMark`, without
// the line end; gives their end. Numbers with decimal commas between commas are quoted.
char* PutNumbers(char* p, const GeodesyOptions& options, char separator, char decimalMark, double a,
                 double b);

// Decimals of a height (--heights): millimetres.
constexpr int kHeightDecimals = 3;

// With --heights: the separator and the converted height at `p`, as PutNumbers writes a number
// (the input's decimal mark, quoted between commas); gives its end.
char* PutHeight(char* p, char separator, char decimalMark, double height);

// What a line gets in place of an answer when it holds no point.
constexpr char kErrorAnswer[] = "error";

} // namespace nordlint::host::cli
