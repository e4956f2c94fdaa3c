#include "Host/System/NumberText.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <system_error>

namespace nordlint::host {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t SkipDigits(std::string_view text, std::size_t i) {
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    return i;
}

} // namespace

bool ParseReal(std::string_view text, double& value) {
    bool negative = false;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const std::size_t mantissaStart = i;
    std::size_t j = SkipDigits(text, i);
    std::size_t digits = j - i;
    if (j < text.size() && text[j] == '.') {
        std::size_t k = SkipDigits(text, j + 1);
        digits += k - (j + 1);
        j = k;
    }
    if (digits == 0)
        return false;
    bool exponentNegative = false;
    if (j < text.size() && (text[j] == 'e' || text[j] == 'E')) {
        std::size_t k = j + 1;
        if (k < text.size() && (text[k] == '+' || text[k] == '-'))
            exponentNegative = text[k++] == '-';
        std::size_t end = SkipDigits(text, k);
        if (end == k)
            return false;
        j = end;
    }
    if (j != text.size())
        return false;
    // The grammar is checked above; from_chars only converts (it takes no '+').
    double v = 0.0;
    const char* first = text.data() + mantissaStart;
    const char* last = text.data() + text.size();
    std::from_chars_result r = std::from_chars(first, last, v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Out of range both ways; a negative exponent with nonzero digits can only be too small.
        if (!exponentNegative)
            return false;
        v = 0.0;
    } else if (r.ec != std::errc() || r.ptr != last || !std::isfinite(v)) {
        return false;
    }
    value = negative ? -v : v;
    return true;
}

bool ParseInteger(std::string_view text, long long min, long long max, long long& value, bool allowHex) {
    bool negative = false;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int base = 10;
    if (allowHex && text.size() - i > 2 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i == text.size())
        return false;
    unsigned long long magnitude = 0;
    const char* last = text.data() + text.size();
    std::from_chars_result r = std::from_chars(text.data() + i, last, magnitude, base);
    if (r.ec != std::errc() || r.ptr != last)
        return false;
    // Compared as magnitudes, so LLONG_MIN itself is representable.
    const unsigned long long limit = negative ? 0ull - static_cast<unsigned long long>(min < 0 ? min : 0)
                                              : static_cast<unsigned long long>(max < 0 ? 0 : max);
    if (magnitude > limit)
        return false;
    long long v = negative ? static_cast<long long>(0ull - magnitude) : static_cast<long long>(magnitude);
    if (v < min || v > max)
        return false;
    value = v;
    return true;
}

namespace {

// to_chars, whose digits are exact, for what the shortcut below does not take.
char* WriteFixedExact(char* p, double value, int decimals) {
    if (!std::isfinite(value)) {
        const std::string_view word = std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";
        return std::copy(word.begin(), word.end(), p);
    }
    std::to_chars_result r =
        std::to_chars(p, p + kFixedRoom, value, std::chars_format::fixed, decimals < 0 ? 0 : decimals);
    char* end = r.ec == std::errc() ? r.ptr : p;
    // No "-0.00" for a value that rounds to zero.
    if (end - p > 1 && *p == '-' && std::all_of(p + 1, end, [](char c) { return c == '0' || c == '.'; })) {
        std::copy(p + 1, end, p);
        --end;
    }
    return end;
}

} // namespace

char* WriteFixed(char* p, double value, int decimals) {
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
    // blocks of 8, each as four digit pairs that do not wait for each other. Then as many of them
    // as the value has, one at least before the point, and the point among them. Fixed-size copies
    // from a buffer with room behind are single moves, cheaper than a loop or a call.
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
    char digits[kDigits + 16] = {};
    const auto putEight = [](std::uint32_t v, char* out) {
        const std::uint32_t high = v / 10000, low = v % 10000;
        std::memcpy(out, kPairs + 2 * (high / 100), 2);
        std::memcpy(out + 2, kPairs + 2 * (high % 100), 2);
        std::memcpy(out + 4, kPairs + 2 * (low / 100), 2);
        std::memcpy(out + 6, kPairs + 2 * (low % 100), 2);
    };
    putEight(static_cast<std::uint32_t>(scaled / 100000000u), digits);
    putEight(static_cast<std::uint32_t>(scaled % 100000000u), digits + 8);
    int count = decimals + 1;
    while (count < kDigits && scaled >= kPowersOfTen[count]) {
        ++count;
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

std::string FormatFixed(double value, int decimals) {
    char buffer[kFixedRoom];
    return std::string(buffer, WriteFixed(buffer, value, decimals));
}

std::string FormatHex(unsigned long long value, std::size_t width) {
    char buffer[24];
    std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value, 16);
    std::string digits(buffer, r.ptr);
    for (char& c : digits)
        if (c >= 'a' && c <= 'f')
            c = static_cast<char>(c - 'a' + 'A');
    return digits.size() < width ? std::string(width - digits.size(), '0') + digits : digits;
}

std::string FormatTrimmed(double value, int decimals) {
    std::string text = FormatFixed(value, decimals);
    if (text.find('.') == std::string::npos)
        return text;
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text == "-0" ? "0" : text;
}

} // namespace nordlint::host
