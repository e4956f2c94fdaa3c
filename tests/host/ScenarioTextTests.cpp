/*
 * Runs scenario text through the splitters and the byte quoter and compares the results with
 * tables of expected values. SplitScenarioLines cuts a text at its line ends, SplitScenarioLine
 * cuts one line into words, and QuoteBytes turns raw bytes into a quoted word. The tests share no
 * state, so a row can be added on its own.
 */
#include "Host/Scenario/Words.hpp"

#include <gtest/gtest.h>

namespace nordlint::host {
namespace {

ScenarioWord Bare(std::string text) {
    return {std::move(text), false};
}
// The flag set here is what keeps a quoted word unequal to a Bare one of the same letters.
ScenarioWord Quoted(std::string text) {
    return {std::move(text), true};
}

struct SplitCase {
    std::string line;
    bool ok;
    std::vector<ScenarioWord> words;
};

TEST(ScenarioText, SplitsWordsQuotesEscapesAndComments) {
    // Texts holding a NUL carry an explicit length, since a std::string built from the literal
    // alone would end at that byte.
    const SplitCase cases[] = {
        {"place lat=50.0755 lon=14.4378", true, {Bare("place"), Bare("lat=50.0755"), Bare("lon=14.4378")}},
        {"  \tidle   900ms  ", true, {Bare("idle"), Bare("900ms")}},
        {"# a comment", true, {}},
        {"menu 32500 # choose it", true, {Bare("menu"), Bare("32500")}},
        {"expect report \"a b # c\"", true, {Bare("expect"), Bare("report"), Quoted("a b # c")}},
        {"x \"\\n\\r\\t\\0\\\\\\\"\"", true, {Bare("x"), Quoted(std::string("\n\r\t\0\\\"", 6))}},
        {"x \"\"", true, {Bare("x"), Quoted("")}},
        {"x \"Přepíná − …\"", true, {Bare("x"), Quoted("Přepíná − …")}},
        // The same letters stay two different words: text, and the keyword.
        {"expect data N \"none\"", true, {Bare("expect"), Bare("data"), Bare("N"), Quoted("none")}},
        {"expect data N none", true, {Bare("expect"), Bare("data"), Bare("N"), Bare("none")}},
        {"x \"open", false, {}},
        {"x \"bad \\q\"", false, {}},
        {"x ab\"c\"", false, {}},
        {"x \"a\"b", false, {}},
        {"x \"a\\", false, {}},
        // A NUL byte ends nothing: not a bare word, not a quoted one, not even a comment.
        {std::string("north=90\0junk", 13), false, {}},
        {std::string("x \"a\0b\"", 7), false, {}},
        {std::string("x # \0", 5), false, {}},
    };
    for (const auto& c : cases) {
        std::vector<ScenarioWord> words;
        std::string error;
        EXPECT_EQ(SplitScenarioLine(c.line, words, error), c.ok) << c.line;
        if (c.ok)
            EXPECT_EQ(words, c.words) << c.line;
        else
            EXPECT_FALSE(error.empty()) << c.line;
    }
}

TEST(ScenarioText, EveryLineEndCountsOnce) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // A final line end opens no extra line, so "a\nb\n" gives two. In "a\n\r\nb\rc" the CR LF pair
    // closes one empty line.
    const Case cases[] = {
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\n\r\nb\rc", {"a", "", "b", "c"}},
        {"a\n\rb", {"a", "", "b"}}, // LF then CR is two line ends, not one
        {"no end", {"no end"}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitScenarioLines(c.text), c.lines) << ::testing::PrintToString(c.text);
}

TEST(ScenarioText, QuotesStoredBytesSoTheyReadBack) {
    std::string bytes = std::string("NLTV1\nA 1\n", 10) + '\0' + "\x01\x7fř";
    std::string quoted = QuoteBytes(bytes);
    // NUL takes the short \0 form, other control bytes become \x with two upper-case digits, and ř
    // passes through as it is.
    EXPECT_EQ(quoted, "\"NLTV1\\nA 1\\n\\0\\x01\\x7Fř\"");
}

} // namespace
} // namespace nordlint::host
