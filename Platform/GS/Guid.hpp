// 128-bit identifiers, written as upper-case 8-4-4-4-12 hexadecimal without braces.
#pragma once

#include "Abi/HostAbi.h"
#include "GS/PlatformExport.hpp"
#include "GS/UniString.hpp"

#include <array>
#include <cstdint>

namespace GS {

class NL_PLATFORM_API Guid {
public:
    Guid() = default; // the null GUID
    explicit Guid(const NlGuidBytes& bytes);

    // Accepts 8-4-4-4-12 hexadecimal, either case, optionally in braces. Anything else is
    // refused: false, and `out` is left as it was.
    static bool Parse(const char* text, Guid& out);

    UniString ToUniString() const;
    NlGuidBytes ToBytes() const;
    bool IsNull() const;

    // The four 32-bit words, always in this order: bytes 0-3, 4-7, 8-11, 12-15, each read
    // most significant byte first.
    std::array<std::uint32_t, 4> GetWords() const;

    bool operator==(const Guid& other) const { return bytes == other.bytes; }
    bool operator!=(const Guid& other) const { return bytes != other.bytes; }
    bool operator<(const Guid& other) const { return bytes < other.bytes; }

private:
    std::array<std::uint8_t, 16> bytes{};
};

} // namespace GS
