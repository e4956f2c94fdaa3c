#include "North/DecimalText.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace nordlint {
namespace {

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsHexDigit(char c) {
    return IsDigit(c) || (Lower(c) >= 'a' && Lower(c) <= 'f');
}

// Takes the lower-case `rest` at p, whatever the case of the input; false at the first
// character that differs, which the scanner has then taken too.
bool Take(const char*& p, const char* end, const char* rest) {
    for (; *rest != '\0'; ++rest, ++p)
        if (p == end || Lower(*p) != *rest)
            return false;
    return true;
}

// Whether an out-of-range conversion was too small rather than too large: where the first
// significant digit stands, counted in digits of the base from the units place, plus the
// written exponent in the same units. Out of range it lies beyond ±300, never near zero.
bool TooSmall(const char* p, const char* last, bool hex) {
    long long integerDigits = 0, zerosAfterPoint = 0;
    bool point = false, significant = false;
    for (; p != last && (*p == '.' || (hex ? IsHexDigit(*p) : IsDigit(*p))); ++p) {
        if (*p == '.') {
            point = true;
        } else if (significant || *p != '0') {
            significant = true;
            if (!point)
                ++integerDigits;
        } else if (point) {
            ++zerosAfterPoint;
        }
    }
    long long exponent = 0;
    if (p != last && Lower(*p) == (hex ? 'p' : 'e')) {
        ++p;
        const bool negative = p != last && *p == '-';
        if (p != last && (*p == '-' || *p == '+'))
            ++p;
        for (; p != last && IsDigit(*p); ++p)
            exponent = std::min(exponent * 10 + (*p - '0'), 1000000000000LL);
        exponent = negative ? -exponent : exponent;
    }
    const long long lead = integerDigits > 0 ? integerDigits : -zerosAfterPoint;
    return (hex ? 4 * lead : lead) + exponent < 0;
}

// strtod over the collected characters (no sign): false when it converts nothing.
bool Convert(const char* first, const char* last, bool hex, double& value) {
    double v = 0.0;
    std::from_chars_result r = hex ? std::from_chars(first + 2, last, v, std::chars_format::hex)
                                   : std::from_chars(first, last, v, std::chars_format::general);
    if (r.ec == std::errc::invalid_argument) {
        // "0x" without a hex digit after it: strtod takes the "0" alone.
        if (!hex)
            return false;
        v = 0.0;
    } else if (r.ec == std::errc::result_out_of_range) {
        // strtod gives the nearest value: zero below the smallest, infinity above the largest.
        v = TooSmall(hex ? first + 2 : first, last, hex) ? 0.0 : std::numeric_limits<double>::infinity();
    }
    value = v;
    return true;
}

} // namespace

void AppendFixed(GS::ByteString& text, double value, int decimals) {
    // The largest double has 309 integer digits; a sign, a point and the decimals come on top.
    char buffer[400];
    const int places = decimals < 0 ? 0 : decimals > 60 ? 60 : decimals;
    std::to_chars_result r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, places);
    const char* first = buffer;
    if (r.ec != std::errc())
        r.ptr = buffer;
    if (r.ptr != buffer && buffer[0] == '-') {
        bool zero = true;
        for (const char* c = buffer + 1; c != r.ptr; ++c)
            zero = zero && (*c == '0' || *c == '.');
        if (zero)
            ++first;
    }
    text.append(first, static_cast<std::size_t>(r.ptr - first));
}

GS::ByteString FixedText(double value, int decimals) {
    GS::ByteString text;
    AppendFixed(text, value, decimals);
    return text;
}

bool IsCSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

const char* SkipCSpace(const char* p, const char* end) {
    while (p != end && IsCSpace(*p))
        ++p;
    return p;
}

bool ScanIntField(const char*& p, const char* end, std::int32_t& value) {
    p = SkipCSpace(p, end);
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    const char* digits = p;
    // Counting stops just past 2^63, the largest magnitude strtol can hand back.
    constexpr std::uint64_t Cap = std::uint64_t(1) << 63;
    std::uint64_t magnitude = 0;
    for (; p != end && IsDigit(*p); ++p) {
        const unsigned d = static_cast<unsigned>(*p - '0');
        magnitude = magnitude > (Cap + 1 - d) / 10 ? Cap + 1 : magnitude * 10 + d;
    }
    if (p == digits)
        return false;
    const std::uint64_t clamped =
        negative ? (magnitude >= Cap ? Cap : 0 - magnitude) : (magnitude >= Cap ? Cap - 1 : magnitude);
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(clamped));
    return true;
}

bool ScanRealField(const char*& p, const char* end, double& value) {
    p = SkipCSpace(p, end);
    if (p == end)
        return false;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        if (++p == end)
            return false;
    }
    const char* first = p;
    const double sign = negative ? -1.0 : 1.0;

    if (Lower(*p) == 'n') {
        if (!Take(p, end, "nan"))
            return false;
        value = std::copysign(std::numeric_limits<double>::quiet_NaN(), sign);
        return true;
    }
    if (Lower(*p) == 'i') {
        if (!Take(p, end, "inf"))
            return false;
        // Once an 'i' follows, the scanner insists on the whole "infinity".
        if (p != end && Lower(*p) == 'i' && !Take(p, end, "inity"))
            return false;
        value = sign * std::numeric_limits<double>::infinity();
        return true;
    }

    bool hex = false, digit = false, point = false, exponent = false;
    if (*p == '0') {
        ++p;
        if (p != end && Lower(*p) == 'x') {
            hex = true;
            ++p;
        } else {
            digit = true;
        }
    }
    const char mark = hex ? 'p' : 'e';
    for (; p != end; ++p) {
        const char c = *p;
        if (IsDigit(c) || (hex && !exponent && IsHexDigit(c)))
            digit = true;
        else if (exponent && Lower(p[-1]) == mark && (c == '+' || c == '-'))
            continue;
        else if (digit && !exponent && Lower(c) == mark)
            exponent = point = true;
        else if (!point && c == '.')
            point = true;
        else
            break;
    }
    if (p == first || (hex && p == first + 2))
        return false;
    double v = 0.0;
    if (!Convert(first, p, hex, v))
        return false;
    value = negative ? -v : v;
    return true;
}

} // namespace nordlint
