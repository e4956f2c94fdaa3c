// Where a loaded module keeps its resource blob: an ELF note found through the module's
// program headers, or an RCDATA resource on Windows. Never a symbol: the module exports only
// its two table functions.
#pragma once

#include <cstddef>

namespace rs {

enum class ImageSearch {
    Found,
    NoImage,     // no loaded module has this instance handle
    NoResources, // the module carries no resource blob
    Malformed,   // its notes are broken, or it carries more than one blob
};

// `blob` points into the mapped image and stays valid while the module is loaded. Takes the
// loader's lock on Linux, so it must not be called with a lock that a module constructor may
// also take.
ImageSearch FindImageResources(void* instanceHandle, const unsigned char*& blob, std::size_t& size);

} // namespace rs
