// Bytes in double quotes, as the host's messages and transcripts show them: printable text as it
// is, \" \\ \n \r \t \0 for those bytes, and \xHH (upper-case digits) for the other control bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nordlint::host {

enum class Utf8Bytes {
    AsIs,    // every byte from 0x80 on as it is: the text is taken for UTF-8 whatever it holds
    Checked, // only well-formed UTF-8 that is no control character as it is; other bytes as \xHH
};

// At most `limit` bytes of `bytes` are shown, never half a character; `shown` (when given) says
// how many were.
std::string QuotedBytes(std::string_view bytes, Utf8Bytes utf8, std::size_t limit = std::string_view::npos,
                        std::size_t* shown = nullptr);

// Length of the well-formed UTF-8 sequence at the start of `s` that is no control character
// (C0, DEL or C1), or 0.
std::size_t PrintableUtf8Length(std::string_view s);

} // namespace nordlint::host
