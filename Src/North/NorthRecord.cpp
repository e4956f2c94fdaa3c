#include "North/NorthRecord.hpp"

#include "Geodesy/Degrees.hpp"
#include "HostOps/HostOps.hpp"
#include "North/AddOnDataText.hpp"
#include "North/DecimalText.hpp"

#include <cmath>

namespace nordlint {
namespace {

constexpr std::size_t LineLimit = 96; // the line has always been made in a buffer of this size
// S-JTSK's convergence stays within about 10 degrees over the whole area where it is used.
constexpr double kMostConvergence = 45.0;
constexpr double kMostCartographicNorth = 1e9;

struct Unrecorded {
    bool kept = false;
    NorthState state;
    double north = 0.0; // degrees, as the host was given it
};
Unrecorded unrecorded; // the host's main thread only

GS::UniString RecordName() {
    return GS::UniString(NorthRecordName, GS::CC_UTF8);
}

// Parses in place, so with a name made beforehand the read allocates nothing.
bool ReadRecord(const GS::UniString& name, NorthState& state, RecordFault& fault) {
    state = NorthState{};
    AddOnDataRead read(name);
    if (read.Result() == EntryRead::Unreadable) {
        fault = RecordFault::Unreadable;
        return false;
    }
    if (read.Result() == EntryRead::Found && ParseNorthRecord(read.Text(), state) &&
        !PlausibleNorthState(state)) {
        state = NorthState{};
        fault = RecordFault::Absurd;
        return false;
    }
    return true;
}

bool ReadRecord(const GS::UniString& name, NorthState& state) {
    RecordFault fault = RecordFault::None;
    return ReadRecord(name, state, fault);
}

} // namespace

GS::ByteString FormatNorthRecord(const NorthState& state) {
    GS::ByteString line("NLT2 1 ");
    AppendFixed(line, state.convergence, 10);
    line += ' ';
    AppendFixed(line, state.cartographicNorth, 10);
    // A line cut short would store a different record: store none instead.
    if (line.size() >= LineLimit)
        return GS::ByteString();
    return line;
}

int ScanNorthRecord(std::string_view text, std::int32_t& mode, double& convergence, double& cartographic) {
    text = text.substr(0, text.find('\0'));
    const char* p = text.data();
    const char* const end = p + text.size();
    for (const char* tag = "NLT2"; *tag != '\0'; ++tag, ++p)
        if (p == end || *p != *tag)
            return 0;
    if (!ScanIntField(p, end, mode))
        return 0;
    if (!ScanRealField(p, end, convergence))
        return 1;
    if (!ScanRealField(p, end, cartographic))
        return 2;
    return 3;
}

bool ParseNorthRecord(std::string_view text, NorthState& state) {
    std::int32_t mode = 0;
    double convergence = 0.0, cartographic = 0.0;
    if (ScanNorthRecord(text, mode, convergence, cartographic) != 3)
        return false;
    if (!std::isfinite(convergence) || !std::isfinite(cartographic))
        return false;
    state.mode = mode != 0 ? NorthMode::True : NorthMode::Cartographic;
    state.convergence = convergence;
    state.cartographicNorth = cartographic;
    return true;
}

bool PlausibleNorthState(const NorthState& state) {
    return std::fabs(state.convergence) <= kMostConvergence &&
           std::fabs(state.cartographicNorth) <= kMostCartographicNorth;
}

NorthState ReadNorthState() {
    NorthState state;
    if (!TryReadNorthState(state))
        state = NorthState{};
    return state;
}

namespace {

// One more try to store a kept state. True while it is still kept: the host holds its north
// but took neither the record nor the question which north it holds.
bool StillUnrecorded() {
    if (!unrecorded.kept)
        return false;
    PlaceRecord place = hostops::Zeroed<PlaceRecord>();
    if (hostops::GetPlace(place) != NoError)
        return true; // whether the north is still the one set cannot be told: what is known stands
    if (!(std::fabs(ToDegrees(place.north) - unrecorded.north) < 1e-6)) {
        unrecorded.kept = false;
        return false;
    }
    return !WriteNorthState(unrecorded.state);
}

} // namespace

bool TryReadNorthState(NorthState& state) {
    RecordFault fault = RecordFault::None;
    return TryReadNorthState(state, fault);
}

bool TryReadNorthState(NorthState& state, RecordFault& fault) {
    fault = RecordFault::None;
    if (StillUnrecorded()) {
        state = unrecorded.state;
        return true;
    }
    return ReadRecord(RecordName(), state, fault);
}

void StoreUnrecordedNorthState() noexcept {
    try {
        StillUnrecorded();
    } catch (...) {
        // Out of memory for the line: it stays kept for the next chance.
    }
}

void KeepUnrecordedNorthState(const NorthState& state, double north) {
    unrecorded.kept = true;
    unrecorded.state = state;
    unrecorded.north = north;
}

void ForgetUnrecordedNorthState() {
    unrecorded.kept = false;
}

PreparedNorthState PrepareNorthState(const NorthState& state) {
    PreparedNorthState prepared;
    prepared.mode = state.mode;
    prepared.name = RecordName();
    if (state.mode == NorthMode::True)
        prepared.line = FormatNorthRecord(state);
    return prepared;
}

bool WriteNorthState(const PreparedNorthState& prepared) {
    bool stored = false;
    if (prepared.mode == NorthMode::Cartographic) {
        // Cartographic north is recorded by the absence of a true-north record: a refused
        // removal of an entry that still reads as cartographic leaves what was wanted.
        NorthState left;
        stored = RemoveAddOnDataEntry(prepared.name) ||
                 (ReadRecord(prepared.name, left) && left.mode == NorthMode::Cartographic);
    } else {
        stored = !prepared.line.empty() && StoreAddOnDataText(prepared.name, prepared.line);
    }
    // A record stored now says what the project is; one kept from before no longer does.
    if (stored)
        unrecorded.kept = false;
    return stored;
}

bool WriteNorthState(const NorthState& state) {
    return WriteNorthState(PrepareNorthState(state));
}

} // namespace nordlint
