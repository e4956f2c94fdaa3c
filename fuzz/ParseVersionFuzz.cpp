// Version parsing and comparison over arbitrary bytes, read as two texts split at the first
// newline: a parsed version is digits and single dots with each component its decimal value
// modulo 2^32, no version is newer than itself, and of two versions at most one is newer.
#include "Update/VersionText.hpp"

#include <cstdint>
#include <cstdlib>

namespace {

void CheckParsed(const GS::ByteString& text) {
    const GS::Vector<std::int32_t> parts = tolvo::update::parseVersion(text);
    if (parts.empty())
        return;
    std::size_t part = 0;
    std::uint32_t value = 0;
    bool digit = false;
    for (char c : text) {
        if (c == '.') {
            if (!digit || part >= parts.size() || static_cast<std::uint32_t>(parts[part]) != value)
                std::abort();
            ++part;
            value = 0;
            digit = false;
        } else if (c >= '0' && c <= '9') {
            value = static_cast<std::uint32_t>((static_cast<std::uint64_t>(value) * 10 + (c - '0')) %
                                               4294967296u);
            digit = true;
        } else {
            std::abort(); // a version holds nothing else
        }
    }
    if (!digit || part + 1 != parts.size() || static_cast<std::uint32_t>(parts[part]) != value)
        std::abort();
    if (tolvo::update::isNewerVersion(text, text))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const GS::ByteString input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    const GS::ByteString a = input.substr(0, newline);
    const GS::ByteString b = newline == GS::ByteString::npos ? GS::ByteString() : input.substr(newline + 1);
    CheckParsed(a);
    CheckParsed(b);
    if (tolvo::update::isNewerVersion(a, b) && tolvo::update::isNewerVersion(b, a))
        std::abort();
    return 0;
}
