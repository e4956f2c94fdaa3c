/*
 * Turns raw bytes into a quoted, escaped string for display. QuotedBytes walks the input from the
 * front and, in Checked mode, asks PrintableUtf8Length whether a whole character starts at each
 * position. The answer sets both how the bytes are written and how far the walk moves. Neither
 * function keeps state between calls.
 */
#include "Host/System/QuotedText.hpp"

namespace nordlint::host {

// Length of the well-formed UTF-8 sequence at the start of `s` that is no control character, or 0.
std::size_t PrintableUtf8Length(std::string_view s) {
    const auto byte = [&s](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    // The caller passes at least one byte; QuotedBytes does, as its loop stops at the end.
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char secondMin = 0x80, secondMax = 0xBF;
    if (lead >= 0x20 && lead < 0x7F) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        if (lead == 0xC2) {
            secondMin = 0xA0; // U+0080 to U+009F are controls
        }
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        secondMin = lead == 0xE0 ? 0xA0 : 0x80; // no overlong forms
        secondMax = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        secondMin = lead == 0xF0 ? 0x90 : 0x80;
        secondMax = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The size test comes first, so a sequence cut off by the end of the text gives 0 without
    // reading past it.
    if (s.size() < length || byte(1) < secondMin || byte(1) > secondMax) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

std::string QuotedBytes(std::string_view bytes, Utf8Bytes utf8, std::size_t limit, std::size_t* shown) {
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    std::string out = "\"";
    std::size_t i = 0;
    while (i < bytes.size() && i < limit) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 1;
        bool asIs = c >= 0x20 && c != 0x7F;
        if (utf8 == Utf8Bytes::Checked) {
            length = PrintableUtf8Length(bytes.substr(i));
            asIs = length > 0;
            // A bad byte is stepped over alone, so checking resumes at the very next one: C3 41
            // gives \xC3, then A.
            if (!asIs)
                length = 1;
            else if (i + length > limit)
                break; // no character cut in half
        }
        // Decided before asIs is looked at, since a quote or backslash is printable yet must be
        // escaped.
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\0':
            out += "\\0";
            break;
        default:
            if (asIs) {
                out.append(bytes.data() + i, length);
            } else {
                out += "\\x";
                out.push_back(kHexDigits[c >> 4]);
                out.push_back(kHexDigits[c & 0xF]);
            }
        }
        i += length;
    }
    // Counts input bytes, not the longer escaped text.
    if (shown != nullptr)
        *shown = i;
    return out + '"';
}

} // namespace nordlint::host
