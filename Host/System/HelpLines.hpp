// --help's two-column rows: a head (a command and what it takes) and a note that starts at a fixed
// column and is wrapped at word boundaries, so that every part of --help reads the same way.
#pragma once

#include <cstddef>
#include <string>

namespace nordlint::host {

// `head`, then `note` from `column` on, wrapped to `width`; a head that reaches the column gets a
// line of its own. Each line ends with '\n'.
std::string HelpLines(const std::string& head, const std::string& note, std::size_t column,
                      std::size_t width = 100);

} // namespace nordlint::host
