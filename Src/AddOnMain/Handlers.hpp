// What the host calls back: menu commands, palette messages, project and view events.
#pragma once

#include "Abi/HostAbi.h"

#include <cstdint>

namespace nordlint {

// The project events the add-on subscribes to; the codes are the contract's.
constexpr std::uint32_t ProjectEventMask =
    NL_EVENT_NEW_PROJECT | NL_EVENT_NEW_PROJECT_RESET | NL_EVENT_PROJECT_OPENED | NL_EVENT_PROJECT_CLOSED |
    NL_EVENT_PROJECT_BEFORE_SAVE | NL_EVENT_SHARED_CHANGES | NL_EVENT_WINDOW_CHANGED;
static_assert(ProjectEventMask == 0x90127, "the project events the add-on subscribes to");

// What the host calls. None of them lets an exception out (APIKit/Boundary.hpp).
std::int32_t OnMenuCommand(const NlMenuParams* params) noexcept;
std::int32_t OnPaletteControl(std::int32_t refId, std::int32_t message, intptr_t param) noexcept;
std::int32_t OnProjectEvent(std::int32_t eventCode) noexcept;
std::int32_t OnViewEvent(const NlViewEvent* event) noexcept;

} // namespace nordlint
