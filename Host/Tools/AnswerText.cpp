/*
 * Sizes and writes the number part of an answer line. AnswerRoom gives an upper bound from the
 * verb's row and the options, for the caller to reserve; PutNumbers and PutHeight then write at a
 * bare pointer without checking space, each returning the new end so that the calls chain. Both
 * quote a number when separator and decimal mark are both commas.
 */
#include "Host/Tools/AnswerText.hpp"

#include "Host/System/NumberText.hpp"
#include "Host/Tools/AngleText.hpp"

#include <algorithm>

namespace nordlint::host::cli {
namespace {

// WriteFixed and WriteDms ask for their room whatever they then write; a number may be quoted.
constexpr std::size_t kNumberRoom = std::max(kFixedRoom, kDmsRoom) + 2;

} // namespace

std::size_t AnswerRoom(const GeodesyOptions& options) {
    const std::size_t numbers = static_cast<std::size_t>(RowOf(options.verb).answerNumbers);
    const std::size_t heightRoom = options.heights ? kNumberRoom + 1 : 0; // with its separator
    // The row must have at least one answer number, since `numbers - 1` is unsigned. Two numbers
    // with heights take three times kNumberRoom plus two separators.
    const std::size_t numbersRoom = numbers * kNumberRoom + (numbers - 1) + heightRoom;
    const std::size_t numberSeparator = 1, lineEnd = 1;
    return std::max(numbersRoom, sizeof kErrorAnswer - 1) + numberSeparator + lineEnd;
}

char* PutNumbers(char* p, const GeodesyOptions& options, char separator, char decimalMark, double a,
                 double b) {
    const VerbRow& row = RowOf(options.verb);
    if (decimalMark == '.' && !options.dms) {
        p = WriteFixed(p, a, row.decimals);
        if (row.answerNumbers == 2) {
            *p++ = separator;
            p = WriteFixed(p, b, row.decimals);
        }
        return p;
    }
    const bool quoted = separator == ',' && decimalMark == ',';
    const auto put = [&](double value, bool latitude) {
        if (quoted) {
            *p++ = '"';
        }
        if (options.dms) {
            p = WriteDms(p, value, latitude, decimalMark);
            // WriteDms ends in the mark and the hemisphere letter, so the mark is at p[-2]; "nan"
            // has no mark there and stays as it is.
            if (quoted && p[-2] == '"') {
                // The seconds' mark doubled, as a quoted field has it: 31,80000""N.
                p[0] = p[-1];
                p[-1] = '"';
                ++p;
            }
        } else {
            p = WriteFixedWithMark(p, value, row.decimals, decimalMark);
        }
        if (quoted) {
            *p++ = '"';
        }
    };
    put(a, true);
    if (row.answerNumbers == 2) {
        *p++ = separator;
        put(b, false);
    }
    return p;
}

char* PutHeight(char* p, char separator, char decimalMark, double height) {
    *p++ = separator;
    const bool quoted = separator == ',' && decimalMark == ',';
    if (quoted) {
        *p++ = '"';
    }
    char* const start = p;
    p = WriteFixed(p, height, kHeightDecimals);
    // Just the text from `start` is searched, so the separator and the opening quote stay
    // untouched.
    std::replace(start, p, '.', decimalMark);
    if (quoted) {
        *p++ = '"';
    }
    return p;
}

} // namespace nordlint::host::cli
