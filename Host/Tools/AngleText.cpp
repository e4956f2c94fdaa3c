#include "Host/Tools/AngleText.hpp"

#include "Host/System/NumberText.hpp"
#include "Host/Tools/InputText.hpp"
#include "Host/Tools/NumberReading.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace nordlint::host::cli {
namespace {

// The marks as they come from keyboards and word processors: ° (and the look-alike º), d or D; '
// ′ ’ for minutes; " ″ ” or two ' for seconds.
constexpr std::string_view kDegreeMarks[] = {"\xC2\xB0", "\xC2\xBA", "d", "D"};
constexpr std::string_view kMinuteMarks[] = {"'", "\xE2\x80\xB2", "\xE2\x80\x99"};
constexpr std::string_view kSecondMarks[] = {"\"", "''", "\xE2\x80\xB3", "\xE2\x80\x9D"};

template <std::size_t N>
std::size_t MarkAt(std::string_view text, std::size_t at, const std::string_view (&marks)[N]) {
    for (std::string_view mark : marks) {
        if (text.substr(at, mark.size()) == mark) {
            return mark.size();
        }
    }
    return 0;
}

bool IsDigit(char ch) {
    return static_cast<unsigned char>(ch - '0') < 10;
}

bool IsHemisphere(char ch) {
    return ch == 'N' || ch == 'S' || ch == 'E' || ch == 'W';
}

// A part of an angle: digits, and a fraction after '.' or ','.
struct Part {
    std::size_t end = 0; // 0: none
    double value = 0.0;
    char decimalMark = 0;
};

Part ScanPart(std::string_view text, std::size_t at) {
    Part part;
    if (at >= text.size() || !IsDigit(text[at])) {
        return part;
    }
    const char* const start = text.data() + at;
    const char* const end = text.data() + text.size();
    const char* stop = ScanPlainDecimal(start, end, part.value, part.decimalMark);
    if (stop == nullptr) {
        // More digits than the shortcut reads exactly: the long way.
        std::size_t i = at;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
        }
        if (i + 1 < text.size() && (text[i] == '.' || text[i] == ',') && IsDigit(text[i + 1])) {
            part.decimalMark = text[i++];
            while (i < text.size() && IsDigit(text[i])) {
                ++i;
            }
        }
        std::string number(text.substr(at, i - at));
        if (part.decimalMark == ',') {
            number[number.find(',')] = '.';
        }
        if (!ParseReal(number, part.value)) {
            return part;
        }
        stop = text.data() + i;
    } else if (part.decimalMark != 0 && stop[-1] == part.decimalMark) {
        // A mark without digits after it belongs to what follows (50.d is no angle).
        return Part{};
    }
    part.end = static_cast<std::size_t>(stop - text.data());
    return part;
}

std::size_t SkipBlanks(std::string_view text, std::size_t at) {
    while (at < text.size() && IsBlank(text[at])) {
        ++at;
    }
    return at;
}

// Whether a token may end at `at`: the text's end or a blank.
bool EndsThere(std::string_view text, std::size_t at) {
    return at == text.size() || IsBlank(text[at]);
}

} // namespace

std::size_t ScanAngle(std::string_view text, AngleText& angle) {
    angle = AngleText{};
    std::size_t at = 0;
    char prefix = 0;
    if (at < text.size() && IsHemisphere(text[at])) {
        prefix = text[at++]; // right before the number: N50°04'31.8"
    }
    bool negative = false;
    if (prefix == 0 && at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at++] == '-';
    }
    const Part degrees = ScanPart(text, at);
    if (degrees.end == 0) {
        return 0;
    }
    at = degrees.end;
    Part parts[3] = {degrees, {}, {}};
    int count = 1;
    if (at < text.size() && text[at] == ':') {
        // 50:04:31.8 or 50:04.5, without blanks.
        angle.marked = true;
        while (count < 3 && at < text.size() && text[at] == ':') {
            const Part next = ScanPart(text, at + 1);
            if (next.end == 0) {
                return 0;
            }
            parts[count++] = next;
            at = next.end;
        }
    } else if (const std::size_t degreeMark = MarkAt(text, at, kDegreeMarks); degreeMark > 0) {
        angle.marked = true;
        at += degreeMark;
        // Minutes, then seconds: each with its mark, or without one as the last part right behind the
        // one before (50°04'31.8).
        for (int k = 1; k < 3; ++k) {
            const std::size_t from = SkipBlanks(text, at);
            const Part next = ScanPart(text, from);
            if (next.end == 0) {
                break;
            }
            const std::size_t mark =
                k == 1 ? MarkAt(text, next.end, kMinuteMarks) : MarkAt(text, next.end, kSecondMarks);
            // A second mark '' must not be read as two minute marks, nor " taken for a minute mark.
            if (mark > 0) {
                parts[count++] = next;
                at = next.end + mark;
                continue;
            }
            if (from == at && (EndsThere(text, next.end) || IsHemisphere(text[next.end]))) {
                parts[count++] = next;
                at = next.end;
            }
            break;
        }
    }
    // The hemisphere: right behind the number, or after blanks behind a mark.
    char suffix = 0;
    if (at < text.size() && IsHemisphere(text[at]) && EndsThere(text, at + 1)) {
        suffix = text[at++];
    } else if (angle.marked) {
        const std::size_t from = SkipBlanks(text, at);
        if (from > at && from < text.size() && IsHemisphere(text[from]) && EndsThere(text, from + 1)) {
            suffix = text[from];
            at = from + 1;
        }
    }
    if (!EndsThere(text, at) || (prefix != 0 && suffix != 0) || (suffix != 0 && negative)) {
        return 0;
    }
    // Only the last part has a fraction; minutes and seconds below 60.
    for (int k = 0; k < count; ++k) {
        if ((k + 1 < count && parts[k].decimalMark != 0) || (k > 0 && !(parts[k].value < 60.0))) {
            return 0;
        }
        if (parts[k].decimalMark != 0) {
            angle.decimalMark = parts[k].decimalMark;
        }
    }
    if (!angle.marked && suffix == 0 && prefix == 0) {
        return 0; // a plain number is the number reader's
    }
    const double magnitude = parts[0].value + parts[1].value / 60.0 + parts[2].value / 3600.0;
    angle.degrees = negative ? -magnitude : magnitude;
    angle.hemisphere = prefix != 0 ? prefix : suffix;
    return at;
}

