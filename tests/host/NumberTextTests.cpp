/*
 * Checks how text becomes numbers and numbers become text. Both readers keep one contract: they
 * return true and store the value, or return false and leave the caller's variable alone. The
 * tables prove the second half by presetting the variable to -123, a value that no row expects.
 * The remaining tests cover fixed-decimal output, hex digits and independence from the C locale.
 */
#include "Host/System/HexText.hpp"
#include "Host/System/NumberText.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace nordlint::host {
namespace {

TEST(NumberText, ReadsOnlyWholePlainNumbers) {
    struct Case {
        std::string text;
        bool ok;
        double value;
    };
    // The last row gives its length, 7, because a plain literal would end at the zero byte and
    // read as a valid 90.
    const Case cases[] = {
        {"50.0755", true, 50.0755},
        {"+14.5", true, 14.5},
        {"-0.5", true, -0.5},
        {".5", true, 0.5},
        {"5.", true, 5.0},
        {"1e3", true, 1000.0},
        {"1E-3", true, 0.001},
        {"1e-400", true, 0.0}, // too small: zero
        {"", false, 0},
        {"-", false, 0},
        {".", false, 0},
        {"1e", false, 0},
        {"1e400", false, 0}, // too large
        {"90,5", false, 0},
        {" 1", false, 0},
        {"1 ", false, 0},
        {"0x10", false, 0},
        {"inf", false, 0},
        {"nan", false, 0},
        {"--1", false, 0},
        {std::string("90\0junk", 7), false, 0},
    };
    for (const auto& c : cases) {
        double v = -123.0;
        EXPECT_EQ(ParseReal(c.text, v), c.ok) << ::testing::PrintToString(c.text);
        EXPECT_EQ(v, c.ok ? c.value : -123.0)
            << ::testing::PrintToString(c.text) << ": a refused text leaves it";
    }
}

TEST(NumberText, ReadsIntegersInsideTheirRange) {
    struct Case {
        std::string text;
        long long min, max;
        bool hex;
        bool ok;
        long long value;
    };
    const long long lo = std::numeric_limits<long long>::min(), hi = std::numeric_limits<long long>::max();
    // Several rows would pass if the value were narrowed before the range check: 98036 cut to 16
    // bits is 32500, and 4294967297 cut to 32 bits is 1. The lowest long long has no positive
    // counterpart, so a reader that negates at the end would lose it.
    const Case cases[] = {
        {"32500", -32768, 32767, false, true, 32500},
        {"98036", -32768, 32767, false, false, 0},
        {"-32768", -32768, 32767, false, true, -32768},
        {"-32769", -32768, 32767, false, false, 0},
        {"4294967297", -2147483648LL, 2147483647, false, false, 0},
        {"-9223372036854775808", lo, hi, false, true, lo},
        {"9223372036854775808", lo, hi, false, false, 0},
        {"99999999999999999999", lo, hi, false, false, 0},
        {"0x81060030", -2147483648LL, 4294967295LL, true, true, 0x81060030LL},
        {"0x81060030", -2147483648LL, 4294967295LL, false, false, 0},
        {"0x", 0, 100, true, false, 0},
        {"1e3", 0, 10000, false, false, 0},
        {"1.0", 0, 10, false, false, 0},
        {"", 0, 10, false, false, 0},
        {"+7", 0, 10, false, true, 7},
        {"-0", 0, 10, false, true, 0},
    };
    for (const auto& c : cases) {
        long long v = -123;
        EXPECT_EQ(ParseInteger(c.text, c.min, c.max, v, c.hex), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : -123) << c.text;
    }
}

TEST(NumberText, WritesFixedDecimalsWithAPointAndNoNegativeZero) {
    EXPECT_EQ(FormatFixed(82.17939, 4), "82.1794");
    EXPECT_EQ(FormatFixed(-741907.1894, 3), "-741907.189");
    // Rounding leaves zero with a minus sign, which printf would write as "-0.0000"; the sign must
    // go.
    EXPECT_EQ(FormatFixed(-0.00001, 4), "0.0000");
    EXPECT_EQ(FormatFixed(2.5, 0), "2"); // the exact binary value, rounded to even as printf does
    EXPECT_EQ(FormatFixed(std::nan(""), 2), "nan");
}

// The bytes just outside each digit range are the ones an off-by-one would let in.
TEST(NumberText, HexDigitsInEitherCaseAndNothingElse) {
    EXPECT_EQ(HexValue('0'), 0);
    EXPECT_EQ(HexValue('9'), 9);
    EXPECT_EQ(HexValue('a'), 10);
    EXPECT_EQ(HexValue('F'), 15);
    for (char c : {'/', ':', '`', 'g', '@', 'G', ' ', '\0', '\xC3'})
        EXPECT_EQ(HexValue(c), -1) << static_cast<int>(c);
}

TEST(NumberText, TheLocaleChangesNothing) {
    const char* const name = "cs_CZ.utf8";
    // Copied into a string, because a later setlocale call may overwrite the buffer the pointer
    // refers to.
    std::string previous = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, name) == nullptr)
        GTEST_SKIP() << name << " is not installed";
    // The locale belongs to the whole process. The results are collected first and the old locale
    // restored before anything is checked, so later tests do not run under the Czech one, whose
    // decimal sign is a comma.
    double v = 0;
    const bool read = ParseReal("49.5", v);
    const bool commaRead = ParseReal("49,5", v);
    const std::string written = FormatFixed(49.5, 2);
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_TRUE(read);
    EXPECT_FALSE(commaRead);
    EXPECT_EQ(written, "49.50");
}

} // namespace
} // namespace nordlint::host
