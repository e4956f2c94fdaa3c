/*
 * Hands out sized memory blocks behind a double pointer: a small record keeps the block's address
 * and size, and the caller holds the address of that record's first field. Allocation takes the
 * record and the block from MemoryManager separately, and release gives both back. The functions
 * share a count of live handles and a failure countdown that can be armed.
 */
#include "GS/MemoryHandle.hpp"

#include "Control/MemoryControl.hpp"
#include "GS/FailCountdown.hpp"
#include "GS/MemoryManager.hpp"

#include <atomic>
#include <cstring>

namespace {

// The master pointer and the size live in one small record; the handle is its first field.
struct HandleRecord {
    char* data;
    std::int64_t size;
};

std::atomic<std::size_t> liveHandles{0};
GS::FailCountdown failure;

// The cast relies on data being the first member, so its address is also the record's address.
HandleRecord* RecordOf(GSHandle handle) {
    return reinterpret_cast<HandleRecord*>(handle);
}

} // namespace

GSHandle BMAllocateHandle(std::int64_t size, std::int32_t flags, std::int32_t reserved) {
    // Rejected arguments return before Hit is called, so they do not touch an armed countdown.
    if (size < 0 || reserved != 0 || failure.Hit())
        return nullptr;
    auto* record = static_cast<HandleRecord*>(GS::MemoryManager::Allocate(sizeof(HandleRecord)));
    if (record == nullptr)
        return nullptr;
    // A zero-sized block still gets an address, so *handle is never null for a live handle.
    char* data =
        static_cast<char*>(GS::MemoryManager::Allocate(size > 0 ? static_cast<std::size_t>(size) : 1));
    if (data == nullptr) {
        // The record already exists here and would leak without this.
        GS::MemoryManager::Free(record);
        return nullptr;
    }
    if ((flags & 2) != 0)
        std::memset(data, 0, size > 0 ? static_cast<std::size_t>(size) : 1);
    record->data = data;
    record->size = size;
    liveHandles.fetch_add(1, std::memory_order_relaxed);
    return &record->data;
}

std::int64_t BMGetHandleSize(GSHandle handle) {
    return handle == nullptr ? 0 : RecordOf(handle)->size;
}

void BMKillHandle(GSHandle handle) {
    if (handle == nullptr)
        return;
    HandleRecord* record = RecordOf(handle);
    // The block goes first, because its address is read from the record freed next.
    GS::MemoryManager::Free(record->data);
    GS::MemoryManager::Free(record);
    liveHandles.fetch_sub(1, std::memory_order_relaxed);
}

void BMKillHandle(GSHandle* handle) {
    if (handle == nullptr)
        return;
    BMKillHandle(*handle);
    *handle = nullptr;
}

namespace GS {
std::size_t OutstandingHandles() {
    return liveHandles.load();
}
void MemoryControl::FailHandleAllocationAfter(std::uint64_t n) {
    failure.Arm(n);
}
} // namespace GS
