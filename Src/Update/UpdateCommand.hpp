// The add-on's own command 'NLUP' version 1, which the version check posts.
#pragma once

#include "APIKit/HostAbi.h"

#include <cstdint>

namespace tolvo::update {

constexpr std::uint32_t UpdateCommandCode = NL_FOURCC('N', 'L', 'U', 'P');
constexpr std::int32_t UpdateCommandVersion = 1;

// Called by the host; lets no exception out.
std::int32_t handleUpdateCommand(NlHandle parameters, void* result, std::uint8_t silent) noexcept;

// Start and stop of the version check worker.
void startUpdateCheck();
void stopUpdateCheck();

} // namespace tolvo::update
