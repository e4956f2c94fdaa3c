// Who the palette is to the host.
#pragma once

#include "GS/Guid.hpp"

#include <cstdint>

namespace nordlint {

const GS::Guid& PaletteGuid();
// The wrapping sum of the GUID's four words: the host only hands it back, so any fixed word
// order serves as long as registration and unregistration agree.
std::int32_t PaletteReferenceId();
// The flags the palette is registered with (0x3F7), passed as they stand: their meaning is the
// host's.
constexpr std::uint64_t PaletteFlags = 1015;

} // namespace nordlint
