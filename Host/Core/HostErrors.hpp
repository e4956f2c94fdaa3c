// Error codes the simulated host answers with besides the contract's own (a missing entry, menu,
// palette or view is the contract's NL_ERR_NO_ENTRY, Abi/HostAbi.h). Their values are the host's
// own business; the add-on only tests for non-zero.
#pragma once

#include <cstdint>

namespace nordlint::host {

constexpr std::int32_t ErrBadParameter = static_cast<std::int32_t>(0x81060002u);
constexpr std::int32_t ErrNoProject = static_cast<std::int32_t>(0x81060010u);
constexpr std::int32_t ErrLocked = static_cast<std::int32_t>(0x81060020u);
constexpr std::int32_t ErrNoMemory = static_cast<std::int32_t>(0x81060040u);
// A call from a thread other than the host's main thread (posting a command excepted).
constexpr std::int32_t ErrWrongThread = static_cast<std::int32_t>(0x81060070u);
constexpr std::int32_t ErrInjected = static_cast<std::int32_t>(0x810600FFu); // default for injected faults

} // namespace nordlint::host
