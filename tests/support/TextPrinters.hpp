// How a failing test prints the strings it compares: as the text they hold, so Czech reads as
// Czech ("Nepřipomínat"), not as escaped bytes. Valid UTF-8 is written as it is; a control
// character, a quote, a backslash and a byte that is not part of valid UTF-8 are escaped, so the
// printed value still shows exactly which bytes differ. A UTF-16 string is printed as its UTF-8.
//
// Every test program's precompiled header holds this file ahead of GoogleTest's own
// (nordlint_test_code in cmake/NordlintHelpers.cmake): the printers must be declared before any
// code asks GoogleTest to print a string.
#pragma once

#include <gtest/gtest-printers.h>

#include <cstddef>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>

namespace nordlint::test {

// The length of the valid UTF-8 sequence at `at` (1 to 4), or 0 when the bytes there are not one.
inline std::size_t Utf8SequenceLength(std::string_view s, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the second byte's range, narrower after some leads
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong form
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (at + length > s.size() || byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF)
            return 0;
    return length;
}

inline void PrintUtf8(std::string_view s, std::ostream* os) {
    *os << '"';
    for (std::size_t at = 0; at < s.size();) {
        const char c = s[at];
        const std::size_t length = Utf8SequenceLength(s, at);
        if (length > 1) {
            os->write(s.data() + at, static_cast<std::streamsize>(length));
            at += length;
            continue;
        }
        ++at;
        switch (c) {
        case '"':
            *os << "\\\"";
            break;
        case '\\':
            *os << "\\\\";
            break;
        case '\n':
            *os << "\\n";
            break;
        case '\t':
            *os << "\\t";
            break;
        case '\r':
            *os << "\\r";
            break;
        default:
            if (length == 1 && static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) {
                *os << c;
            } else {
                char escaped[5];
                std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
                *os << escaped;
            }
        }
    }
    *os << '"';
}

inline void PrintUtf16(std::u16string_view s, std::ostream* os) {
    std::string bytes;
    std::string unpaired; // an unpaired surrogate has no UTF-8: it is named after the text
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            char note[32];
            std::snprintf(note, sizeof note, " U+%04X at %zu", static_cast<unsigned>(c), i);
            unpaired += note;
            c = 0xFFFD;
        }
        if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else if (c < 0x800) {
            bytes += static_cast<char>(0xC0 | (c >> 6));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            bytes += static_cast<char>(0xE0 | (c >> 12));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            bytes += static_cast<char>(0xF0 | (c >> 18));
            bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    *os << 'u';
    PrintUtf8(bytes, os);
    if (!unpaired.empty())
        *os << " (unpaired surrogate" << unpaired << ")";
}

} // namespace nordlint::test

namespace testing::internal {

template <> class UniversalPrinter<std::string> {
public:
    static void Print(const std::string& s, std::ostream* os) { nordlint::test::PrintUtf8(s, os); }
};

template <> class UniversalPrinter<std::u16string> {
public:
    static void Print(const std::u16string& s, std::ostream* os) { nordlint::test::PrintUtf16(s, os); }
};

} // namespace testing::internal
