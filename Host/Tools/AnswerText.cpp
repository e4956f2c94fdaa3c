#include "Host/Tools/AnswerText.hpp"

#include "Host/System/NumberText.hpp"

#include <algorithm>

namespace nordlint::host::cli {

std::size_t AnswerRoom(const GeodesyOptions& options) {
    const std::size_t numbers = static_cast<std::size_t>(RowOf(options.verb).answerNumbers);
    // WriteFixed asks for kFixedRoom whatever it then writes.
    const std::size_t heightRoom = options.heights ? kFixedRoom + 1 : 0;
    const std::size_t numbersRoom = numbers * kFixedRoom + (numbers - 1) + heightRoom;
    const std::size_t numberSeparator = 1, lineEnd = 1;
    return std::max(numbersRoom, sizeof kErrorAnswer - 1) + numberSeparator + lineEnd;
}

char* PutNumbers(char* p, const GeodesyOptions& options, char separator, double a, double b) {
    const VerbRow& row = RowOf(options.verb);
    p = WriteFixed(p, a, row.decimals);
    if (row.answerNumbers == 2) {
        *p++ = separator;
        p = WriteFixed(p, b, row.decimals);
    }
    return p;
}

} // namespace nordlint::host::cli
