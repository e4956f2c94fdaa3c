// The scenario reader over arbitrary bytes: lines, words and numbers. It must never crash; the
// lines it splits hold no line end and give the same lines when joined and split again; the
// words of an accepted line, written back (quoted words with QuoteBytes), read as the same
// words; a number is accepted exactly when it fits the documented grammar, with the value the
// C library's reading gives, and a value formatted with FormatFixed reads back within half of
// its last digit.
#include "Host/Scenario/Words.hpp"
#include "Host/System/NumberText.hpp"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using nordlint::host::ScenarioWord;

void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

bool Digit(char c) {
    return c >= '0' && c <= '9';
}

// [+|-] digits [. digits] [e|E [+|-] digits], a digit in the mantissa, read the plain way.
bool RealGrammar(const std::string& s) {
    std::size_t i = 0, digits = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    for (; i < s.size() && Digit(s[i]); ++i)
        ++digits;
    if (i < s.size() && s[i] == '.')
        for (++i; i < s.size() && Digit(s[i]); ++i)
            ++digits;
    if (digits == 0)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        const std::size_t start = i;
        while (i < s.size() && Digit(s[i]))
            ++i;
        if (i == start)
            return false;
    }
    return i == s.size();
}

void CheckReal(const std::string& text, int decimals) {
    double value = 0.0;
    const bool accepted = nordlint::host::ParseReal(text, value);
    if (!RealGrammar(text)) {
        if (accepted)
            Fail("ParseReal accepted a text outside its grammar");
        return;
    }
    errno = 0;
    const double reference = std::strtod(text.c_str(), nullptr);
    if (std::isinf(reference)) {
        if (accepted)
            Fail("ParseReal accepted a value too large for a double");
        return;
    }
    if (!accepted)
        Fail("ParseReal refused a number that fits a double");
    // Below the normal range the reader may settle for zero, never for another value.
    if (value != reference && !(std::fabs(reference) < DBL_MIN && value == 0.0))
        Fail("ParseReal's value differs from strtod's");
    if (std::fabs(value) < 1e15) {
        const std::string formatted = nordlint::host::FormatFixed(value, decimals);
        double back = 0.0;
        if (!nordlint::host::ParseReal(formatted, back))
            Fail("FormatFixed wrote what ParseReal refuses");
        if (std::fabs(back - value) > 0.5 * std::pow(10.0, -decimals) * (1 + 1e-9) + std::fabs(value) * 1e-15)
            Fail("FormatFixed is off by more than half its last digit");
        if (formatted.rfind("-", 0) == 0 && back == 0.0)
            Fail("FormatFixed wrote a negative zero");
        double trimmed = 0.0;
        if (!nordlint::host::ParseReal(nordlint::host::FormatTrimmed(value, decimals), trimmed) ||
            trimmed != back)
            Fail("FormatTrimmed differs from FormatFixed");
    }
}

void CheckInteger(const std::string& text, long long min, long long max, bool hex) {
    long long value = 0;
    const bool accepted = nordlint::host::ParseInteger(text, min, max, value, hex);
    // The reference: sign, then 0x and hex digits (when allowed) or decimal digits, nothing else.
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int base = 10;
    if (hex && text.size() - i > 2 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    bool ok = i < text.size();
    unsigned long long magnitude = 0;
    for (; ok && i < text.size(); ++i) {
        const char c = text[i];
        int d = Digit(c)                             ? c - '0'
                : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
        if (d < 0 || magnitude > (ULLONG_MAX - static_cast<unsigned>(d)) / static_cast<unsigned>(base))
            ok = false;
        else
            magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(d);
    }
    if (ok) {
        const unsigned long long limit =
            negative ? 0ULL - static_cast<unsigned long long>(LLONG_MIN) : LLONG_MAX;
        ok = magnitude <= limit;
    }
    long long reference = 0;
    if (ok) {
        reference = negative ? static_cast<long long>(0ULL - magnitude) : static_cast<long long>(magnitude);
        ok = reference >= min && reference <= max;
    }
    if (accepted != ok)
        Fail("ParseInteger's decision differs from the reference");
    if (accepted && value != reference)
        Fail("ParseInteger's value differs from the reference");
}

std::string Rewritten(const std::vector<ScenarioWord>& words, bool& exact) {
    std::string line;
    exact = true;
    for (const ScenarioWord& w : words) {
        const std::string quoted = nordlint::host::QuoteBytes(w.text);
        // \xHH is for printing only: the reader has no such escape, so those cannot come back.
        if (quoted.find("\\x") != std::string::npos)
            exact = false;
        if (!line.empty())
            line += ' ';
        line += w.quoted ? quoted : w.text;
    }
    return line;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> lines = nordlint::host::SplitScenarioLines(text);
    std::string joined;
    for (const std::string& line : lines) {
        if (line.find_first_of("\r\n") != std::string::npos)
            Fail("a line holds a line end");
        joined += line + "\n";
    }
    if (nordlint::host::SplitScenarioLines(joined) != lines)
        Fail("joined and split again, the lines differ");

    for (const std::string& line : lines) {
        std::vector<ScenarioWord> words;
        std::string error;
        if (!nordlint::host::SplitScenarioLine(line, words, error)) {
            if (error.empty())
                Fail("a refused line has no message");
            continue;
        }
        bool exact = false;
        const std::string rewritten = Rewritten(words, exact);
        std::vector<ScenarioWord> again;
        if (exact && (!nordlint::host::SplitScenarioLine(rewritten, again, error) || again != words))
            Fail("the words written back read otherwise");
        for (const ScenarioWord& w : words) {
            CheckReal(w.text, static_cast<int>(w.text.size() % 10));
            CheckInteger(w.text, LLONG_MIN, LLONG_MAX, true);
            CheckInteger(w.text, -180, 180, false);
            CheckInteger(w.text, 0, 0xFFFFFFFFLL, true);
        }
    }
    return 0;
}
