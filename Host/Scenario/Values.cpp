/*
 * Turns the words of a scenario into range-checked values, and values back into the text that
 * messages and printouts show. The readers return false on bad input and mostly leave the message
 * to the caller; DurationNs words its own. Dates and times are split at their separator, each part
 * is checked as plain digits, and the result is written once all parts have passed. Some other
 * readers have already changed an output when they return false, so a caller should use outputs
 * only after true.
 */
#include "Host/Scenario/Values.hpp"

#include "Geodesy/Degrees.hpp"

#include <charconv>
#include <cmath>
#include <vector>

namespace nordlint::host::scenario {
namespace {

// The width is a minimum: 7 at width 2 gives 07, while 12345 at width 4 keeps all five digits.
std::string ZeroPadded(unsigned value, std::size_t width) {
    std::string digits = Decimal(value);
    return digits.size() < width ? std::string(width - digits.size(), '0') + digits : digits;
}

// One part of a date or time: digits only, no sign.
bool ReadDigits(std::string_view text, std::size_t maxDigits, long long min, long long max,
                long long& value) {
    // Checking the characters first keeps out signs and spaces whatever ParseInteger accepts.
    // Leading zeros count towards maxDigits, so 007 is refused as a month.
    if (text.empty() || text.size() > maxDigits ||
        text.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    return ParseInteger(text, min, max, value);
}

// Empty parts are kept: 2024--01 gives three parts with an empty middle one, and an empty text
// gives one empty part. The views point into the caller's text and must not outlive it.
std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        std::size_t at = text.find(separator, start);
        parts.push_back(
            text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            return parts;
        start = at + 1;
    }
}

// The month must be 1 to 12, since it indexes the table unchecked. February has 29 days in 2024
// and 2000, but 28 in 1900.
long long DaysInMonth(long long year, long long month) {
    static const long long days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

} // namespace

// ---- texts -----------------------------------------------------------------------------------

bool Is(const ScenarioWord& word, std::string_view keyword) {
    // Quoting turns a keyword into plain text, so a quoted "none" or "off" can be used as a value.
    return !word.quoted && word.text == keyword;
}

std::string Shown(const ScenarioWord& word) {
    return word.quoted ? QuoteBytes(word.text) : "'" + word.text + "'";
}

std::string Decimal(long long value) {
    // The longest value, -9223372036854775808, takes 20 characters, so the conversion always fits.
    // to_chars writes no terminator, hence the length taken from r.ptr.
    char b[24];
    std::to_chars_result r = std::to_chars(b, b + sizeof b, value);
    return std::string(b, r.ptr);
}

std::string Hex(unsigned long long value, std::size_t width) {
    return "0x" + FormatHex(value, width);
}

std::string IntegerRange(long long min, long long max) {
    return "an integer " + Decimal(min) + ".." + Decimal(max);
}

// Gives, for example, 2024-03-05 07:08:09 summer=1. Decimal prints the flag as a number, where a
// stream would print the byte as a character.
std::string DateTimeText(const NlDateTime& dt, std::uint8_t flag) {
    return ZeroPadded(dt.year, 4) + "-" + ZeroPadded(dt.month, 2) + "-" + ZeroPadded(dt.day, 2) + " " +
           ZeroPadded(dt.hour, 2) + ":" + ZeroPadded(dt.minute, 2) + ":" + ZeroPadded(dt.second, 2) +
           " summer=" + Decimal(flag);
}

std::string GuidText(const GS::Guid& g) {
    GS::ByteString b = g.ToUniString().ToCStr(GS::CC_Bytes);
    return std::string(b.data(), b.size());
}

// ---- numbers ---------------------------------------------------------------------------------

bool ReadInteger(const ScenarioWord& word, long long min, long long max, long long& value, bool allowHex) {
    return !word.quoted && ParseInteger(word.text, min, max, value, allowHex);
}

// Both bounds are inclusive, and value keeps its old content on failure.
bool ReadReal(std::string_view text, double min, double max, double& value) {
    double v = 0;
    if (!ParseReal(text, v) || v < min || v > max)
        return false;
    value = v;
    return true;
}

bool ReadReal(std::string_view text, double& value) {
    // The largest finite doubles as bounds refuse an infinity.
    return ReadReal(text, -std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), value);
}

bool ReadAngle(std::string_view text, double& radians) {
    double degrees = 0;
    if (!ReadReal(text, degrees))
        return false;
    radians = ToRadians(degrees);
    return true;
}

bool ReadFlag(std::string_view text, std::uint8_t& flag) {
    if (text != "0" && text != "1")
        return false;
    flag = text == "1" ? 1 : 0;
    return true;
}

// Also reports how many decimals were written, so 12.50 gives 5 - 2 - 1 = 2, trailing zero
// included. An exponent is refused because its characters would be counted as decimals.
bool ReadExpectedDegrees(std::string_view text, double& degrees, int& decimals) {
    if (text.find_first_of("eE") != std::string_view::npos || !ReadReal(text, degrees))
        return false;
    std::size_t dot = text.find('.');
    decimals = dot == std::string_view::npos ? 0 : static_cast<int>(text.size() - dot - 1);
    return decimals <= kMostDecimals;
}

// ---- dates, names, modes, durations ----------------------------------------------------------

bool ReadDate(std::string_view text, NlDateTime& dt) {
    std::vector<std::string_view> parts = SplitAt(text, '-');
    long long y = 0, m = 0, d = 0;
    // The order matters: the month is known to be 1 to 12 before DaysInMonth uses it. 2023-02-29
    // passes the general limit of 31 and then fails against 28. One-digit months and days are
    // accepted.
    if (parts.size() != 3 || !ReadDigits(parts[0], 4, 1, 9999, y) || !ReadDigits(parts[1], 2, 1, 12, m) ||
        !ReadDigits(parts[2], 2, 1, 31, d) || d > DaysInMonth(y, m))
        return false;
    dt.year = static_cast<std::uint16_t>(y);
    dt.month = static_cast<std::uint16_t>(m);
    dt.day = static_cast<std::uint16_t>(d);
    return true;
}

bool ReadTime(std::string_view text, NlDateTime& dt) {
    std::vector<std::string_view> parts = SplitAt(text, ':');
    long long h = 0, mi = 0, s = 0;
    // Seconds may be left out and are then set to 0: 7:05 gives 7, 5 and 0. 24:00 is refused.
    if ((parts.size() != 2 && parts.size() != 3) || !ReadDigits(parts[0], 2, 0, 23, h) ||
        !ReadDigits(parts[1], 2, 0, 59, mi) || (parts.size() == 3 && !ReadDigits(parts[2], 2, 0, 59, s)))
        return false;
    dt.hour = static_cast<std::uint16_t>(h);
    dt.minute = static_cast<std::uint16_t>(mi);
    dt.second = static_cast<std::uint16_t>(s);
    return true;
}

bool ReadGuid(const ScenarioWord& word, GS::Guid& guid) {
    return !word.quoted && GS::Guid::Parse(word.text.c_str(), guid);
}

// Splits at the first colon, with the type code before it and the database's GUID after it. The
// type code may already be stored when the GUID turns out bad.
bool ReadWindow(std::string_view text, WindowRef& window) {
    std::size_t colon = text.find(':');
    return colon != std::string_view::npos && ReadInteger(text.substr(0, colon), window.typeCode) &&
           GS::Guid::Parse(std::string(text.substr(colon + 1)).c_str(), window.database);
}

// Packs four printable ASCII characters other than space into 32 bits, the first in the highest
// byte: ABCD gives 0x41424344.
bool ReadSelector(const ScenarioWord& word, std::uint32_t& selector) {
    if (word.quoted || word.text.size() != 4)
        return false;
    selector = 0;
    for (char c : word.text) {
        if (c < 0x21 || c > 0x7E)
            return false;
        selector = (selector << 8) | static_cast<std::uint8_t>(c);
    }
    return true;
}

// badCount separates the two ways to fail: nth=0 sets it, while an unknown mode leaves it false.
// nth is written only for the nth= form.
bool ReadFaultMode(const ScenarioWord& word, FaultMode& mode, std::uint64_t& nth, bool& badCount) {
    badCount = false;
    if (Is(word, "always"))
        mode = FaultMode::Always;
    else if (Is(word, "once"))
        mode = FaultMode::Once;
    else if (Is(word, "off"))
        mode = FaultMode::Off;
    else if (!word.quoted && word.text.rfind("nth=", 0) == 0) {
        long long n = 0;
        badCount =
            !ParseInteger(std::string_view(word.text).substr(4), 1, std::numeric_limits<long long>::max(), n);
        mode = FaultMode::Nth;
        nth = static_cast<std::uint64_t>(n);
        return !badCount;
    } else
        return false;
    return true;
}

// Splits at the first character that is neither digit nor dot: 1.5s gives 1.5 and s, so 1500000000
// ns. A sign leaves no number in front, and a bare 15 has no unit; both are refused.
bool DurationNs(const std::string& text, std::int64_t now, std::int64_t& ns, std::string& error) {
    std::size_t unitAt = text.find_first_not_of("0123456789.");
    double amount = 0;
    if (unitAt == 0 || unitAt == std::string::npos ||
        !ParseReal(std::string_view(text).substr(0, unitAt), amount)) {
        error = "bad duration '" + text + "' (for example 900ms, 15s, 2min)";
        return false;
    }
    std::string unit = text.substr(unitAt);
    double scale = unit == "ms" ? 1e6 : unit == "s" ? 1e9 : unit == "min" ? 60e9 : 0;
    if (scale == 0) {
        error = "bad duration unit '" + unit + "' (ms, s or min)";
        return false;
    }
    const double exact = amount * scale;
    // llround has no defined result for values outside its range, so the limit of 2 to the power
    // 63 is tested first; -1 then leads into the refusal below.
    const double twoTo63 = 9223372036854775808.0;
    long long rounded = exact < twoTo63 ? std::llround(exact) : -1;
    // Comparing with the time that is left avoids forming now + rounded, which could overflow.
    // This needs a now that is not negative.
    if (rounded < 0 || rounded > std::numeric_limits<std::int64_t>::max() - now) {
        error = "duration '" + text + "' runs the host's clock past its end";
        return false;
    }
    ns = rounded;
    return true;
}

} // namespace nordlint::host::scenario
