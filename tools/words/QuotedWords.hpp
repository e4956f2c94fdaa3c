// A line split into words apart by spaces or tabs, where a word in double quotes may hold spaces
// and backslash escapes. The scenario language and the resource source share the rules; what
// differs between them is their dialect.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nordlint::words {

struct Word {
    std::string text;
    bool quoted = false; // written in double quotes: always text, never a keyword or a number

    bool operator==(const Word& o) const { return text == o.text && quoted == o.quoted; }
    bool operator!=(const Word& o) const { return !(*this == o); }
};

struct Dialect {
    std::string_view escapes;    // the letters a backslash may take, of n r t 0 \ and "
    const char* unterminated;    // the error for an open quote
    const char* gluedAfterQuote; // the error for a closing quote that something follows
    bool hashStartsComment;      // a word that starts with '#' begins a comment to the line's end
    bool quoteInsideWordIsError; // a '"' inside an unquoted word is refused, not taken as a letter
};

// Appends the line's words to `words`. False with `error` set when the line is malformed; the
// words read so far are then left in `words`.
bool SplitQuotedWords(std::string_view line, const Dialect& dialect, std::vector<Word>& words,
                      std::string& error);

} // namespace nordlint::words
