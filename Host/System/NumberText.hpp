// Numbers read from scenario files and the command line: the same bytes mean the same number
// whatever the process locale, and a text that is not wholly one number is refused.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// WriteFixed for every value, by to_chars.
char* WriteFixedExact(char* p, double value, int decimals);

// FormatFixed's text written at `p`, which has room for kFixedRoom characters; returns its end.
// Fast for the usual numbers (a few decimals, below 2^51 when scaled), exact for every one. Inline:
// the batch verbs write one or two a line.
inline char* WriteFixed(char* p, double value, int decimals) {
    if (std::isnan(value)) {
        std::memcpy(p, "nan", 3);
        return p + 3;
    }
    static constexpr double kScales[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    constexpr double kFastLimit = 2251799813685248.0; // 2^51: the rounding below holds up to here
    if (decimals < 0 || decimals > 9 || !(std::abs(value) * kScales[decimals] < kFastLimit)) {
        return WriteFixedExact(p, value, decimals);
    }
    // Rounded half to even as to_chars does. Adding and taking away 1.5·2^52 rounds to an integer in
    // the default rounding mode, as rint does, without a call; that settles it unless the rounded
    // product lies halfway, where the product's rounding error decides: value·scale is exactly
    // product + error.
    constexpr double kRoundingShift = 6755399441055744.0; // 1.5·2^52
    const double scale = kScales[decimals];
    const double product = value * scale;
    double rounded = (product + kRoundingShift) - kRoundingShift;
    const double halfway = product - rounded; // exact
    if (halfway == 0.5 || halfway == -0.5) {
        const double error = std::fma(value, scale, -product);
        if (halfway > 0.0 && error > 0.0) {
            rounded += 1.0;
        } else if (halfway < 0.0 && error < 0.0) {
            rounded -= 1.0;
        }
    }
    if (rounded < 0.0) {
        *p++ = '-'; // not for a value that rounds to zero
    }
    // The scaled value (below 2^51, so 16 digits at most) as 16 digits with zeros in front: two
    // blocks of 8, each as four digit pairs that do not wait for each other, the first only when the
    // value has more than 8 digits. Then as many of them as the value has, one at least before the
    // point, and the point among them. Fixed-size copies from a buffer with room behind are single
    // moves, cheaper than a loop or a call.
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    static constexpr std::uint64_t kPowersOfTen[] = {1ull,
                                                     10ull,
                                                     100ull,
                                                     1000ull,
                                                     10000ull,
                                                     100000ull,
                                                     1000000ull,
                                                     10000000ull,
                                                     100000000ull,
                                                     1000000000ull,
                                                     10000000000ull,
                                                     100000000000ull,
                                                     1000000000000ull,
                                                     10000000000000ull,
                                                     100000000000000ull,
                                                     1000000000000000ull};
    constexpr int kDigits = 16;
    const std::uint64_t scaled = static_cast<std::uint64_t>(std::abs(rounded));
    char digits[kDigits + 16];
    const auto putEight = [](std::uint32_t v, char* out) {
        const std::uint32_t high = v / 10000, low = v % 10000;
        std::memcpy(out, kPairs + 2 * (high / 100), 2);
        std::memcpy(out + 2, kPairs + 2 * (high % 100), 2);
        std::memcpy(out + 4, kPairs + 2 * (low / 100), 2);
        std::memcpy(out + 6, kPairs + 2 * (low % 100), 2);
    };
    std::memset(digits + kDigits, 0, 16);
    int count = decimals + 1;
    if (scaled < kPowersOfTen[8]) {
        std::memset(digits, '0', 8);
        putEight(static_cast<std::uint32_t>(scaled), digits + 8);
        while (count < 8 && scaled >= kPowersOfTen[count]) {
            ++count;
        }
    } else {
        putEight(static_cast<std::uint32_t>(scaled / 100000000u), digits);
        putEight(static_cast<std::uint32_t>(scaled % 100000000u), digits + 8);
        count = count > 9 ? count : 9;
        while (count < kDigits && scaled >= kPowersOfTen[count]) {
            ++count;
        }
    }
    const int whole = count - decimals;
    std::memcpy(p, digits + kDigits - count, 16);
    p += whole;
    if (decimals > 0) {
        *p++ = '.';
        std::memcpy(p, digits + kDigits - decimals, 16);
        p += decimals;
    }
    return p;
}

// Upper-case hex digits, zero-padded to `width`, without a prefix: FormatHex(0x2A, 4) is "002A".
std::string FormatHex(unsigned long long value, std::size_t width);

// FormatFixed without the trailing zeros of the fraction (nor its point): "26.815", "32".
std::string FormatTrimmed(double value, int decimals);

} // namespace nordlint::host
