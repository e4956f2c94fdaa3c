/*
 * Checks icon payloads and picks one image out of them. Both functions step through the same
 * layout: a count, then for each image its resolution, width, height, length and PNG bytes. The
 * picker does not repeat the signature and size tests, so it expects a payload the check accepted.
 * It remembers only a pointer into the payload while scanning and copies the bytes of the final
 * choice.
 */
#include "RS/IconResource.hpp"

#include "RS/PayloadReader.hpp"

#include <cstring>
#include <utility>

namespace rs {

bool CheckIcon(const unsigned char* p, std::size_t size) {
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PayloadReader r(p, size);
    std::uint16_t count = r.U16();
    if (count == 0)
        return false;
    for (std::uint16_t i = 0; i < count && r.Ok(); ++i) {
        r.U16(); // dpi
        std::uint16_t width = r.U16(), height = r.U16();
        std::uint32_t length = r.U32();
        const unsigned char* png = r.Bytes(length);
        // The length test comes before memcmp, which would otherwise read past a short image.
        if (png != nullptr &&
            (width == 0 || height == 0 || length < 8 || std::memcmp(png, signature, 8) != 0))
            return false;
    }
    return r.AtEnd();
}

bool PickIconImage(const GS::ByteString& payload, bool byDpi, std::int32_t wanted, RS::IconImage& out) {
    PayloadReader r(reinterpret_cast<const unsigned char*>(payload.data()), payload.size());
    std::uint16_t count = r.U16();
    const unsigned char* best = nullptr;
    std::uint32_t bestLength = 0;
    std::int32_t bestDpi = 0, bestWidth = 0, bestHeight = 0;
    for (std::uint16_t i = 0; i < count && r.Ok(); ++i) {
        std::int32_t dpi = r.U16(), width = r.U16(), height = r.U16();
        std::uint32_t length = r.U32();
        const unsigned char* png = r.Bytes(length);
        if (png == nullptr)
            return false;
        // With 144 wanted and images of 96, 192 and 144 dpi, the choice moves from 96 to 192 and
        // then to 144. On equal dpi the earlier image stays; by width, the last match wins.
        bool better;
        if (!byDpi)
            better = width == wanted;
        else if (best == nullptr)
            better = true;
        else if (bestDpi >= wanted)
            better = dpi >= wanted && dpi < bestDpi; // the closest image that is sharp enough
        else
            better = dpi > bestDpi; // none is sharp enough so far: the sharpest
        if (better) {
            best = png;
            bestLength = length;
            bestDpi = dpi;
            bestWidth = width;
            bestHeight = height;
        }
    }
    if (best == nullptr)
        return false;
    // Built in a local first, so out is unchanged if the copy throws.
    RS::IconImage image;
    image.dpi = bestDpi;
    image.width = bestWidth;
    image.height = bestHeight;
    image.png.assign(reinterpret_cast<const char*>(best), bestLength);
    out = std::move(image);
    return true;
}

} // namespace rs
