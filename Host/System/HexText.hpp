// Bytes as hex text, as the host's line formats keep them (the project file, the manifest
// service's control lines): no byte of the text can end a word or a line.
#pragma once

#include <string>
#include <string_view>

namespace nordlint::host {

// A hex digit's value, 0 to 15, in either case; -1 for any other byte.
int HexValue(char c);

// Two lowercase digits a byte, and back (either case); false on an odd count or a non-digit.
std::string HexOf(std::string_view bytes);
bool BytesOfHex(std::string_view hex, std::string& bytes);

// The hex of the bytes, or "-" for none, so that the word is never empty; reading it back takes
// "-" or a non-empty hex text.
std::string BytesWord(std::string_view bytes);
bool ParseBytesWord(std::string_view word, std::string& bytes);

} // namespace nordlint::host
