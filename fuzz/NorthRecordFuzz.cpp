// The stored north record parser over arbitrary bytes: it must never crash, accept a non-finite
// value, or fail to read back what it would write for an accepted state.
#include "North/NorthRecord.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    GS::ByteString text(reinterpret_cast<const char*>(data), size);
    nordlint::NorthState state;
    if (!nordlint::ParseNorthRecord(text, state))
        return 0;
    if (!std::isfinite(state.convergence) || !std::isfinite(state.cartographicNorth))
        std::abort();
    if (state.mode == nordlint::NorthMode::Cartographic)
        return 0;
    GS::ByteString line = nordlint::FormatNorthRecord(state);
    if (line.empty())
        return 0; // too long to store; the writer refuses it
    nordlint::NorthState again;
    if (line.size() >= 96 || !nordlint::ParseNorthRecord(line, again) || again.mode != state.mode)
        std::abort();
    // Ten decimals: what comes back is the value rounded to them.
    if (std::fabs(again.convergence - state.convergence) >
            5.1e-11 * std::fmax(1.0, std::fabs(state.convergence)) ||
        std::fabs(again.cartographicNorth - state.cartographicNorth) >
            5.1e-11 * std::fmax(1.0, std::fabs(state.cartographicNorth)))
        std::abort();
    return 0;
}
