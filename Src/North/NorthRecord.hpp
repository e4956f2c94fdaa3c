// The per-project north record: which north is in force and how to get back exactly.
#pragma once

#include "GS/Allocator.hpp"

#include <cstdint>

namespace nordlint {

enum class NorthMode : std::uint8_t { Cartographic = 0, True = 1 };

struct NorthState {
    NorthMode mode = NorthMode::Cartographic;
    double convergence = 0.0;        // degrees subtracted to reach true north
    double cartographicNorth = 90.0; // degrees, host convention, [0, 360)
};

constexpr const char* NorthRecordName = "tolvo_Nordlint_Sever";

// The stored line, "NLT2 1 <convergence> <cartographicNorth>" with 10 decimals; empty when the
// numbers are too long for the 96-byte line.
GS::ByteString FormatNorthRecord(const NorthState& state);
// False (state untouched) unless the tag and all three fields are there and both reals finite.
bool ParseNorthRecord(const GS::ByteString& text, NorthState& state);

// Never fails: the defaults whenever no valid record is stored. Reads the host afresh.
NorthState ReadNorthState();
// True mode stores the line; Cartographic mode removes the entry. Reports nothing; false when
// the host did not take the change, so the caller can keep the north and the record in step.
bool WriteNorthState(const NorthState& state);

} // namespace nordlint
