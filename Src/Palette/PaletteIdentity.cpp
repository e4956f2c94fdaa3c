/*
 * Parses one fixed GUID during static initialisation and derives from its words a 32-bit number
 * for the host.
 */
#include "Palette/PaletteIdentity.hpp"

namespace nordlint {
namespace {

GS::Guid ParseIdentity() {
    GS::Guid g;
    GS::Guid::Parse("324B2B96-EE0F-4EE0-92E5-D42E0CF84A90", g);
    return g;
}

const GS::Guid paletteGuid = ParseIdentity();

} // namespace

const GS::Guid& PaletteGuid() {
    return paletteGuid;
}

std::int32_t PaletteReferenceId() {
    // Unsigned, so an overflowing sum wraps instead of being undefined.
    std::uint32_t sum = 0;
    for (std::uint32_t w : paletteGuid.GetWords())
        sum += w;
    return static_cast<std::int32_t>(sum);
}

} // namespace nordlint
