#include "NorthRecord.hpp"

#include "AddOnDataText.hpp"
#include "CLocale.hpp"

#include <cmath>

namespace nordlint {

GS::ByteString FormatNorthRecord(const NorthState& state) {
    char line[96];
    int n = FormatC(line, sizeof line, "NLT2 %d %.10f %.10f", 1, state.convergence, state.cartographicNorth);
    // A line cut short by the buffer would store a different record: store none instead.
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof line)
        return GS::ByteString();
    return GS::ByteString(line, static_cast<std::size_t>(n));
}

bool ParseNorthRecord(const GS::ByteString& text, NorthState& state) {
    int mode = 0;
    double convergence = 0.0, cartographic = 0.0;
    if (ScanC(text.c_str(), "NLT2 %d %lf %lf", &mode, &convergence, &cartographic) != 3)
        return false;
    if (!std::isfinite(convergence) || !std::isfinite(cartographic))
        return false;
    state.mode = mode != 0 ? NorthMode::True : NorthMode::Cartographic;
    state.convergence = convergence;
    state.cartographicNorth = cartographic;
    return true;
}

NorthState ReadNorthState() {
    NorthState state;
    GS::ByteString text;
    if (ReadAddOnDataText(NorthRecordName, text))
        ParseNorthRecord(text, state);
    return state;
}

bool WriteNorthState(const NorthState& state) {
    if (state.mode == NorthMode::Cartographic)
        return RemoveAddOnDataEntry(NorthRecordName);
    GS::ByteString line = FormatNorthRecord(state);
    return !line.empty() && StoreAddOnDataText(NorthRecordName, line);
}

} // namespace nordlint
