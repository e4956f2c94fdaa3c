// The resource source's words and numbers: its lines split into words, the numbers, decimals,
// type codes and names a word may be, and the strict UTF-8 its texts must be.
#pragma once

#include "words/QuotedWords.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace rescomp::source {

using Word = nordlint::words::Word;

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no control
// characters (they have escapes).
bool IsCleanUtf8(const std::string& s);

// The line's words by the source's own dialect of quoted words (fewer escapes than the scenario
// language: no CR and no NUL in a resource text).
bool SplitWords(const std::string& line, std::vector<Word>& words, std::string& error);

// A decimal number of at most 12 characters within [low, high].
bool ParseNumber(const std::string& s, long long low, long long high, long long& value);

// A dialog's numbers: decimal as above, or 0x and up to eight hexadecimal digits.
bool ParseWord(const std::string& s, long long low, long long high, long long& value);

bool StartsWithDigit(const Word& w);

// A real edit's limit as the host's dialog text holds it: an optional minus, digits, and
// optionally a point and more digits.
bool IsDecimal(const std::string& s);

// A resource type of four printable characters.
bool ParseType(const std::string& s, std::uint32_t& type);

// A name code uses: a letter, then letters and digits.
bool IsCodeName(const std::string& s);

} // namespace rescomp::source