const char* ScanCompactDms(const char* at, const char* const end, AngleText& angle) {
    double parts[3];
    char marks[3];
    for (int k = 0; k < 3; ++k) {
        if (at == end || !IsDigit(*at)) {
            return nullptr;
        }
        at = ScanPlainDecimal(at, end, parts[k], marks[k]);
        if (at == nullptr || at == end || (k < 2 && marks[k] != 0) || (k > 0 && !(parts[k] < 60.0))) {
            return nullptr;
        }
        if (k == 0) {
            if (*at == 'd') {
                ++at;
            } else if (end - at >= 2 && at[0] == kDegreeMarks[0][0] && at[1] == kDegreeMarks[0][1]) {
                at += 2;
            } else {
                return nullptr;
            }
        } else if (*at++ != (k == 1 ? '\'' : '"')) {
            return nullptr;
        }
    }
    if (at == end || !IsHemisphere(*at) || (at + 1 != end && !IsBlank(at[1]))) {
        return nullptr;
    }
    if (marks[2] != 0 && at[-2] == marks[2]) {
        return nullptr; // a mark without digits after it
    }
    angle.hemisphere = *at++;
    angle.decimalMark = marks[2];
    angle.marked = true;
    angle.degrees = parts[0] + parts[1] / 60.0 + parts[2] / 3600.0;
    return at;
}

char* WriteDms(char* p, double degrees, bool latitude, char decimalMark) {
    constexpr double kUnitsPerSecond = 1e5; // 10^kSecondDecimals
    static_assert(kSecondDecimals == 5, "kUnitsPerSecond follows the decimals");
    constexpr double kLargest = 1e9; // beyond it no angle is meant: the plain number instead
    if (!(std::abs(degrees) < kLargest)) {
        return WriteFixed(p, degrees, kSecondDecimals);
    }
    const auto units = static_cast<std::uint64_t>(std::llround(std::abs(degrees) * 3600.0 * kUnitsPerSecond));
    const auto unitsPerMinute = static_cast<std::uint64_t>(60 * kUnitsPerSecond);
    const auto unitsPerDegree = 60 * unitsPerMinute;
    const std::uint64_t whole = units / unitsPerDegree;
    const std::uint64_t minutes = units % unitsPerDegree / unitsPerMinute;
    const std::uint64_t seconds = units % unitsPerMinute;
    const bool positive = degrees >= 0.0 || units == 0;
    char digits[20];
    std::size_t count = 0;
    std::uint64_t rest = whole;
    do {
        digits[count++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest > 0);
    while (count > 0) {
        *p++ = digits[--count];
    }
    std::memcpy(p, kDegreeMarks[0].data(), kDegreeMarks[0].size());
    p += kDegreeMarks[0].size();
    *p++ = static_cast<char>('0' + minutes / 10);
    *p++ = static_cast<char>('0' + minutes % 10);
    *p++ = '\'';
    const auto integerSeconds =
        static_cast<std::uint64_t>(seconds / static_cast<std::uint64_t>(kUnitsPerSecond));
    *p++ = static_cast<char>('0' + integerSeconds / 10);
    *p++ = static_cast<char>('0' + integerSeconds % 10);
    *p++ = decimalMark;
    std::uint64_t fraction = seconds % static_cast<std::uint64_t>(kUnitsPerSecond);
    for (int k = kSecondDecimals - 1; k >= 0; --k) {
        p[k] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    p += kSecondDecimals;
    *p++ = '"';
    *p++ = latitude ? (positive ? 'N' : 'S') : (positive ? 'E' : 'W');
    return p;
}

} // namespace nordlint::host::cli
