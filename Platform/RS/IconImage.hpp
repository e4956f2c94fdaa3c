// One image of an icon resource, as the dialog manager and the host's pictures use it.
#pragma once

#include "GS/Allocator.hpp"

#include <cstdint>

namespace RS {

struct IconImage {
    std::int32_t dpi = 0; // the resolution it was drawn for; 0 for the module's own icon
    std::int32_t width = 0, height = 0;
    GS::ByteString png; // the whole PNG file
};

} // namespace RS
