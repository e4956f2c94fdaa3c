// Paths in the host are std::filesystem::path; text that names a file (a scenario's words, the
// command line, messages and transcripts) is UTF-8. These are the only crossings between them,
// so a name never passes through the system's narrow code page, which on Windows holds few of
// the letters a Czech name has.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace nordlint::host {

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF):
// the only names a Windows file system can be given as they are written.
inline bool IsUtf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        std::size_t more = 0;
        unsigned long code = 0, least = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1, code = lead & 0x1Fu, least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2, code = lead & 0x0Fu, least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3, code = lead & 0x07u, least = 0x10000;
        } else {
            return false;
        }
        if (text.size() - i <= more)
            return false;
        for (std::size_t k = 1; k <= more; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0u) != 0x80u)
                return false;
            code = (code << 6) | (next & 0x3Fu);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += more + 1;
    }
    return true;
}

// False, and `path` untouched, when `utf8` is not UTF-8 text.
inline bool PathOfText(const std::string& utf8, std::filesystem::path& path) {
    if (!IsUtf8(utf8))
        return false;
    path = std::filesystem::u8path(utf8);
    return true;
}

// For text known to be UTF-8 (the command line, made from wide text).
inline std::filesystem::path PathOfText(const std::string& utf8) {
    return std::filesystem::u8path(utf8);
}

inline std::string TextOfPath(const std::filesystem::path& path) {
    return path.u8string();
}

} // namespace nordlint::host
