// Where a loaded module keeps its resources: on ELF one blob in a note found through the
// module's program headers; on Windows Windows resources, ours under their type names and the
// icons as icon groups. Never a symbol: the module exports only its two table functions.
#pragma once

#include "RS/ResourceBlob.hpp"

namespace rs {

enum class ImageSearch {
    Found,
    NoImage,     // no loaded module has this instance handle
    NoResources, // the module carries none of our resources
    Malformed,   // they break their layout (`why` says how), or there is more than one blob
};

// Every resource of the module into `out`, checked as ParseResourceBlob checks a blob; `out` is
// left empty unless Found. The payloads are copies. Takes the loader's lock on Linux, so it must
// not be called with a lock that a module constructor may also take. May throw std::bad_alloc.
ImageSearch ReadImageResources(void* instanceHandle, ResourceTable& out, const char*& why);

} // namespace rs
