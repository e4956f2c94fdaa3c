// Splitting a scenario text into lines and a line into words.
#pragma once

#include "words/QuotedWords.hpp"

#include <string>
#include <vector>

namespace nordlint::host {

// Written in double quotes: always text, never a keyword or a number, so "none" is not none.
using ScenarioWord = words::Word;

// LF, CRLF and a lone CR each end a line, so a file from any system counts its lines alike.
std::vector<std::string> SplitScenarioLines(const std::string& text);

// Words are separated by spaces or tabs; '#' at the start of a word begins a comment; a word in
// double quotes may hold spaces and the escapes \n \r \t \0 \\ \". False with a message when
// the line is malformed (an open quote, an unknown escape, a quote inside a word, a NUL byte).
bool SplitScenarioLine(const std::string& line, std::vector<ScenarioWord>& words, std::string& error);

// The reverse for printing stored bytes: printable ASCII and UTF-8 as they are, the rest as
// the escapes above or \xHH, in double quotes.
std::string QuoteBytes(const std::string& bytes);

} // namespace nordlint::host
