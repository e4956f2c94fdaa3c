// How the verbs read a number: the same bytes give the same double as ParseReal, whatever the
// locale, with a shortcut for the plain decimals that make up nearly every line of a survey.
#pragma once

#include <cstddef>
#include <string_view>

namespace nordlint::host {

// The number in `text`, exactly as ParseReal reads it, with a shortcut for the usual plain decimal.
bool ReadDecimal(std::string_view text, double& value);

namespace cli {

// The plain decimal at `at`, [+|-] digits [(.|,) digits] with 15 digits at most, into `value`, and
// the mark of its fraction into `decimalMark` (0 when it has none): its end, or nullptr when none
// starts there (a text ParseReal may still read, when its mark is a point).
const char* ScanPlainDecimal(const char* at, const char* end, double& value, char& decimalMark);

// The usual line, "LAT LON" or "EAST NORTH" in plain decimals with one decimal mark, a point or a
// comma, each number read as it is scanned: false for anything else, which the general reading
// then takes (and reads the same). `restAt` is where what follows the second number begins.
bool ReadPlainPair(std::string_view line, double& first, double& second, std::size_t& restAt,
                   char& decimalMark);

} // namespace cli
} // namespace nordlint::host
