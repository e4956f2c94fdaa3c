// The lines the Windows host and a native manifest service exchange over their loopback control
// connection: one request or answer per line, words apart by single spaces, every text (a body,
// a path, a header line) as hex so that no byte of it can end a word or a line; "-" is the
// empty text.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace nordlint::host::wire {

inline std::string Hex(const std::string& bytes) {
    if (bytes.empty())
        return "-";
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// False for anything but "-" or an even number of hex digits.
inline bool FromHex(const std::string& word, std::string& bytes) {
    bytes.clear();
    if (word == "-")
        return true;
    if (word.empty() || word.size() % 2 != 0)
        return false;
    auto value = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    bytes.reserve(word.size() / 2);
    for (std::size_t i = 0; i < word.size(); i += 2) {
        const int high = value(word[i]), low = value(word[i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes += static_cast<char>(high * 16 + low);
    }
    return true;
}

inline std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start <= line.size()) {
        const std::size_t end = line.find(' ', start);
        words.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return words;
}

} // namespace nordlint::host::wire
