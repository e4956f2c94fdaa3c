// Movable memory blocks handed between the host and an add-on. A handle points at the block's
// current address; whoever holds a handle releases it with BMKillHandle.
#pragma once

#include "Abi/HostAbi.h"
#include "GS/PlatformExport.hpp"

#include <cstddef>
#include <cstdint>

using GSHandle = NlHandle;

// flags: 2 clears the block; reserved must be 0. Returns null on failure.
NL_PLATFORM_API GSHandle BMAllocateHandle(std::int64_t size, std::int32_t flags, std::int32_t reserved);
NL_PLATFORM_API std::int64_t BMGetHandleSize(GSHandle handle);
NL_PLATFORM_API void BMKillHandle(GSHandle* handle); // also sets *handle to null
NL_PLATFORM_API void BMKillHandle(GSHandle handle);

namespace GS {
// How many handles are alive; for tests that prove nothing leaked.
NL_PLATFORM_API std::size_t OutstandingHandles();
} // namespace GS
