// The host's heap. Every block is counted, so a test can prove that all of it came back. The
// host's levers on it (refused allocations, its own scope) are in Control/MemoryControl.hpp.
#pragma once

#include "GS/PlatformExport.hpp"

#include <cstddef>

namespace GS {

class NL_PLATFORM_API MemoryManager {
public:
    // Returns null when the block cannot be had (or the host asked for a failure).
    static void* Allocate(std::size_t size);
    static void Free(void* block);

    static std::size_t OutstandingBlocks();
    static std::size_t OutstandingBytes();
};

} // namespace GS
