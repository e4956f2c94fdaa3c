/*
 * Holds the character-level rules under the parser: splitting a line into words and judging
 * whether a word is a number, type code, name or valid text. The functions keep no state and
 * report failure by returning false, and only SplitWords gives a message. ParseWord handles
 * hexadecimal itself and leaves the rest to ParseNumber. Range checks use bounds from the caller,
 * so one routine serves ids, item numbers and icon sizes alike.
 */
#include "rescomp/SourceWords.hpp"

#include "RS/ResourceFormat.hpp"

#include <cctype>

namespace rescomp::source {

// Decodes one code point per round: the lead byte gives the number of continuation bytes and the
// smallest value that length may encode. E2 82 AC yields 0x20AC, above the three-byte minimum of
// 0x800. An empty string passes.
bool IsCleanUtf8(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            if (b < 0x20 || b == 0x7F)
                return false;
            ++i;
            continue;
        }
        int extra;
        char32_t cp, min;
        if ((b & 0xE0) == 0xC0)
            extra = 1, cp = b & 0x1F, min = 0x80;
        else if ((b & 0xF0) == 0xE0)
            extra = 2, cp = b & 0x0F, min = 0x800;
        else if ((b & 0xF8) == 0xF0)
            extra = 3, cp = b & 0x07, min = 0x10000;
        else
            return false;
        // The bytes left, lead included, must outnumber `extra`, or the loop below would read past
        // the sequence's end.
        if (s.size() - i <= static_cast<std::size_t>(extra))
            return false;
        for (int k = 1; k <= extra; ++k) {
            unsigned char c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // `min` catches overlong forms: C0 80 decodes to 0, below 0x80.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

namespace {

// The resource source's strings take fewer escapes than the scenario language: no CR and no NUL
// in a resource text.
constexpr nordlint::words::Dialect kSourceWords{"\"\\nt", "unterminated string",
                                                "a string must be followed by a space or the end of the line",
                                                false, false};

} // namespace

// With both dialect flags false, a '#' after the first word and a '"' inside an unquoted word are
// ordinary letters.
bool SplitWords(const std::string& line, std::vector<Word>& words, std::string& error) {
    return nordlint::words::SplitQuotedWords(line, kSourceWords, words, error);
}

// The length limit keeps the sum at or below 999999999999, so it cannot overflow. A lone "-" and a
// leading "+" are refused, while leading zeros pass. `value` is written before the range check:
// 300 against 1 to 256 returns false but leaves 300 behind.
bool ParseNumber(const std::string& s, long long low, long long high, long long& value) {
    if (s.empty() || s.size() > 12)
        return false;
    std::size_t i = s[0] == '-' ? 1 : 0;
    if (i == s.size())
        return false;
    long long v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        v = v * 10 + (s[i] - '0');
    }
    value = s[0] == '-' ? -v : v;
    return value >= low && value <= high;
}

bool ParseWord(const std::string& s, long long low, long long high, long long& value) {
    // Anything but 0x with one to eight digits goes to ParseNumber, which then refuses the 'x' of
    // a bare "0x" or an overlong form.
    if (s.size() < 3 || s.size() > 10 || s[0] != '0' || (s[1] != 'x' && s[1] != 'X'))
        return ParseNumber(s, low, high, value);
    long long v = 0;
    for (std::size_t i = 2; i < s.size(); ++i) {
        char c = s[i];
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        if (digit < 0)
            return false;
        v = v * 16 + digit;
    }
    // Hexadecimal is never negative: 0x1F is 31, and 0xFFFFFFFF is 4294967295, not -1.
    value = v;
    return value >= low && value <= high;
}

bool StartsWithDigit(const Word& w) {
    return !w.quoted && !w.text.empty() && w.text[0] >= '0' && w.text[0] <= '9';
}

// "-0.5" and "12" pass; ".5", "5.", "1.2.3" and "-" do not. The digit count is tested first, so
// `back()` is not reached on an empty string.
bool IsDecimal(const std::string& s) {
    std::size_t i = !s.empty() && s[0] == '-' ? 1 : 0;
    std::size_t digits = 0;
    bool point = false;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9')
            ++digits;
        else if (s[i] == '.' && !point && digits > 0)
            point = true;
        else
            return false;
    }
    return digits > 0 && s.back() != '.';
}

bool ParseType(const std::string& s, std::uint32_t& type) {
    if (s.size() != 4)
        return false;
    for (char c : s)
        if (c < 0x21 || c > 0x7E)
            return false;
    type = rsformat::TypeCode(s[0], s[1], s[2], s[3]);
    return true;
}

const char* const kItemOptions[] = {"style", "words", "text", "icon", "range", "anchor", "tip", "name"};

// The casts matter: isalpha and isalnum are undefined for negative values other than EOF.
bool IsCodeName(const std::string& s) {
    if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0])))
        return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return false;
    return true;
}

} // namespace rescomp::source
