// Numbers read from scenario files and the command line: the same bytes mean the same number
// whatever the process locale, and a text that is not wholly one number is refused.
#pragma once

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

// A hex digit's value, 0 to 15, in either case; -1 for any other byte.
int HexValue(char c);

// printf's "%.*f" without the locale: exact digits, '.' as the separator, and no "-0.00" for a
// value that rounds to zero.
std::string FormatFixed(double value, int decimals);

// FormatFixed without the trailing zeros of the fraction (nor its point): "26.815", "32".
std::string FormatTrimmed(double value, int decimals);

} // namespace nordlint::host
