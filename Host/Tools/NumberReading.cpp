#include "Host/Tools/NumberReading.hpp"

#include "Host/System/NumberText.hpp"
#include "Host/Tools/InputText.hpp"

#include <cstdint>

namespace nordlint::host {

bool ReadDecimal(std::string_view text, double& value) {
    // Everything but a plain decimal of few digits, errors included, is left to ParseReal.
    const char* const end = text.data() + text.size();
    double plain = 0.0;
    char decimalMark = 0;
    const char* const scanned = cli::ScanPlainDecimal(text.data(), end, plain, decimalMark);
    if (scanned == nullptr || scanned != end || decimalMark == ',') {
        return ParseReal(text, value);
    }
    value = plain;
    return true;
}

namespace cli {

bool ReadPlainPair(std::string_view line, double& first, double& second, std::size_t& restAt,
                   char& decimalMark) {
    const char* at = line.data();
    const char* const end = at + line.size();
    char marks[2] = {0, 0};
    int k = 0;
    for (double* target : {&first, &second}) {
        while (at < end && IsBlank(*at)) {
            ++at;
        }
        at = ScanPlainDecimal(at, end, *target, marks[k++]);
        if (at == nullptr || (at < end && !IsBlank(*at))) {
            return false;
        }
    }
    if (marks[0] != 0 && marks[1] != 0 && marks[0] != marks[1]) {
        return false; // one decimal mark a line
    }
    decimalMark = marks[0] == ',' || marks[1] == ',' ? ',' : '.';
    restAt = static_cast<std::size_t>(at - line.data());
    return true;
}

} // namespace cli
} // namespace nordlint::host
