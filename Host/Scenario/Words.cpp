#include "Host/Scenario/Words.hpp"

#include "Host/System/QuotedText.hpp"

namespace nordlint::host {
namespace {

constexpr words::Dialect kScenarioWords{"nrt0\\\"", "unterminated quoted word",
                                        "a quoted word must be followed by a space", true, true};

} // namespace

std::vector<std::string> SplitScenarioLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r')
            continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

bool SplitScenarioLine(const std::string& line, std::vector<ScenarioWord>& words, std::string& error) {
    words.clear();
    // A NUL would end the text early for anything that reads it as a C string, so none is let in;
    // a quoted word writes it as \0.
    std::size_t nul = line.find('\0');
    if (nul != std::string::npos) {
        error = "a NUL byte at column " + std::to_string(nul + 1) + " (write \\0 inside a quoted word)";
        return false;
    }
    return nordlint::words::SplitQuotedWords(line, kScenarioWords, words, error);
}

std::string QuoteBytes(const std::string& bytes) {
    return QuotedBytes(bytes, Utf8Bytes::AsIs);
}

} // namespace nordlint::host
