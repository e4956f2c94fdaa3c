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

} // namespace nordlint::host
