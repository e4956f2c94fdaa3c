// What the add-on keeps in the host's stores, under which names and in which form. Written only
// here: the add-on reads and writes by these, and the simulated host stores and checks by them.
#pragma once

#include <cstdint>

namespace nordlint {

// The two per-project records. Both share one stored form: data version 1, platform sign 0x5757,
// a text followed by one NUL.
constexpr const char* NorthRecordName = "tolvo_Nordlint_Sever";
constexpr const char* ViewNorthTableName = "tolvo_Nordlint_Zobrazeni";
constexpr std::int32_t StoredDataVersion = 1;
constexpr std::int32_t StoredPlatformSign = 0x5757;

// The skipped version in the add-on's preferences: a block of this version and size, its text
// ending at the first NUL.
constexpr std::int32_t SkippedRecordVersion = 1;
constexpr std::uint32_t SkippedRecordSize = 24;

} // namespace nordlint
