// The version the user asked not to be reminded of, kept in the host's preference block for the
// add-on: version 1, exactly 24 bytes, the text NUL-terminated and zero-filled.
#pragma once

#include "GS/Allocator.hpp"

namespace tolvo::update {

// The update check's functions keep the camelCase names they were given (tolvo::update::
// startUpdateCheck and its kin), unlike the rest of Src/; see CONTRIBUTING.md, Conventions.

// The stored skipped version, or empty when the host holds no such block (another version or
// size, or an error). Main thread only.
GS::ByteString loadSkippedVersion();
// Stores `version` (its first 23 bytes) as the skipped version; the host's answer is ignored.
// Main thread only.
void storeSkippedVersion(const GS::ByteString& version);

} // namespace tolvo::update
