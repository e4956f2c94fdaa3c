// How the verbs read a number: the same bytes give the same double as ParseReal, whatever the
// locale, with a shortcut for the plain decimals that make up nearly every line of a survey.
#pragma once

#include "Host/Tools/InputText.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace nordlint::host {

// The number in `text`, exactly as ParseReal reads it, with a shortcut for the usual plain decimal.
bool ReadDecimal(std::string_view text, double& value);

namespace cli {

// Up to 15 digits make an integer below 2^53 and the power of ten is exact too, so their quotient
// is the correctly rounded value of the decimal, as from_chars finds it.
constexpr std::ptrdiff_t kExactDigits = 15;
constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The plain decimal at `at`, [+|-] digits [(.|,) digits] with 15 digits at most, into `value`, and
// the mark of its fraction into `decimalMark` (0 when it has none): its end, or nullptr when none
// starts there (a text ParseReal may still read, when its mark is a point). Inline: it reads every
// number of the usual lines.
inline const char* ScanPlainDecimal(const char* at, const char* const end, double& value, char& decimalMark) {
    bool negative = false;
    if (at < end && (*at == '+' || *at == '-')) {
        negative = *at++ == '-';
    }
    // The integer digits, then the decimals: two tight loops, no state per character.
    std::uint64_t digits = 0;
    const char* const integerStart = at;
    while (at < end && static_cast<unsigned char>(*at - '0') < 10) {
        digits = digits * 10 + static_cast<std::uint64_t>(*at++ - '0');
    }
    std::ptrdiff_t count = at - integerStart, decimals = 0;
    decimalMark = 0;
    if (at < end && (*at == '.' || *at == ',')) {
        decimalMark = *at;
        const char* const fractionStart = ++at;
        while (at < end && static_cast<unsigned char>(*at - '0') < 10) {
            digits = digits * 10 + static_cast<std::uint64_t>(*at++ - '0');
        }
        decimals = at - fractionStart;
        count += decimals;
    }
    if (count == 0 || count > kExactDigits) {
        return nullptr;
    }
    const double magnitude = static_cast<double>(digits) / kPowersOfTen[decimals];
    value = negative ? -magnitude : magnitude;
    return at;
}

// The usual line, "LAT LON" or "EAST NORTH" in plain decimals with one decimal mark, a point or a
// comma, each number read as it is scanned: false for anything else, which the general reading
// then takes (and reads the same). `restAt` is where what follows the second number begins.
inline bool ReadPlainPair(std::string_view line, double& first, double& second, std::size_t& restAt,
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
