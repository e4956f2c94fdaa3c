// Numbers read from scenario files and the command line: the same bytes mean the same number
// whatever the process locale, and a text that is not wholly one number is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace nordlint::host {

// [+|-] digits [. digits] [e|E [+|-] digits], at least one digit before the exponent; no
// white space, hex, "inf" or "nan". A value too small for a double reads as a signed zero; one
// too large is refused.
bool ParseReal(std::string_view text, double& value);

// [+|-] decimal digits, or 0x / 0X and hex digits when `allowHex`; refused outside [min, max].
bool ParseInteger(std::string_view text, long long min, long long max, long long& value,
                  bool allowHex = false);

// printf's "%.*f" without the locale: exact digits, '.' as the separator, and no "-0.00" for a
// value that rounds to zero.
std::string FormatFixed(double value, int decimals);

// Room enough for WriteFixed: the largest double has 309 integer digits.
constexpr std::size_t kFixedRoom = 400;
// FormatFixed's text written at `p`, which has room for kFixedRoom characters; returns its end.
// Fast for the usual numbers (a few decimals, below 2^51 when scaled), exact for every one.
char* WriteFixed(char* p, double value, int decimals);

// Upper-case hex digits, zero-padded to `width`, without a prefix: FormatHex(0x2A, 4) is "002A".
std::string FormatHex(unsigned long long value, std::size_t width);

// FormatFixed without the trailing zeros of the fraction (nor its point): "26.815", "32".
std::string FormatTrimmed(double value, int decimals);

} // namespace nordlint::host
