#include "Host/Scenario/Words.hpp"

namespace nordlint::host {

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
    std::size_t i = 0, n = line.size();
    while (i < n) {
        while (i < n && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= n || line[i] == '#')
            return true;
        ScenarioWord word;
        if (line[i] == '"') {
            word.quoted = true;
            ++i;
            bool closed = false;
            while (i < n) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c != '\\') {
                    word.text.push_back(c);
                    continue;
                }
                if (i >= n)
                    break;
                char e = line[i++];
                switch (e) {
                case 'n':
                    word.text.push_back('\n');
                    break;
                case 'r':
                    word.text.push_back('\r');
                    break;
                case 't':
                    word.text.push_back('\t');
                    break;
                case '0':
                    word.text.push_back('\0');
                    break;
                case '\\':
                    word.text.push_back('\\');
                    break;
                case '"':
                    word.text.push_back('"');
                    break;
                default:
                    error = std::string("unknown escape \\") + e;
                    return false;
                }
            }
            if (!closed) {
                error = "unterminated quoted word";
                return false;
            }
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
                word.text.push_back(line[i++]);
            }
        }
        words.push_back(std::move(word));
    }
    return true;
}

std::string QuoteBytes(const std::string& bytes) {
    static const char kHexDigits[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (unsigned char c : bytes) {
        switch (c) {
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\0':
            out += "\\0";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        default:
            if (c < 0x20 || c == 0x7F) {
                out += "\\x";
                out.push_back(kHexDigits[c >> 4]);
                out.push_back(kHexDigits[c & 0xF]);
            } else {
                out.push_back(static_cast<char>(c));
            }
        }
    }
    return out + "\"";
}

} // namespace nordlint::host
