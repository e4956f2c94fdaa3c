// The bytes of the verbs' input as they read them: which are blanks, and how a message shows a
// line or an argument that was refused.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nordlint::host::cli {

// How much of a bad line or argument a message shows.
constexpr std::size_t kShownBytes = 64;

// Space, tab, VT and FF (no LF is left inside a line), decided by hand rather than by
// std::isspace, whose answer depends on the locale.
inline bool IsBlank(char ch) {
    return ch == ' ' || static_cast<unsigned char>(ch - '\t') < 4;
}

// `s` without the blanks at either end.
std::string_view TrimBlanks(std::string_view s);

// Input bytes as a message may show them: in double quotes, printable text as it is, control
// bytes and broken UTF-8 as escapes, and no more than the first kShownBytes of `bytes`, of which
// there were `totalBytes` in all.
std::string QuoteInput(std::string_view bytes, std::size_t totalBytes);
std::string QuoteInput(std::string_view bytes);

} // namespace nordlint::host::cli
