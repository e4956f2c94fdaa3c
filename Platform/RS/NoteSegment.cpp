#include "RS/NoteSegment.hpp"

#include <cstring>

namespace rs {
namespace {

std::uint32_t ReadNative32(const unsigned char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v); // notes use the image's own byte order
    return v;
}

// Rounds `n` up to a multiple of `align`; false when that would not fit.
bool AlignUp(std::size_t n, std::size_t align, std::size_t& out) {
    std::size_t extra = (align - n % align) % align;
    if (n > static_cast<std::size_t>(-1) - extra)
        return false;
    out = n + extra;
    return true;
}

} // namespace

NoteSearch FindNote(const unsigned char* segment, std::size_t size, std::size_t alignment, const char* name,
                    std::uint32_t type, const unsigned char*& descriptor, std::size_t& descriptorSize) {
    const std::size_t align = alignment == 8 ? 8 : 4;
    const std::size_t nameSize = std::strlen(name) + 1;
    NoteSearch result = NoteSearch::NotFound;
    // Offsets are from the segment's start, which is itself aligned: the name follows the
    // 12-byte header, the descriptor starts at the next aligned offset after the name, and the
    // next note at the next aligned offset after the descriptor.
    std::size_t at = 0;
    while (at < size) {
        if (size - at < 12)
            return NoteSearch::Malformed;
        std::size_t namesz = ReadNative32(segment + at);
        std::size_t descsz = ReadNative32(segment + at + 4);
        std::uint32_t noteType = ReadNative32(segment + at + 8);
        const unsigned char* noteName = segment + at + 12;
        std::size_t descAt = 0;
        if (size - at - 12 < namesz || !AlignUp(at + 12 + namesz, align, descAt) || descAt > size ||
            size - descAt < descsz)
            return NoteSearch::Malformed;
        const unsigned char* desc = segment + descAt;
        // The last descriptor's padding may be cut off by the end of the segment.
        std::size_t next = 0;
        if (!AlignUp(descAt + descsz, align, next))
            return NoteSearch::Malformed;
        at = next < size ? next : size;
        if (noteType != type || namesz != nameSize || std::memcmp(noteName, name, nameSize) != 0)
            continue;
        if (result == NoteSearch::Found)
            return NoteSearch::Ambiguous;
        result = NoteSearch::Found;
        descriptor = desc;
        descriptorSize = descsz;
    }
    return result;
}

} // namespace rs
