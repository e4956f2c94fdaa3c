/*
 * Converts text between 8-bit encodings and the UTF-16 units a UniString holds. Construction from
 * bytes either widens each byte or runs the UTF-8 decoder, which splits code points above U+FFFF
 * into surrogate pairs. ToCStr goes the other way and joins pairs before encoding them. Malformed
 * text is replaced and not reported, and a null pointer gives an empty string.
 */
#include "GS/UniString.hpp"

#include <cstring>

namespace GS {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Expects a code point already checked for range. U+1F600 less 0x10000 is 0xF600; its upper bits
// 0x3D give 0xD83D and its low ten bits 0x200 give 0xDE00.
void AppendCodePoint(U16String& out, char32_t cp) {
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

// Malformed UTF-8 becomes U+FFFD per bad sequence rather than being dropped silently.
void DecodeUtf8(const unsigned char* s, std::size_t n, U16String& out) {
    std::size_t i = 0;
    while (i < n) {
        unsigned char b = s[i];
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        int extra;
        // min is the smallest code point that needs this many bytes. It exposes overlong forms: C0
        // 80 decodes to 0, which is below 0x80.
        char32_t cp, min;
        if ((b & 0xE0) == 0xC0) {
            extra = 1, cp = b & 0x1F, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, cp = b & 0x0F, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, cp = b & 0x07, min = 0x10000;
        } else {
            // A stray continuation byte or a lead byte from F8 up costs one replacement and one
            // byte.
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool ok = true;
        // Each continuation byte adds six bits: E2 82 AC builds 0x2, then 0x82, then 0x20AC.
        for (int k = 0; k < extra; ++k, ++j) {
            if (j >= n || (s[j] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (s[j] & 0x3F);
        }
        if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            // A sequence cut short resumes at the byte that broke it, so E2 82 41 gives one U+FFFD
            // and then the letter A. A complete but invalid sequence is skipped whole.
            i = ok ? j : (j > i + 1 ? j : i + 1);
            continue;
        }
        AppendCodePoint(out, cp);
        i = j;
    }
}

void EncodeUtf8(char32_t cp, ByteString& out) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace

UniString::UniString(const char* text, CharCode code)
    : UniString(text, text == nullptr ? 0 : std::strlen(text), code) {}

UniString::UniString(const char* text, std::size_t byteCount, CharCode code) {
    if (text == nullptr || byteCount == 0)
        return;
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    if (code == CC_UTF8) {
        // Decoding never yields more units than there are bytes, so one reservation is enough.
        units.reserve(byteCount);
        DecodeUtf8(s, byteCount, units);
    } else {
        // Going through unsigned char keeps high bytes from being sign-extended: 0xE9 becomes
        // U+00E9.
        units.assign(s, s + byteCount);
    }
}

UniString::UniString(const UniChar* utf16) {
    if (utf16 != nullptr)
        units = utf16;
}

UniString::UniString(const UniChar* utf16, std::size_t codeUnits) {
    if (utf16 != nullptr)
        units.assign(utf16, codeUnits);
}

UniString::UniString(const std::uint16_t* utf16, std::size_t codeUnits) {
    if (utf16 != nullptr)
        units.assign(utf16, utf16 + codeUnits);
}

ByteString UniString::ToCStr(CharCode code) const {
    ByteString out;
    if (code != CC_UTF8) {
        out.reserve(units.size());
        for (char16_t u : units)
            out.push_back(static_cast<char>(u & 0xFF));
        return out;
    }
    // Three bytes per unit is the worst case; a surrogate pair needs only four for its two units.
    out.reserve(units.size() * 3);
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // Reverses the split: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The extra
            // step of i consumes the second unit.
            u = 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            u = kReplacement;
        }
        EncodeUtf8(u, out);
    }
    return out;
}

UniString UniString::GetPrefix(std::size_t codeUnits) const {
    UniString r;
    // A count beyond the end yields the whole string.
    r.units = units.substr(0, codeUnits);
    return r;
}

UniString& UniString::operator+=(const UniString& other) {
    units += other.units;
    return *this;
}

} // namespace GS
