// The icon payloads of a resource blob (ICON: one image per resolution; GICN: the module file's
// own icon, one image per size): checked once when the blob is opened, picked from at lookup.
#pragma once

#include "GS/Allocator.hpp"
#include "RS/IconImage.hpp"

#include <cstddef>
#include <cstdint>

namespace rs {

// False when the payload breaks its layout (see ResourceFormat.hpp) or an image is no PNG.
bool CheckIcon(const unsigned char* p, std::size_t size);

// From an accepted icon payload: with `byDpi`, the image for a screen of `wanted` dpi (the one
// drawn for the lowest resolution at least that, else the highest); otherwise the image of
// exactly `wanted` pixels wide. False when there is none. May throw std::bad_alloc.
bool PickIconImage(const GS::ByteString& payload, bool byDpi, std::int32_t wanted, RS::IconImage& out);

} // namespace rs
