/*
 * Converts 16-byte identifiers to and from hexadecimal text and 32-bit words. Bytes keep the order
 * in which their digits appear in the text, with no swapping within groups, so parsing and
 * printing mirror each other.
 */
#include "GS/Guid.hpp"

#include <cstring>

namespace GS {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

Guid::Guid(const NlGuidBytes& b) {
    std::memcpy(bytes.data(), b.bytes, 16);
}

bool Guid::Parse(const char* text, Guid& out) {
    if (text == nullptr)
        return false;
    std::size_t n = std::strlen(text);
    // Braces are accepted only as a pair; skipping the first and setting the length to 36 leaves
    // the closing one unread.
    if (n == 38 && text[0] == '{' && text[37] == '}') {
        ++text;
        n = 36;
    }
    if (n != 36)
        return false;
    std::array<std::uint8_t, 16> parsed{};
    std::size_t byte = 0;
    for (std::size_t i = 0; i < 36;) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-')
                return false;
            ++i;
            continue;
        }
        // Each group has an even number of digits, so a pair never straddles a dash or runs past
        // the text.
        int hi = HexValue(text[i]), lo = HexValue(text[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        // For example, "3F" gives 3 * 16 + 15 = 63.
        parsed[byte++] = static_cast<std::uint8_t>(hi * 16 + lo);
        i += 2;
    }
    // Assigned only after the whole text has parsed, so a failure leaves the caller's value
    // untouched.
    out.bytes = parsed;
    return true;
}

UniString Guid::ToUniString() const {
    static const char digits[] = "0123456789ABCDEF";
    // Room for 32 digits, 4 dashes and the terminator.
    char text[37];
    std::size_t k = 0;
    for (std::size_t i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text[k++] = '-';
        text[k++] = digits[bytes[i] >> 4];
        text[k++] = digits[bytes[i] & 0xF];
    }
    text[k] = '\0';
    return UniString(text, CC_Bytes);
}

NlGuidBytes Guid::ToBytes() const {
    NlGuidBytes b;
    std::memcpy(b.bytes, bytes.data(), 16);
    return b;
}

bool Guid::IsNull() const {
    for (std::uint8_t b : bytes)
        if (b != 0)
            return false;
    return true;
}

std::array<std::uint32_t, 4> Guid::GetWords() const {
    std::array<std::uint32_t, 4> w{};
    // The first byte is the most significant, whatever the machine's byte order: 01 02 03 04
    // becomes 0x01020304.
    for (std::size_t i = 0; i < 4; ++i)
        w[i] = (std::uint32_t(bytes[4 * i]) << 24) | (std::uint32_t(bytes[4 * i + 1]) << 16) |
               (std::uint32_t(bytes[4 * i + 2]) << 8) | std::uint32_t(bytes[4 * i + 3]);
    return w;
}

} // namespace GS
