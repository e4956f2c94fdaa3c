/*
 * Cuts one scenario line into plain strings, and writes bytes as a quoted word for printing. The
 * splitter walks the line once with a single index, skipping blanks and then reading a quoted or a
 * bare word. Its result does not record which words were quoted. QuoteBytes writes the same six
 * escapes the splitter reads, but also \xHH, which the splitter refuses as unknown, so not all
 * printed text can be read back.
 */
#include "ScenarioText.hpp"

#include <cstdio>

namespace nordlint::host {

bool SplitScenarioLine(const std::string& line, std::vector<std::string>& words, std::string& error) {
    words.clear();
    std::size_t i = 0, n = line.size();
    // Drops the one CR that a CRLF file leaves at the end of a line.
    if (n > 0 && line[n - 1] == '\r')
        --n;
    while (i < n) {
        while (i < n && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        // Tested only where a word starts, so a#b stays one word.
        if (i >= n || line[i] == '#')
            return true;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < n) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c != '\\') {
                    word.push_back(c);
                    continue;
                }
                // A backslash as the last character leaves closed false and ends as an
                // unterminated word.
                if (i >= n)
                    break;
                char e = line[i++];
                switch (e) {
                case 'n': word.push_back('\n'); break;
                case 'r': word.push_back('\r'); break;
                case 't': word.push_back('\t'); break;
                case '0': word.push_back('\0'); break;
                case '\\': word.push_back('\\'); break;
                case '"': word.push_back('"'); break;
                default:
                    error = std::string("unknown escape \\") + e;
                    return false;
                }
            }
            if (!closed) {
                error = "unterminated quoted word";
                return false;
            }
            // Refuses "a"b, and also "a"#: a comment needs a blank before it.
            if (i < n && line[i] != ' ' && line[i] != '\t') {
                error = "a quoted word must be followed by a space";
                return false;
            }
        } else {
            while (i < n && line[i] != ' ' && line[i] != '\t') {
                if (line[i] == '"') {
                    error = "a quote inside a word";
                    return false;
                }
                word.push_back(line[i++]);
            }
        }
        // An empty quoted word is kept as an empty string.
        words.push_back(word);
    }
    return true;
}

std::string QuoteBytes(const std::string& bytes) {
    std::string out = "\"";
    // Read as unsigned, since with a signed char UTF-8 bytes would be negative and fall under the
    // control-character test below.
    for (unsigned char c : bytes) {
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\0': out += "\\0"; break;
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char b[8];
                std::snprintf(b, sizeof b, "\\x%02X", c);
                out += b;
            } else {
                out.push_back(static_cast<char>(c));
            }
        }
    }
    return out + "\"";
}

} // namespace nordlint::host
