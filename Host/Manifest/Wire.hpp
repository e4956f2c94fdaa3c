// The lines the Windows host and a native manifest service exchange over their loopback control
// connection: one request or answer per line, words apart by single spaces, every text (a body,
// a path, a header line) as hex so that no byte of it can end a word or a line; "-" is the
// empty text.
#pragma once

#include "Host/System/HexText.hpp"

#include <cstddef>
#include <string>
#include <vector>

namespace nordlint::host::wire {

inline std::string Hex(const std::string& bytes) {
    return BytesWord(bytes);
}

// Lower-case digits only, so that every text has one spelling on the wire.
inline bool FromHex(const std::string& word, std::string& bytes) {
    bytes.clear();
    return word.find_first_of("ABCDEF") == std::string::npos && ParseBytesWord(word, bytes);
}

// Apart by single spaces, so an empty word is a word: the words of a request are never empty
// texts ("-" stands for those), and a doubled space is an error the verb then reports.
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
