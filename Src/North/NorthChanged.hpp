// The north switching tells whoever shows the north (the menu check mark, the palette) that it
// is done, without knowing who that is: the add-on's start-up installs the one listener.
#pragma once

#include <cstdint>

namespace nordlint {

enum class NorthChange : std::uint8_t {
    Angle, // at most the angle changed; the recorded mode is as it was
    Mode,  // the recorded mode may have changed as well
};

using NorthChangedHandler = void (*)(NorthChange change);

// Null: nobody listens. Process-wide; the host's main thread only.
void SetNorthChangedHandler(NorthChangedHandler handler);
void NotifyNorthChanged(NorthChange change);

} // namespace nordlint
