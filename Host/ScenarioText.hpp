// Splitting a scenario line into words.
#pragma once

#include <string>
#include <vector>

namespace nordlint::host {

// Words are separated by spaces or tabs; '#' at the start of a word begins a comment; a word in
// double quotes may hold spaces and the escapes \n \r \t \0 \\ \". False with a message when
// the line is malformed (an open quote, an unknown escape, a quote inside a word).
bool SplitScenarioLine(const std::string& line, std::vector<std::string>& words, std::string& error);

// The reverse for printing stored bytes: printable ASCII and UTF-8 as they are, the rest as
// the escapes above or \xHH, in double quotes.
std::string QuoteBytes(const std::string& bytes);

} // namespace nordlint::host
