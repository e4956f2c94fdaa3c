// Finding one note in the bytes of an ELF note segment. Pure, so it can be checked against
// hand-made segments; the image walk that feeds it lives in ModuleImage.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rs {

enum class NoteSearch {
    NotFound,  // the segment is well formed and holds no such note
    Found,     // exactly one such note; `descriptor`/`descriptorSize` name its bytes
    Malformed, // a note header or its padding runs past the segment
    Ambiguous, // more than one such note
};

// `alignment` is the segment's p_align: 8 means 8-byte padding (as some toolchains emit),
// anything else the usual 4.
NoteSearch FindNote(const unsigned char* segment, std::size_t size, std::size_t alignment, const char* name,
                    std::uint32_t type, const unsigned char*& descriptor, std::size_t& descriptorSize);

} // namespace rs
