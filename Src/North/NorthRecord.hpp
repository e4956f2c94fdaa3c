// The per-project north record: which north is in force and how to get back exactly.
#pragma once

#include "GS/Allocator.hpp"
#include "GS/UniString.hpp"
#include "Resources/StoredData.hpp" // NorthRecordName

#include <cstdint>
#include <string_view>

namespace nordlint {

enum class NorthMode : std::uint8_t { Cartographic = 0, True = 1 };

struct NorthState {
    NorthMode mode = NorthMode::Cartographic;
    double convergence = 0.0;        // degrees subtracted to reach true north
    double cartographicNorth = 90.0; // degrees, host convention, [0, 360)
};

// The stored line, "NLT2 1 <convergence> <cartographicNorth>" with 10 decimals and a decimal
// point; empty when the numbers are too long for the 96-byte line.
GS::ByteString FormatNorthRecord(const NorthState& state);
// The stored line's fields as sscanf(text, "NLT2 %d %lf %lf", ...) reads them in the "C" locale,
// whatever the process locale: the number converted (0 to 3); fields not reached are untouched.
// The text ends at its first NUL, as a C string would.
int ScanNorthRecord(std::string_view text, std::int32_t& mode, double& convergence, double& cartographic);
// False (state untouched) unless the tag and all three fields are there and both reals finite.
bool ParseNorthRecord(std::string_view text, NorthState& state);

// Finite values no switch ever stores: a convergence beyond what S-JTSK has anywhere, or a
// cartographic angle of more turns than anyone types. Such a record is damaged, not a north.
bool PlausibleNorthState(const NorthState& state);

// Why a read for deciding a switch gave no record to go by.
enum class RecordFault : std::uint8_t {
    None,
    Unreadable, // the host failed to say what it holds
    Absurd,     // stored and readable, but not PlausibleNorthState
};

// For display: the defaults whenever no valid record can be read. Reads the host afresh.
NorthState ReadNorthState();
// For deciding a switch: false when the host failed to say what it holds or the stored record is
// absurd (state then the defaults, `fault` why), which is not the same as "no record": only the
// host's no-entry answer, or a record that does not parse, is that.
bool TryReadNorthState(NorthState& state, RecordFault& fault);
bool TryReadNorthState(NorthState& state);

// A state made ready to be stored: the entry's name and line are built beforehand, so that
// storing it allocates nothing of the add-on's and cannot throw between a north change and its
// record.
struct PreparedNorthState {
    NorthMode mode = NorthMode::Cartographic;
    GS::UniString name;
    GS::ByteString line; // True mode: the line; empty when the state cannot be stored
};
PreparedNorthState PrepareNorthState(const NorthState& state);

// The host took a north but neither its record nor the north that was there before: the state
// that belongs to that north is kept here, for the open project only, and stored at the next read
// of the record (TryReadNorthState, ReadNorthState) or the next StoreUnrecordedNorthState while
// the host still holds `north` (degrees). Until it is stored, those reads answer with it. Once
// the north is another (set back by hand, say), it is dropped: the project is then what the host
// and its record say.
void KeepUnrecordedNorthState(const NorthState& state, double north);
// Tries to store a kept state, silently; nothing without one. For every moment the host lets the
// add-on write (its events, menu commands, the palette's poll), so that a save finds the record.
void StoreUnrecordedNorthState() noexcept;
// Another project, or the add-on going: what was known of the last one is not the next one's.
void ForgetUnrecordedNorthState();

// True mode stores the line; Cartographic mode removes the entry. Reports nothing; false when
// the host did not take the change, so the caller can keep the north and the record in step.
bool WriteNorthState(const PreparedNorthState& prepared);
bool WriteNorthState(const NorthState& state);

} // namespace nordlint
