// What the resource compiler checks of an icon file: that it is one whole PNG image, and its
// size and pixel format. The pixels themselves are the host's business.
#pragma once

#include <cstdint>
#include <string>

namespace rescomp {

struct PngInfo {
    std::uint32_t width = 0, height = 0;
    int bitDepth = 0;
    int colourType = 0; // 6: RGBA
};

// False with `why` set unless the bytes are the PNG signature and well-formed chunks with
// correct CRCs: IHDR first, at least one IDAT, IEND last, nothing after it.
bool ReadPngInfo(const std::string& bytes, PngInfo& info, std::string& why);

} // namespace rescomp
