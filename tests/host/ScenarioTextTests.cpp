#include "Host/ScenarioText.hpp"

#include <gtest/gtest.h>

namespace nordlint::host {
namespace {

struct SplitCase {
    std::string line;
    bool ok;
    std::vector<std::string> words;
};

TEST(ScenarioText, SplitsWordsQuotesEscapesAndComments) {
    const SplitCase cases[] = {
        {"place lat=50.0755 lon=14.4378", true, {"place", "lat=50.0755", "lon=14.4378"}},
        {"  \tidle   900ms  ", true, {"idle", "900ms"}},
        {"# a comment", true, {}},
        {"menu 32500 # choose it", true, {"menu", "32500"}},
        {"expect report \"a b # c\"", true, {"expect", "report", "a b # c"}},
        {"x \"\\n\\r\\t\\0\\\\\\\"\"", true, {"x", std::string("\n\r\t\0\\\"", 6)}},
        {"x \"\"", true, {"x", ""}},
        {"x \"Přepíná − …\"", true, {"x", "Přepíná − …"}},
        {"crlf\r", true, {"crlf"}},
        {"x \"open", false, {}},
        {"x \"bad \\q\"", false, {}},
        {"x ab\"c\"", false, {}},
        {"x \"a\"b", false, {}},
        {"x \"a\\", false, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words;
        std::string error;
        EXPECT_EQ(SplitScenarioLine(c.line, words, error), c.ok) << c.line;
        if (c.ok)
            EXPECT_EQ(words, c.words) << c.line;
        else
            EXPECT_FALSE(error.empty()) << c.line;
    }
}

TEST(ScenarioText, QuotesStoredBytesSoTheyReadBack) {
    std::string bytes = std::string("NLTV1\nA 1\n", 10) + '\0' + "\x01ř";
    std::string quoted = QuoteBytes(bytes);
    EXPECT_EQ(quoted, "\"NLTV1\\nA 1\\n\\0\\x01ř\"");
}

} // namespace
} // namespace nordlint::host
