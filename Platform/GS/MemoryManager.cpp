/*
 * Wraps malloc and free with a size header and keeps running totals of blocks and bytes. A
 * per-thread depth decides whether an allocation belongs to the host or to the add-on; only the
 * add-on's are tallied separately and can be made to fail. The scope objects change that depth, so
 * they must end on the thread that created them, in reverse order.
 */
#include "GS/MemoryManager.hpp"
#include "Control/MemoryControl.hpp"

#include "GS/FailCountdown.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

namespace GS {
namespace {

// Each block carries its size in front, so Free can count bytes without a lookup table.
constexpr std::size_t kHeader = alignof(std::max_align_t) > 16 ? alignof(std::max_align_t) : 16;

std::atomic<std::size_t> blocks{0};
std::atomic<std::size_t> bytes{0};
// The add-on-only fault: a countdown for once and n-th, a flag for always.
FailCountdown addOnFailure;
std::atomic<bool> addOnAlwaysFails{false};
std::atomic<std::uint64_t> addOnAllocations{0};
// Zero means add-on code is running; a new thread starts that way.
thread_local int hostDepth = 0;

bool AddOnAllocationRefused() {
    if (hostDepth > 0)
        return false;
    addOnAllocations.fetch_add(1, std::memory_order_relaxed);
    // Both are consulted so a countdown keeps counting while "always" is on.
    bool counted = addOnFailure.Hit();
    return counted || addOnAlwaysFails.load(std::memory_order_relaxed);
}

} // namespace

void* MemoryManager::Allocate(std::size_t size) {
    // The size test keeps size + kHeader from wrapping round to a tiny malloc.
    if (AddOnAllocationRefused() || size > static_cast<std::size_t>(-1) - kHeader)
        return nullptr;
    void* raw = std::malloc(size + kHeader);
    if (raw == nullptr)
        return nullptr;
    *static_cast<std::size_t*>(raw) = size;
    blocks.fetch_add(1, std::memory_order_relaxed);
    bytes.fetch_add(size, std::memory_order_relaxed);
    return static_cast<char*>(raw) + kHeader;
}

void MemoryManager::Free(void* block) {
    if (block == nullptr)
        return;
    // Steps back to the address malloc returned, so only pointers from Allocate may come here.
    void* raw = static_cast<char*>(block) - kHeader;
    std::size_t size = *static_cast<std::size_t*>(raw);
    blocks.fetch_sub(1, std::memory_order_relaxed);
    bytes.fetch_sub(size, std::memory_order_relaxed);
    std::free(raw);
}

std::size_t MemoryManager::OutstandingBlocks() {
    return blocks.load();
}
std::size_t MemoryManager::OutstandingBytes() {
    return bytes.load();
}
void MemoryControl::SetAllocationFault(Fault mode, std::uint64_t nth) {
    addOnAlwaysFails.store(mode == Fault::Always);
    // Once is the n-th fault with n = 1. Always passes 0 here, since the flag above carries it.
    addOnFailure.Arm(mode == Fault::Once ? 1 : mode == Fault::Nth ? nth : 0);
}

std::uint64_t MemoryControl::AllocationsOutsideHost() {
    return addOnAllocations.load();
}

MemoryControl::HostScope::HostScope() {
    ++hostDepth;
}
MemoryControl::HostScope::~HostScope() {
    --hostDepth;
}
MemoryControl::AddOnScope::AddOnScope() : savedDepth(hostDepth) {
    // Set to zero, not decremented, so nested host scopes are all suspended: depth 2 becomes 0,
    // and the destructor restores 2.
    hostDepth = 0;
}
MemoryControl::AddOnScope::~AddOnScope() {
    hostDepth = savedDepth;
}

} // namespace GS
