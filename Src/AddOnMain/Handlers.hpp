// What the host calls back: menu commands, palette messages, project and view events.
#pragma once

#include "APIKit/HostAbi.h"

#include <cstdint>

namespace nordlint {

std::int32_t OnMenuCommand(const NlMenuParams* params);
std::int32_t OnPaletteControl(std::int32_t refId, std::int32_t message, intptr_t param);
std::int32_t OnProjectEvent(std::int32_t eventCode);
std::int32_t OnViewEvent(const NlViewEvent* event);

// Whether the palette was visible when the host last hid it for a while.
extern bool paletteHiddenByHost;

} // namespace nordlint
