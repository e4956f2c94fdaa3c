// What the host calls back: menu commands, palette messages, project and view events.
#pragma once

#include "APIKit/HostAbi.h"

#include <cstdint>

namespace nordlint {

// The host's event codes the handlers act on; the subscriptions ask for exactly these.
constexpr std::int32_t NewProjectEvent = 0x1;
constexpr std::int32_t NewProjectResetEvent = 0x2;
constexpr std::int32_t ProjectOpenedEvent = 0x4;
constexpr std::int32_t ProjectClosedEvent = 0x20;
constexpr std::int32_t SharedChangesReceivedEvent = 0x10000;
constexpr std::int32_t ActiveWindowChangedEvent = 0x80000;
constexpr std::uint32_t ProjectEventMask = NewProjectEvent | NewProjectResetEvent | ProjectOpenedEvent |
                                           ProjectClosedEvent | SharedChangesReceivedEvent |
                                           ActiveWindowChangedEvent;
static_assert(ProjectEventMask == 0x90027, "the project events the add-on subscribes to");

constexpr std::int32_t ViewOpenedEvent = 8; // a view opened from the View Map
constexpr std::int32_t ViewMapId = 2;       // the navigator map of those views

std::int32_t OnMenuCommand(const NlMenuParams* params);
std::int32_t OnPaletteControl(std::int32_t refId, std::int32_t message, intptr_t param);
std::int32_t OnProjectEvent(std::int32_t eventCode);
std::int32_t OnViewEvent(const NlViewEvent* event);

} // namespace nordlint
