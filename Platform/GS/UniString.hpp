// Unicode text as the host keeps it: UTF-16 code units.
#pragma once

#include "GS/Allocator.hpp"
#include "GS/PlatformExport.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

namespace GS {

// Character codes for conversions between 8-bit text and Unicode.
enum CharCode : std::int32_t {
    CC_Bytes = 0, // each byte is one code unit (U+0000..U+00FF); back: each unit's low byte
    CC_UTF8 = 99,
};

using UniChar = char16_t;
using U16String = std::basic_string<char16_t, std::char_traits<char16_t>, Allocator<char16_t>>;

class NL_PLATFORM_API UniString {
public:
    UniString() = default;
    UniString(const char* text, CharCode code);
    UniString(const char* text, std::size_t byteCount, CharCode code);
    explicit UniString(const UniChar* utf16); // NUL-terminated
    UniString(const UniChar* utf16, std::size_t codeUnits);
    UniString(const std::uint16_t* utf16, std::size_t codeUnits); // as records carry it

    std::size_t GetLength() const { return units.size(); } // code units
    bool IsEmpty() const { return units.empty(); }
    const UniChar* ToUStr() const { return units.c_str(); }
    UniChar operator[](std::size_t i) const { return units[i]; }

    // Bytes back. CC_UTF8 encodes (an unpaired surrogate becomes U+FFFD); CC_Bytes keeps low bytes.
    ByteString ToCStr(CharCode code = CC_UTF8) const;

    UniString GetPrefix(std::size_t codeUnits) const;

    UniString& operator+=(const UniString& other);
    UniString& Append(const UniString& other) { return *this += other; }
    friend UniString operator+(UniString a, const UniString& b) { return a += b; }

    bool operator==(const UniString& other) const { return units == other.units; }
    bool operator!=(const UniString& other) const { return units != other.units; }
    bool operator<(const UniString& other) const { return units < other.units; }

private:
    U16String units;
};

} // namespace GS
