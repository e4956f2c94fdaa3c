/*
 * Scans a line once from left to right with a single index that never moves back. Each round skips
 * blanks, then collects either a quoted word, decoding its escapes on the way, or a bare run up to
 * the next blank. A word joins the caller's list only once it is complete, so a malformed one is
 * never added.
 */
#include "words/QuotedWords.hpp"

namespace nordlint::words {
namespace {

// The byte an escape stands for; false for a letter that is no escape.
bool Unescape(char letter, char& byte) {
    switch (letter) {
    case 'n':
        byte = '\n';
        return true;
    case 'r':
        byte = '\r';
        return true;
    case 't':
        byte = '\t';
        return true;
    case '0':
        byte = '\0';
        return true;
    case '\\':
    case '"':
        byte = letter;
        return true;
    default:
        return false;
    }
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

bool SplitQuotedWords(std::string_view line, const Dialect& dialect, std::vector<Word>& words,
                      std::string& error) {
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n) {
        while (i < n && IsBlank(line[i]))
            ++i;
        // Tested only where a word begins, so a#b stays one word.
        if (i >= n || (dialect.hashStartsComment && line[i] == '#'))
            return true;
        Word word;
        if (line[i] == '"') {
            word.quoted = true;
            ++i;
            bool closed = false;
            while (i < n) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c != '\\') {
                    word.text.push_back(c);
                    continue;
                }
                // A backslash ending the line leaves closed false, so it is reported as an
                // unterminated quote.
                if (i >= n)
                    break;
                const char letter = line[i++];
                char byte = 0;
                // A letter must pass both the dialect's list and Unescape, so listing a new letter
                // there is not enough.
                if (dialect.escapes.find(letter) == std::string_view::npos || !Unescape(letter, byte)) {
                    error = std::string("unknown escape \\") + letter;
                    return false;
                }
                word.text.push_back(byte);
            }
            if (!closed) {
                error = dialect.unterminated;
                return false;
            }
            // The index is now just past the closing quote: "a"b fails here, and so does "a"#.
            if (i < n && !IsBlank(line[i])) {
                error = dialect.gluedAfterQuote;
                return false;
            }
        } else {
            while (i < n && !IsBlank(line[i])) {
                if (line[i] == '"' && dialect.quoteInsideWordIsError) {
                    error = "a quote inside a word";
                    return false;
                }
                word.text.push_back(line[i++]);
            }
        }
        // An empty pair of quotes still yields a word, with empty text.
        words.push_back(std::move(word));
    }
    return true;
}

} // namespace nordlint::words
