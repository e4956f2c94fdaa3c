// How a verb writes its answer's numbers, and the room one answer line takes, sized from the
// verb's format so that the batch can hand out room before it writes and never writes past it.
#pragma once

#include "Host/System/NumberText.hpp"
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

// WriteFixed's number with `decimalMark` for its point, which stands `decimals` from its end (NaN
// and the infinities have none).
inline char* WriteFixedWithMark(char* p, double value, int decimals, char decimalMark) {
    char* const end = WriteFixed(p, value, decimals);
    if (decimals > 0 && end - p > decimals && end[-decimals - 1] == '.') {
        end[-decimals - 1] = decimalMark;
    }
    return end;
}

// The same for the verb's `row`, the usual answers (no --dms, nothing quoted) written in place.
inline char* PutNumbers(char* p, const VerbRow& row, const GeodesyOptions& options, char separator,
                        char decimalMark, double a, double b) {
    if (options.dms || (separator == ',' && decimalMark == ',')) {
        return PutNumbers(p, options, separator, decimalMark, a, b);
    }
    p = WriteFixedWithMark(p, a, row.decimals, decimalMark);
    if (row.answerNumbers == 2) {
        *p++ = separator;
        p = WriteFixedWithMark(p, b, row.decimals, decimalMark);
    }
    return p;
}

// What a line gets in place of an answer when it holds no point.
constexpr char kErrorAnswer[] = "error";

} // namespace nordlint::host::cli
