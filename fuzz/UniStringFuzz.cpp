// The host string's converters over arbitrary bytes, read once as UTF-8 and once as UTF-16 code
// units. They must never crash; well-formed text must come back byte for byte (UTF-8 → UTF-16
// → UTF-8, and UTF-16 → UTF-8 → UTF-16); anything else must come back as well-formed UTF-8,
// each bad sequence as U+FFFD; and CC_Bytes must keep every byte.
#include "GS/UniString.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// Well-formed UTF-8 (RFC 3629): no overlong forms, no surrogates, nothing above U+10FFFF.
bool WellFormedUtf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t n = 0;
        char32_t cp = 0, min = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            n = 1, cp = c & 0x1F, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2, cp = c & 0x0F, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3, cp = c & 0x07, min = 0x10000;
        } else {
            return false;
        }
        for (std::size_t k = 1; k <= n; ++k) {
            if (i + k >= s.size())
                return false;
            const unsigned char t = static_cast<unsigned char>(s[i + k]);
            if ((t & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (t & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

bool WellFormedUtf16(const std::u16string& s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] >= 0xD800 && s[i] <= 0xDBFF) {
            if (i + 1 >= s.size() || s[i + 1] < 0xDC00 || s[i + 1] > 0xDFFF)
                return false;
            ++i;
        } else if (s[i] >= 0xDC00 && s[i] <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

std::string Std(const GS::ByteString& b) {
    return std::string(b.data(), b.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    const GS::UniString fromUtf8(bytes.data(), bytes.size(), GS::CC_UTF8);
    const std::string utf8 = Std(fromUtf8.ToCStr(GS::CC_UTF8));
    if (!WellFormedUtf8(utf8))
        Fail("UTF-8 out is not well formed");
    if (WellFormedUtf8(bytes) && utf8 != bytes)
        Fail("well-formed UTF-8 did not come back");
    if (GS::UniString(utf8.data(), utf8.size(), GS::CC_UTF8) != fromUtf8)
        Fail("UTF-8 out does not read back to the same string");

    const GS::UniString fromBytes(bytes.data(), bytes.size(), GS::CC_Bytes);
    if (fromBytes.GetLength() != bytes.size() || Std(fromBytes.ToCStr(GS::CC_Bytes)) != bytes)
        Fail("CC_Bytes lost a byte");

    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    const GS::UniString fromUtf16(units.data(), units.size());
    const std::string encoded = Std(fromUtf16.ToCStr(GS::CC_UTF8));
    if (!WellFormedUtf8(encoded))
        Fail("UTF-16 encoded as UTF-8 is not well formed");
    const GS::UniString back(encoded.data(), encoded.size(), GS::CC_UTF8);
    if (WellFormedUtf16(units) && std::u16string(back.ToUStr(), back.GetLength()) != units)
        Fail("well-formed UTF-16 did not come back");
    return 0;
}
