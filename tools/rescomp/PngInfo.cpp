/*
 * Walks the chunks of a PNG held in memory and reports the first thing that breaks its structure.
 * ReadPngInfo checks the signature, then bounds and CRC of one chunk at a time before it looks at
 * the content, so later reads stay inside the string. Width, height and pixel format come from
 * IHDR; image data is counted as present but not decoded. On failure `why` is set, and `info` may
 * already hold the header's values.
 */
#include "rescomp/PngInfo.hpp"

#include <array>

namespace rescomp {
namespace {

// The casts through unsigned char keep a byte of 0x80 or more from being sign-extended. The caller
// ensures four bytes from `at`.
std::uint32_t ReadU32Big(const std::string& s, std::size_t at) {
    return (std::uint32_t(static_cast<unsigned char>(s[at])) << 24) |
           (std::uint32_t(static_cast<unsigned char>(s[at + 1])) << 16) |
           (std::uint32_t(static_cast<unsigned char>(s[at + 2])) << 8) |
           std::uint32_t(static_cast<unsigned char>(s[at + 3]));
}

// The CRC-32 of PNG chunks (and of zlib), reflected polynomial 0xEDB88320.
std::uint32_t Crc32(const std::string& s, std::size_t at, std::size_t n) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = at; i < at + n; ++i)
        c = table[(c ^ static_cast<unsigned char>(s[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

} // namespace

bool ReadPngInfo(const std::string& bytes, PngInfo& info, std::string& why) {
    static const char signature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    if (bytes.size() < 8 || bytes.compare(0, 8, signature, 8) != 0) {
        why = "it does not start with the PNG signature";
        return false;
    }
    std::size_t at = 8;
    bool sawHeader = false, sawData = false;
    while (at < bytes.size()) {
        if (bytes.size() - at < 12) {
            why = "a chunk is cut short";
            return false;
        }
        std::uint32_t length = ReadU32Big(bytes, at);
        std::string kind = bytes.substr(at + 4, 4);
        // Compared with what is left rather than added to `at`: with 20 bytes left, 12 are framing
        // and at most 8 are data.
        if (length > 0x7FFFFFFFu || bytes.size() - at - 12 < length) {
            why = "chunk " + kind + " runs past the end of the file";
            return false;
        }
        // The CRC covers the kind and the data but not the length field.
        if (Crc32(bytes, at + 4, 4 + length) != ReadU32Big(bytes, at + 8 + length)) {
            why = "chunk " + kind + " has a wrong CRC";
            return false;
        }
        if (!sawHeader) {
            if (kind != "IHDR" || length != 13) {
                why = "the first chunk is not a 13-byte IHDR";
                return false;
            }
            sawHeader = true;
            info.width = ReadU32Big(bytes, at + 8);
            info.height = ReadU32Big(bytes, at + 12);
            info.bitDepth = static_cast<unsigned char>(bytes[at + 16]);
            info.colourType = static_cast<unsigned char>(bytes[at + 17]);
            if (info.width == 0 || info.height == 0) {
                why = "the image is empty";
                return false;
            }
        } else if (kind == "IDAT") {
            sawData = true;
        } else if (kind == "IEND") {
            if (!sawData) {
                why = "it has no image data";
                return false;
            }
            // This also refuses an IEND that carries data, since its data would lie beyond at +
            // 12.
            if (at + 12 != bytes.size()) {
                why = "bytes follow its IEND chunk";
                return false;
            }
            return true;
        }
        at += 12 + length;
    }
    why = "it has no IEND chunk";
    return false;
}

} // namespace rescomp
