/*
 * Turns bytes into hex text and back. HexOf and BytesOfHex are the plain pair; BytesWord and
 * ParseBytesWord wrap them, with "-" standing for no bytes. Both readers leave the caller's bytes
 * untouched when they return false.
 */
#include "Host/System/HexText.hpp"

namespace nordlint::host {

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string HexOf(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 15]);
    }
    return out;
}

bool BytesOfHex(std::string_view hex, std::string& bytes) {
    if (hex.size() % 2 != 0)
        return false;
    std::string out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = HexValue(hex[i]), low = HexValue(hex[i + 1]);
        if (high < 0 || low < 0)
            return false;
        // The high digit comes first: "4b" gives 4 * 16 + 11 = 75.
        out.push_back(static_cast<char>(high * 16 + low));
    }
    bytes = std::move(out);
    return true;
}

std::string BytesWord(std::string_view bytes) {
    return bytes.empty() ? "-" : HexOf(bytes);
}

bool ParseBytesWord(std::string_view word, std::string& bytes) {
    if (word == "-") {
        bytes.clear();
        return true;
    }
    // An empty word is refused here, because BytesOfHex alone would take it as no bytes.
    return !word.empty() && BytesOfHex(word, bytes);
}

} // namespace nordlint::host
