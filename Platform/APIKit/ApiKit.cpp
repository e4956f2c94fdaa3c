/*
 * Passes the add-on's host operations to the function in the host's table, with the stored token
 * or with null in its place. The release stores pair with the acquire loads, so a thread that sees
 * a new table pointer also sees what was written to the table before it was stored.
 */
#include "APIKit/ApiKit.hpp"

#include <atomic>

namespace apikit {
namespace {

// Atomic because the version check worker posts its command from another thread.
std::atomic<const NlHostTable*> hostTable{nullptr};
std::atomic<void*> hostToken{nullptr};

std::int32_t Dispatch(void* token, std::uint32_t selector, void* record) {
    // Loaded once, so the null checks and the call use the same table even if another is stored
    // meanwhile.
    const NlHostTable* table = hostTable.load(std::memory_order_acquire);
    if (table == nullptr || table->call == nullptr)
        return NL_ERR_UNAVAILABLE;
    return table->call(token, selector, record);
}

} // namespace

std::int32_t Call(std::uint32_t selector, void* record) {
    return Dispatch(hostToken.load(std::memory_order_acquire), selector, record);
}

std::int32_t CallWithoutToken(std::uint32_t selector, void* record) {
    return Dispatch(nullptr, selector, record);
}

bool HasHostTable() {
    return hostTable.load(std::memory_order_acquire) != nullptr;
}
void* HostToken() {
    return hostToken.load(std::memory_order_acquire);
}

void SetHostTable(const NlHostTable* table) {
    hostTable.store(table, std::memory_order_release);
}
void SetHostToken(void* token) {
    hostToken.store(token, std::memory_order_release);
}

void InstallHostForTesting(const NlHostTable* table, void* token) {
    hostTable.store(table, std::memory_order_release);
    hostToken.store(table == nullptr ? nullptr : token, std::memory_order_release);
}

} // namespace apikit
