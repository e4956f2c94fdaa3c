// The host's heap. Every block is counted, so a test can prove that all of it came back.
#pragma once

#include "PlatformExport.hpp"

#include <cstddef>
#include <cstdint>

namespace GS {

class NL_PLATFORM_API MemoryManager {
public:
    // Returns null when the block cannot be had (or a test asked for a failure).
    static void* Allocate(std::size_t size);
    static void Free(void* block);

    static std::size_t OutstandingBlocks();
    static std::size_t OutstandingBytes();

    // Test hook: the n-th allocation from now (1 = the next one) returns null; 0 turns it off.
    static void FailAllocationAfter(std::uint64_t n);
};

} // namespace GS
