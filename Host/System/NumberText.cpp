/*
 * Reads and writes numbers without the process locale. The parsers check that the whole text is
 * one number, leave the conversion to from_chars, and set the result only on success. The
 * formatters build on to_chars or the inline WriteFixed, which hands WriteFixedExact the values
 * its fast path does not take; FormatTrimmed then shortens what FormatFixed gives.
 */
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
    // A plain range test, so neither the locale nor a negative char can upset it.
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
    // Digits on both sides of the point are counted together, so "5." and ".5" pass while "."
    // alone is refused.
    std::size_t digits = j - i;
    if (j < text.size() && text[j] == '.') {
        std::size_t k = SkipDigits(text, j + 1);
        digits += k - (j + 1);
        j = k;
    }
    if (digits == 0)
        return false;
    bool exponentNegative = false;
    // The exponent's sign is remembered because from_chars reports too large and too small with
    // the same error code.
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
    // Starts behind the sign, which is put back at the end; "-0" therefore reads as negative zero.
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
    // Needs at least one character after the prefix. A bare "0x" is read as decimal, stops at the
    // 'x' and is refused.
    if (allowHex && text.size() - i > 2 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i == text.size())
        return false;
    unsigned long long magnitude = 0;
    const char* last = text.data() + text.size();
    // Reading into an unsigned type also refuses a second sign, as in "+-5", since from_chars
    // takes a minus only for signed types.
    std::from_chars_result r = std::from_chars(text.data() + i, last, magnitude, base);
    if (r.ec != std::errc() || r.ptr != last)
        return false;
    // Compared as magnitudes, so LLONG_MIN itself is representable.
    const unsigned long long limit = negative ? 0ull - static_cast<unsigned long long>(min < 0 ? min : 0)
                                              : static_cast<unsigned long long>(max < 0 ? 0 : max);
    if (magnitude > limit)
        return false;
    // Negating while still unsigned avoids signed overflow: a magnitude of 2^63 comes out as
    // LLONG_MIN.
    long long v = negative ? static_cast<long long>(0ull - magnitude) : static_cast<long long>(magnitude);
    // The limit above guards only the end on the sign's side. With a range of 10 to 20, "5" is
    // within the limit of 20 and is refused here.
    if (v < min || v > max)
        return false;
    value = v;
    return true;
}

// to_chars, whose digits are exact, for what WriteFixed's shortcut does not take.
char* WriteFixedExact(char* p, double value, int decimals) {
    if (!std::isfinite(value)) {
        const std::string_view word = std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";
        return std::copy(word.begin(), word.end(), p);
    }
    std::to_chars_result r =
        std::to_chars(p, p + kFixedRoom, value, std::chars_format::fixed, decimals < 0 ? 0 : decimals);
    // A text that does not fit in kFixedRoom gives back p, so the caller sees an empty text.
    char* end = r.ec == std::errc() ? r.ptr : p;
    // No "-0.00" for a value that rounds to zero.
    if (end - p > 1 && *p == '-' && std::all_of(p + 1, end, [](char c) { return c == '0' || c == '.'; })) {
        // Shifts the text left over its sign, "-0.00" to "0.00"; a forward copy may overlap this
        // way.
        std::copy(p + 1, end, p);
        --end;
    }
    return end;
}

std::string FormatFixed(double value, int decimals) {
    // The full room is needed even for short numbers, because WriteFixed copies blocks of 16 bytes
    // that can reach past the text's end.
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
    // The width is a minimum: 0x12345 at width 4 stays "12345".
    return digits.size() < width ? std::string(width - digits.size(), '0') + digits : digits;
}

std::string FormatTrimmed(double value, int decimals) {
    std::string text = FormatFixed(value, decimals);
    // Without a point the zeros belong to the integer, so "100" must stay whole; "nan" and "inf"
    // leave here too.
    if (text.find('.') == std::string::npos)
        return text;
    // The point stops this loop at the latest: "26.8150" becomes "26.815", and "30.000" becomes
    // "30." and then "30".
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text == "-0" ? "0" : text;
}

} // namespace nordlint::host
