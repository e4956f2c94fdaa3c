// The add-on's own command 'NLUP' version 1, which the version check posts.
#pragma once

#include "Abi/HostAbi.h"

#include <cstdint>

namespace tolvo::update {

// The update check's functions keep the camelCase names they were given (tolvo::update::
// startUpdateCheck and its kin), unlike the rest of Src/; see CONTRIBUTING.md, Conventions.

constexpr std::uint32_t UpdateCommandCode = NL_FOURCC('N', 'L', 'U', 'P');
constexpr std::int32_t UpdateCommandVersion = 1;

// Called by the host on its main thread: takes the pending version, if any, and announces it in
// the update dialog. Ignores its arguments; always answers 0 and lets no exception out.
std::int32_t handleUpdateCommand(NlHandle parameters, void* result, std::uint8_t silent) noexcept;

} // namespace tolvo::update
