// The version texts of the update check: the one a manifest announces, read by a byte scan, and
// the comparison of two versions component by component.
#pragma once

#include "GS/Allocator.hpp"

#include <cstdint>

namespace tolvo::update {

// The update check's functions keep the camelCase names they were given (tolvo::update::
// startUpdateCheck and its kin), unlike the rest of Src/; see CONTRIBUTING.md, Conventions.

// The text of the manifest's "verze" member when it is a version of fewer than 24 bytes, else
// empty. Not a JSON parser: the first "verze" in quotes, then the first quoted text after the
// colon that follows it, taken as it is (no escapes, no trimming).
GS::ByteString extractManifestVersion(const GS::ByteString& body);

// The dot-separated decimal components of `text` (each wraps modulo 2^32); empty when the text
// is not a version: any other byte, an empty component, an empty text.
GS::Vector<std::int32_t> parseVersion(const GS::ByteString& text);

// True when `candidate` is a version strictly greater than `reference`, the shorter padded with
// zeros; a reference that is not a version counts as all zeros.
bool isNewerVersion(const GS::ByteString& candidate, const GS::ByteString& reference);

} // namespace tolvo::update
