/*
 * Strips blanks from the ends of input text and renders refused input for messages, quoted and cut
 * to a fixed length.
 */
#include "Host/Tools/InputText.hpp"

#include "Host/System/QuotedText.hpp"

namespace nordlint::host::cli {

std::string_view TrimBlanks(std::string_view s) {
    std::size_t from = 0, to = s.size();
    while (from < to && IsBlank(s[from])) {
        ++from;
    }
    while (to > from && IsBlank(s[to - 1])) {
        --to;
    }
    return s.substr(from, to - from);
}

std::string QuoteInput(std::string_view bytes, std::size_t totalBytes) {
    std::size_t shown = 0;
    std::string quoted = QuotedBytes(bytes, Utf8Bytes::Checked, kShownBytes, &shown);
    // With 64 shown of 200 bytes the message ends in "(the first 64 of 200 bytes)"; input shown
    // whole gets no suffix.
    if (shown < totalBytes) {
        quoted += " (the first " + std::to_string(shown) + " of " + std::to_string(totalBytes) + " bytes)";
    }
    return quoted;
}

std::string QuoteInput(std::string_view bytes) {
    return QuoteInput(bytes, bytes.size());
}

} // namespace nordlint::host::cli
